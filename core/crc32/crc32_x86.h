// The x86 carry-less multiply kernels, built only where TARNEL_X86_KERNELS is defined. They are
// reached through `AllCrc32Kernels`; call one only when its `supported` flag is set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel {

// PCLMULQDQ + SSE4.1: folds 4x128 bits per step, Barrett reduction at the end.
uint32_t Crc32UpdatePclmul(uint32_t reg, const uint8_t* data, size_t size);
// VPCLMULQDQ on 512-bit registers (AVX-512 F/VL/BW): folds 4x512 bits per step; short buffers
// and the tail go to the PCLMULQDQ kernel.
uint32_t Crc32UpdateVpclmul(uint32_t reg, const uint8_t* data, size_t size);

}  // namespace tarnel
