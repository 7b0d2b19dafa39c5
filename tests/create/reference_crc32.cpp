/*
 * Computes the CRC-32 of a whole string in one call, with zlib if TARNEL_TEST_ZLIB is defined and
 * with Crc32Of otherwise.
 */
#include "reference_crc32.h"

#ifdef TARNEL_TEST_ZLIB
#include <zlib.h>
#else
#include "core/crc32/crc32.h"
#endif

namespace tarnel::test {

uint32_t ReferenceCrc32(const std::string& bytes) {
#ifdef TARNEL_TEST_ZLIB
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
#else
    return Crc32Of(bytes.data(), bytes.size());
#endif
}

}  // namespace tarnel::test
