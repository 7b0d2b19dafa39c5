// The list of kernels and the choice of the fastest one.
//
// Support of the x86 kernels is read from cpuid once. A kernel using AVX-512 also needs the
// operating system to save the opmask and ZMM state on a context switch (XCR0 bits 5-7, with
// the SSE and AVX bits 1-2), which XGETBV reports when CPUID says OSXSAVE.
#include "core/crc32/crc32.h"

#if defined(TARNEL_X86_KERNELS)
#include <cpuid.h>

#include "core/crc32/crc32_x86.h"
#endif

namespace tarnel {
namespace {

#if defined(TARNEL_X86_KERNELS)

struct CpuFeatures {
    bool pclmul = false;   // PCLMULQDQ and SSE4.1
    bool vpclmul = false;  // VPCLMULQDQ, AVX-512 F/VL/BW, and the OS saves ZMM and opmask state
};

// XCR0, the state components the OS saves. Encoded as bytes for assemblers without the name.
uint64_t ReadXcr0() {
    uint32_t lo = 0, hi = 0;
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

CpuFeatures DetectCpu() {
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(1, 0, &a, &b, &c, &d)) return f;
    const bool sse41 = c & (1u << 19);
    const bool pclmul = c & (1u << 1);
    const bool osxsave = c & (1u << 27);
    const bool avx = c & (1u << 28);
    f.pclmul = sse41 && pclmul;
    if (!f.pclmul || !osxsave || !avx) return f;

    // XMM (bit 1), YMM (bit 2), opmask (5), upper halves of ZMM0-15 (6), ZMM16-31 (7).
    constexpr uint64_t kZmmState = 0xE6;
    if ((ReadXcr0() & kZmmState) != kZmmState) return f;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
    const bool avx512f = b & (1u << 16);
    const bool avx512bw = b & (1u << 30);
    const bool avx512vl = b & (1u << 31);
    const bool vpclmul = c & (1u << 10);
    f.vpclmul = avx512f && avx512bw && avx512vl && vpclmul;
    return f;
}

#endif

std::vector<Crc32KernelInfo> BuildKernelList() {
    // The reference kernels, then the fast ones from slowest to fastest.
    std::vector<Crc32KernelInfo> list = {
        {"table", &Crc32UpdateTable, true},
        {"halves", &Crc32UpdateHalves, true},
        {"slice16", &Crc32UpdateSlice16, true},
    };
#if defined(TARNEL_X86_KERNELS)
    const CpuFeatures cpu = DetectCpu();
    list.push_back({"pclmul", &Crc32UpdatePclmul, cpu.pclmul});
    list.push_back({"vpclmul", &Crc32UpdateVpclmul, cpu.vpclmul});
#endif
    return list;
}

const Crc32KernelInfo& Fastest() {
    static const Crc32KernelInfo& chosen = []() -> const Crc32KernelInfo& {
        const auto& all = AllCrc32Kernels();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->supported) return *it;
        }
        return all.front();
    }();
    return chosen;
}

}  // namespace

const std::vector<Crc32KernelInfo>& AllCrc32Kernels() {
    static const std::vector<Crc32KernelInfo> list = BuildKernelList();
    return list;
}

Crc32Kernel FastestCrc32Kernel() { return Fastest().kernel; }

const char* FastestCrc32KernelName() { return Fastest().name; }

uint32_t Crc32Of(const void* data, size_t size) {
    return ~FastestCrc32Kernel()(0xFFFFFFFFu, static_cast<const uint8_t*>(data), size);
}

}  // namespace tarnel
