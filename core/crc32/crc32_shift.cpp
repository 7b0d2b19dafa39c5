// Moving a CRC-32 register over zero bytes without reading them: multiplication by x^(8n)
// modulo the polynomial, in the reflected bit order the register uses (bit 31 is x^0).
#include <array>

#include "core/crc32/crc32.h"

namespace tarnel {

namespace {

constexpr uint32_t kPoly = 0xEDB88320u;

// a * b modulo the polynomial.
constexpr uint32_t MultModP(uint32_t a, uint32_t b) {
    uint32_t product = 0;
    for (uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if (a & m) product ^= b;
        b = (b & 1) ? (b >> 1) ^ kPoly : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the polynomial for k = 0..31; x^1 is 1 << 30.
constexpr std::array<uint32_t, 32> MakePowers() {
    std::array<uint32_t, 32> powers{};
    uint32_t p = 1u << 30;
    for (uint32_t& power : powers) {
        power = p;
        p = MultModP(p, p);
    }
    return powers;
}

constexpr std::array<uint32_t, 32> kPowers = MakePowers();

}  // namespace

uint32_t Crc32ShiftFactor(uint64_t bytes) {
    uint32_t factor = 1u << 31;  // x^0
    for (unsigned k = 3; bytes != 0; bytes >>= 1, ++k) {
        if (bytes & 1) factor = MultModP(kPowers[k & 31], factor);
    }
    return factor;
}

uint32_t Crc32ShiftBy(uint32_t reg, uint32_t factor) { return MultModP(factor, reg); }

uint32_t Crc32Shift(uint32_t reg, uint64_t bytes) { return Crc32ShiftBy(reg, Crc32ShiftFactor(bytes)); }

}  // namespace tarnel
