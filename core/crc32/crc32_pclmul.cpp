// Carry-less multiply folding with PCLMULQDQ (SSE4.1 for the final extract).
//
// The CRC is the remainder of the message polynomial modulo P. Four 128-bit accumulators hold
// 64 bytes of the message; one step multiplies each accumulator's two 64-bit halves by
// x^(512+32) and x^(512-32) mod P (bit-reflected) and adds the next 64 bytes, which keeps the
// remainder of the whole unchanged. At the end the four are folded into one (distance 128
// bits), further 16-byte blocks are folded in, and the 128 bits are reduced to the 32-bit
// register: a 64-bit fold, a 32-bit fold, then Barrett reduction. The bytes after the last
// whole 16-byte block, and buffers under 64 bytes, go to the slicing kernel.
//
// Only 32-bit extracts and inserts are used, so the file builds for i686 as well as x86-64.
// All loads are unaligned loads; nothing is spilled with alignment demands beyond 16 bytes.
#if defined(TARNEL_X86_KERNELS)

#include <immintrin.h>

#include "core/crc32/crc32.h"
#include "core/crc32/crc32_x86.h"

namespace tarnel {
namespace {

// Folding constants of the reflected polynomial 0xEDB88320: (x^e mod P), bit-reflected and
// shifted left by one, for the exponents named.
constexpr uint64_t kX544 = 0x154442BD4;  // fold 4x128: low half
constexpr uint64_t kX480 = 0x1C6E41596;  // fold 4x128: high half
constexpr uint64_t kX160 = 0x1751997D0;  // fold 1x128: low half
constexpr uint64_t kX96 = 0x0CCAA009E;   // fold 1x128: high half, and the 64-bit fold
constexpr uint64_t kX64 = 0x163CD6124;   // the 32-bit fold
constexpr uint64_t kPoly = 0x1DB710641;  // P, bit-reflected (33 bits)
constexpr uint64_t kMu = 0x1F7011641;    // floor(x^64 / P), bit-reflected (33 bits)

// A 128-bit value from two 64-bit halves, built from 32-bit parts (no 64-bit moves in i686).
inline __m128i Pair(uint64_t lo, uint64_t hi) {
    return _mm_set_epi32(static_cast<int>(hi >> 32), static_cast<int>(hi), static_cast<int>(lo >> 32),
                         static_cast<int>(lo));
}

// acc * x^distance mod P (in 128 bits), plus `next`: the constants' low half multiplies the
// accumulator's low half, the high half the high half.
inline __m128i Fold(__m128i acc, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The register that the 16 message bytes in `x` leave when processed from register 0.
inline uint32_t Reduce128(__m128i x) {
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    // 128 -> 96 bits: the low half times x^96, added to the high half.
    const __m128i k96 = Pair(0, kX96);
    x = _mm_xor_si128(_mm_clmulepi64_si128(k96, x, 0x01), _mm_srli_si128(x, 8));
    // 96 -> 64 bits: the low 32 bits times x^64, added to the rest.
    const __m128i k64 = Pair(kX64, 0);
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), k64, 0x00), _mm_srli_si128(x, 4));
    // Barrett: q = floor(x / P) from mu, then x - q * P leaves the remainder in bits 32..63.
    const __m128i poly = Pair(kPoly, kMu);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

}  // namespace

uint32_t Crc32UpdatePclmul(uint32_t reg, const uint8_t* data, size_t size) {
    if (size < 64) return Crc32UpdateSlice16(reg, data, size);

    // Starting from `reg` is starting from 0 with `reg` XORed into the first four bytes.
    __m128i a0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i a1 = Load(data + 16);
    __m128i a2 = Load(data + 32);
    __m128i a3 = Load(data + 48);
    data += 64;
    size -= 64;

    const __m128i k4x = Pair(kX544, kX480);
    while (size >= 64) {
        a0 = Fold(a0, k4x, Load(data));
        a1 = Fold(a1, k4x, Load(data + 16));
        a2 = Fold(a2, k4x, Load(data + 32));
        a3 = Fold(a3, k4x, Load(data + 48));
        data += 64;
        size -= 64;
    }

    const __m128i k1x = Pair(kX160, kX96);
    __m128i x = Fold(Fold(Fold(a0, k1x, a1), k1x, a2), k1x, a3);
    while (size >= 16) {
        x = Fold(x, k1x, Load(data));
        data += 16;
        size -= 16;
    }
    return Crc32UpdateSlice16(Reduce128(x), data, size);
}

}  // namespace tarnel

#endif  // TARNEL_X86_KERNELS
