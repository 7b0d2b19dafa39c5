// CRC-32 throughput, printed as GB/s (10^9 bytes per second), medians of several runs.
//
//   crc_bench                       every supported kernel over a 256 MiB buffer in memory
//   crc_bench FILE                  the same, then FileCrc32 (both variants) over FILE next to
//                                   the read floor (the file read in 64 KiB blocks, no checksum)
//                                   and to one thread that reads and sums those blocks itself:
//                                   what FileCrc32 gains by its second reader (ParallelReader)
//   crc_bench --make FILE SIZE_MIB  writes SIZE_MIB MiB of pseudo-random bytes to FILE
//
// The file runs are interleaved (floor, one thread, 65,536-byte blocks, 65,535-byte blocks, five times), so a
// change in the cache or the disk affects all four alike. Paths are native; they are handed to the platform layer in
// Windows syntax.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32/crc32.h"
#include "core/file_crc32.h"
#include "core/run_state.h"
#include "platform/file_system.h"

namespace {

using tarnel::Fs;

constexpr size_t kMemoryBytes = size_t{256} << 20;
constexpr int kRuns = 5;
constexpr size_t kReadBlock = 65536;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double GBs(uint64_t bytes, double seconds) { return static_cast<double>(bytes) / seconds / 1e9; }

// Pseudo-random bytes (xorshift32), the same for every run.
void FillRandom(uint8_t* p, size_t n, uint32_t& state) {
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        p[i] = static_cast<uint8_t>(state >> 24);
    }
}

// A command-line path in the Windows syntax of the platform layer: on Linux an absolute path
// "/a/b" is "Z:\a\b" (drive Z: is the root).
std::string PlatformPath(const char* arg) {
#if defined(_WIN32)
    return arg;
#else
    std::string path = std::filesystem::absolute(arg).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
#endif
}

void BenchKernels() {
    std::vector<uint8_t> buffer(kMemoryBytes);
    uint32_t state = 2463534242u;
    FillRandom(buffer.data(), buffer.size(), state);
    std::printf("In memory, %zu MiB, median of %d runs (fastest: %s)\n", kMemoryBytes >> 20, kRuns,
                tarnel::FastestCrc32KernelName());
    for (const auto& k : tarnel::AllCrc32Kernels()) {
        if (!k.supported) {
            std::printf("  %-8s  not supported by this CPU\n", k.name);
            continue;
        }
        std::vector<double> times;
        uint32_t crc = 0;
        for (int run = 0; run < kRuns; ++run) {
            times.push_back(Seconds([&] { crc = ~k.kernel(0xFFFFFFFFu, buffer.data(), buffer.size()); }));
        }
        std::printf("  %-8s  %7.2f GB/s   crc %08X\n", k.name, GBs(buffer.size(), Median(times)), crc);
    }
}

// Reads the whole file in 64 KiB blocks, each handed to `consume`; returns the bytes read, or -1 on
// failure.
template <class Consume>
int64_t ReadBlocks(const std::string& path, Consume&& consume) {
    tarnel::IoError err;
    auto file = Fs().Open(path, tarnel::Access::Read, tarnel::Share::ReadWrite,
                          tarnel::Disposition::OpenExisting, &err);
    if (!file) return -1;
    std::vector<uint8_t> buffer(kReadBlock);
    int64_t total = 0;
    for (;;) {
        const auto got = file->Read(buffer.data(), buffer.size(), &err);
        if (!got) return -1;
        if (*got == 0) return total;
        consume(buffer.data(), *got);
        total += static_cast<int64_t>(*got);
    }
}

int64_t ReadFloor(const std::string& path) {
    return ReadBlocks(path, [](const uint8_t*, size_t) {});
}

// The file's CRC-32 read and summed on the calling thread alone.
uint32_t OneThreadCrc(const std::string& path) {
    const tarnel::Crc32Kernel kernel = tarnel::FastestCrc32Kernel();
    uint32_t reg = 0xFFFFFFFFu;
    ReadBlocks(path, [&](const uint8_t* bytes, size_t count) { reg = kernel(reg, bytes, count); });
    return ~reg;
}

int BenchFile(const char* arg) {
    const std::string path = PlatformPath(arg);
    const int64_t size = ReadFloor(path);
    if (size < 0) {
        std::fprintf(stderr, "cannot read %s\n", arg);
        return 1;
    }
    struct Variant {
        const char* name;
        tarnel::CrcVariant variant;
        std::vector<double> times;
        uint32_t crc = 0;
    };
    std::vector<double> floorTimes;
    std::vector<double> oneThreadTimes;
    uint32_t oneThreadCrc = 0;
    Variant variants[] = {{"65536", tarnel::CrcVariant::Blocks65536, {}},
                          {"65535", tarnel::CrcVariant::Blocks65535, {}}};
    tarnel::RunState run;
    for (int i = 0; i < kRuns; ++i) {
        floorTimes.push_back(Seconds([&] { ReadFloor(path); }));
        oneThreadTimes.push_back(Seconds([&] { oneThreadCrc = OneThreadCrc(path); }));
        for (Variant& v : variants) {
            v.times.push_back(Seconds([&] {
                const auto r = tarnel::FileCrc32(path, tarnel::Progress::NotCounted, v.variant, run);
                if (r.outcome != tarnel::CrcOutcome::Complete)
                    std::fprintf(stderr, "%s: read failed\n", v.name);
                v.crc = r.value;
            }));
        }
    }
    const double floorRate = GBs(static_cast<uint64_t>(size), Median(floorTimes));
    std::printf("File %s, %lld bytes, median of %d interleaved runs\n", arg, static_cast<long long>(size),
                kRuns);
    std::printf("  read floor         %7.2f GB/s\n", floorRate);
    const double oneRate = GBs(static_cast<uint64_t>(size), Median(oneThreadTimes));
    std::printf("  one thread, read and summed  %7.2f GB/s   %.2f of the floor   crc %08X\n", oneRate,
                oneRate / floorRate, oneThreadCrc);
    for (const Variant& v : variants) {
        const double rate = GBs(static_cast<uint64_t>(size), Median(v.times));
        std::printf("  FileCrc32 %s-byte blocks  %7.2f GB/s   %.2f of the floor   crc %08X\n", v.name, rate,
                    rate / floorRate, v.crc);
    }
    return 0;
}

int MakeFile(const char* arg, const char* mibText) {
    const long mib = std::strtol(mibText, nullptr, 10);
    if (mib < 0) {
        std::fprintf(stderr, "bad size %s\n", mibText);
        return 2;
    }
    tarnel::IoError err;
    auto file = Fs().Open(PlatformPath(arg), tarnel::Access::Write, tarnel::Share::None,
                          tarnel::Disposition::CreateAlways, &err);
    if (!file) {
        std::fprintf(stderr, "cannot create %s: %s\n", arg, err.text.c_str());
        return 1;
    }
    std::vector<uint8_t> chunk(size_t{1} << 20);
    uint32_t state = 88172645u;
    for (long i = 0; i < mib; ++i) {
        FillRandom(chunk.data(), chunk.size(), state);
        if (!file->Write(chunk.data(), chunk.size(), &err)) {
            std::fprintf(stderr, "cannot write %s: %s\n", arg, err.text.c_str());
            return 1;
        }
    }
    if (!file->Close(&err)) {
        std::fprintf(stderr, "cannot close %s: %s\n", arg, err.text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) return MakeFile(argv[2], argv[3]);
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: crc_bench [FILE] | crc_bench --make FILE SIZE_MIB\n");
        return 2;
    }
    BenchKernels();
    return argc == 2 ? BenchFile(argv[1]) : 0;
}
