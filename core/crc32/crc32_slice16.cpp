// Slicing-by-16: sixteen 256-entry tables, so one step consumes 16 bytes with 16 independent
// lookups instead of a chain of 16 dependent ones. Table k gives the effect of a byte followed
// by k zero bytes. The tables are computed at compile time; the words are assembled byte by
// byte, so the kernel is the same on any byte order and any alignment (compilers turn the
// assembly into plain loads on little-endian machines).
#include <array>

#include "core/crc32/crc32.h"

namespace tarnel {
namespace {

using SliceTables = std::array<std::array<uint32_t, 256>, 16>;

constexpr SliceTables MakeSliceTables() {
    SliceTables t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][n] = c;
    }
    for (size_t k = 1; k < 16; ++k) {
        for (size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
    return t;
}

constexpr SliceTables kSlice = MakeSliceTables();

// The table step must agree with the constant table; two spot values of the standard table.
static_assert(kSlice[0][1] == 0x77073096u && kSlice[0][255] == 0x2D02EF8Du);

inline uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

uint32_t Crc32UpdateSlice16(uint32_t reg, const uint8_t* data, size_t size) {
    while (size >= 16) {
        const uint32_t a = LoadLe32(data) ^ reg;
        const uint32_t b = LoadLe32(data + 4);
        const uint32_t c = LoadLe32(data + 8);
        const uint32_t d = LoadLe32(data + 12);
        reg = kSlice[15][a & 0xFF] ^ kSlice[14][(a >> 8) & 0xFF] ^ kSlice[13][(a >> 16) & 0xFF] ^
              kSlice[12][a >> 24] ^ kSlice[11][b & 0xFF] ^ kSlice[10][(b >> 8) & 0xFF] ^
              kSlice[9][(b >> 16) & 0xFF] ^ kSlice[8][b >> 24] ^ kSlice[7][c & 0xFF] ^
              kSlice[6][(c >> 8) & 0xFF] ^ kSlice[5][(c >> 16) & 0xFF] ^ kSlice[4][c >> 24] ^
              kSlice[3][d & 0xFF] ^ kSlice[2][(d >> 8) & 0xFF] ^ kSlice[1][(d >> 16) & 0xFF] ^
              kSlice[0][d >> 24];
        data += 16;
        size -= 16;
    }
    while (size--) reg = (reg >> 8) ^ kSlice[0][(reg ^ *data++) & 0xFF];
    return reg;
}

}  // namespace tarnel
