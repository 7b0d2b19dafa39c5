// Carry-less multiply folding with VPCLMULQDQ on 512-bit registers (AVX-512 F/VL/BW).
//
// The same folding as the PCLMULQDQ kernel, four 128-bit lanes per register: four 512-bit
// accumulators hold 256 bytes, and one step folds each by 2048 bits. The four are then folded
// into one (distance 512 bits), further 64-byte blocks are folded in, and the register's four
// lanes are folded into one 128-bit value. Those 16 bytes stand for everything consumed so far
// (their register from 0 is the register after the consumed bytes), so the slicing kernel turns
// them into the register and the PCLMULQDQ kernel takes the rest.
//
// In the 32-bit build there are only eight vector registers; the loop needs six (four
// accumulators, the constants and one product) and all loads are unaligned loads, so optimised
// code keeps every 512-bit value in registers. Where GCC spills one (unoptimised builds) it
// realigns the frame itself to 64 bytes, which does not depend on the caller's stack alignment
// and so is safe on 32-bit Windows too.
#if defined(TARNEL_X86_KERNELS)

#include <immintrin.h>

#include "core/crc32/crc32.h"
#include "core/crc32/crc32_x86.h"

namespace tarnel {
namespace {

// (x^e mod P), bit-reflected and shifted left by one, for the exponents named.
constexpr uint64_t kX2080 = 0x11542778A;  // fold 4x512: low half of each lane
constexpr uint64_t kX2016 = 0x1322D1430;  // fold 4x512: high half of each lane
constexpr uint64_t kX544 = 0x154442BD4;   // fold 1x512
constexpr uint64_t kX480 = 0x1C6E41596;
constexpr uint64_t kX160 = 0x1751997D0;  // fold 1x128
constexpr uint64_t kX96 = 0x0CCAA009E;

// Both 64-bit constants in every 128-bit lane, built from 32-bit parts (no 64-bit moves in i686).
inline __m512i Lanes(uint64_t lo, uint64_t hi) {
    return _mm512_set4_epi32(static_cast<int>(hi >> 32), static_cast<int>(hi), static_cast<int>(lo >> 32),
                             static_cast<int>(lo));
}

inline __m512i Load(const uint8_t* p) { return _mm512_loadu_si512(p); }

// acc * x^distance mod P, plus `next`, in each 128-bit lane (0x96: three-way XOR).
inline __m512i Fold(__m512i acc, __m512i k, __m512i next) {
    const __m512i lo = _mm512_clmulepi64_epi128(acc, k, 0x00);
    const __m512i hi = _mm512_clmulepi64_epi128(acc, k, 0x11);
    return _mm512_ternarylogic_epi64(lo, hi, next, 0x96);
}

// Lane i of a 512-bit value (the zero-masking form: GCC 12 warns about the undefined merge
// source of the plain form and of the cast).
template <int i>
inline __m128i Lane(__m512i x) {
    return _mm512_maskz_extracti32x4_epi32(0xF, x, i);
}

inline __m128i Fold128(__m128i acc, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_ternarylogic_epi64(lo, hi, next, 0x96);
}

}  // namespace

uint32_t Crc32UpdateVpclmul(uint32_t reg, const uint8_t* data, size_t size) {
    if (size < 256) return Crc32UpdatePclmul(reg, data, size);

    // Starting from `reg` is starting from 0 with `reg` XORed into the first four bytes.
    __m512i a0 =
        _mm512_xor_si512(Load(data), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m512i a1 = Load(data + 64);
    __m512i a2 = Load(data + 128);
    __m512i a3 = Load(data + 192);
    data += 256;
    size -= 256;

    const __m512i k4x = Lanes(kX2080, kX2016);
    while (size >= 256) {
        a0 = Fold(a0, k4x, Load(data));
        a1 = Fold(a1, k4x, Load(data + 64));
        a2 = Fold(a2, k4x, Load(data + 128));
        a3 = Fold(a3, k4x, Load(data + 192));
        data += 256;
        size -= 256;
    }

    const __m512i k1x = Lanes(kX544, kX480);
    __m512i x = Fold(Fold(Fold(a0, k1x, a1), k1x, a2), k1x, a3);
    while (size >= 64) {
        x = Fold(x, k1x, Load(data));
        data += 64;
        size -= 64;
    }

    const __m128i k128 = Lane<0>(Lanes(kX160, kX96));
    __m128i v = Fold128(Lane<0>(x), k128, Lane<1>(x));
    v = Fold128(v, k128, Lane<2>(x));
    v = Fold128(v, k128, Lane<3>(x));

    uint8_t folded[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), v);
    return Crc32UpdatePclmul(Crc32UpdateSlice16(0, folded, 16), data, size);
}

}  // namespace tarnel

#endif  // TARNEL_X86_KERNELS
