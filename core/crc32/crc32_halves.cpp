// The two-halves kernel: the register is held as a high and a low 16-bit half, as a 16-bit
// machine would keep it. Per byte the pair shifts right by 8 bits across both halves (the low
// byte of the high half moves into the high byte of the low half), then each half takes the
// matching 16 bits of the same table entry. The register after every byte equals the one of
// the byte-wise table kernel.
#include "core/crc32/crc32.h"

namespace tarnel {

uint32_t Crc32UpdateHalves(uint32_t reg, const uint8_t* data, size_t size) {
    uint16_t lo = static_cast<uint16_t>(reg);
    uint16_t hi = static_cast<uint16_t>(reg >> 16);
    for (size_t i = 0; i < size; ++i) {
        const uint32_t entry = kCrc32Table[(lo ^ data[i]) & 0xFF];
        lo = static_cast<uint16_t>((lo >> 8) | ((hi & 0xFF) << 8));
        hi = static_cast<uint16_t>(hi >> 8);
        lo = static_cast<uint16_t>(lo ^ (entry & 0xFFFF));
        hi = static_cast<uint16_t>(hi ^ (entry >> 16));
    }
    return (static_cast<uint32_t>(hi) << 16) | lo;
}

}  // namespace tarnel
