// CRC-32 of ISO-HDLC / zlib / PKZIP: reflected polynomial 0xEDB88320, register preset to
// 0xFFFFFFFF, result = NOT register.
//
// A kernel advances the raw register over a buffer (no preset, no final NOT), so that every
// kernel gives the same register after every block as the byte-wise table step. The reference
// kernels are the constant byte table and the two-halves form; the fast ones are slicing-by-16
// and carry-less multiply folding (PCLMULQDQ, VPCLMULQDQ). `FastestCrc32Kernel` picks the best
// one the CPU supports, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnel {

using Crc32Kernel = uint32_t (*)(uint32_t reg, const uint8_t* data, size_t size);

// The standard 256-entry table, held as a constant.
extern const uint32_t kCrc32Table[256];

uint32_t Crc32UpdateTable(uint32_t reg, const uint8_t* data, size_t size);
uint32_t Crc32UpdateHalves(uint32_t reg, const uint8_t* data, size_t size);
uint32_t Crc32UpdateSlice16(uint32_t reg, const uint8_t* data, size_t size);

struct Crc32KernelInfo {
    const char* name;
    Crc32Kernel kernel;
    bool supported;  // the CPU can run it
};

// Every kernel built into the program, reference kernels first.
const std::vector<Crc32KernelInfo>& AllCrc32Kernels();

// The fastest supported kernel, chosen once.
Crc32Kernel FastestCrc32Kernel();
const char* FastestCrc32KernelName();

// Joining registers: for any data of
// length n, Update(reg, data) == Crc32Shift(reg, n) ^ Update(0, data). Lets blocks checksummed
// separately (from register 0) be joined in order. The factor form saves recomputing x^(8n) for
// blocks of one size.
uint32_t Crc32Shift(uint32_t reg, uint64_t bytes);
uint32_t Crc32ShiftFactor(uint64_t bytes);
uint32_t Crc32ShiftBy(uint32_t reg, uint32_t factor);

// Whole-buffer checksum with the fastest kernel (preset and final NOT included).
uint32_t Crc32Of(const void* data, size_t size);

}  // namespace tarnel
