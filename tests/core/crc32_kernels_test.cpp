// Every CRC-32 kernel runs through the same cases; kernels this CPU cannot run are skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/crc32/crc32.h"

namespace tarnel {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Byte i of the pattern buffers, whose checksums below were computed with zlib.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    // The product alone repeats after 256 bytes, so the shifted term adds 7 for each further 256:
    // byte 0 is 13 and byte 256 is 20. A kernel that mixed up such blocks would then get a
    // different checksum.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + (i >> 8) * 7 + 13);
    return v;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    // The fixed seed makes the bytes the same on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The register one bit at a time, without any table.
uint32_t BitwiseStep(uint32_t reg) {
    // The low bit leaves first, and the polynomial is folded in when that bit was set. For 128,
    // seven shifts give 1 and the eighth gives 0xEDB88320, which is entry 128 of the table.
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    return reg;
}

TEST(Crc32Table, EveryEntryIsTheBitwiseStepOfItsIndex) {
    for (uint32_t n = 0; n < 256; ++n) EXPECT_EQ(kCrc32Table[n], BitwiseStep(n)) << "entry " << n;
}

TEST(Crc32Table, KnownEntries) {
    EXPECT_EQ(kCrc32Table[0], 0x00000000u);
    EXPECT_EQ(kCrc32Table[1], 0x77073096u);
    EXPECT_EQ(kCrc32Table[128], 0xEDB88320u);
    EXPECT_EQ(kCrc32Table[255], 0x2D02EF8Du);
}

// The parameter is an index into AllCrc32Kernels(), not a kernel, and SetUp turns it into the
// entry that the helpers call through.
class Crc32KernelTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        info_ = AllCrc32Kernels()[GetParam()];
        // A skip in SetUp keeps the test body from running, so an unsupported kernel is never
        // called here.
        if (!info_.supported) GTEST_SKIP() << info_.name << " is not supported by this CPU";
    }
    // Takes and returns the raw register, with no inversion at either end, so one call's result
    // can be the next call's start.
    uint32_t Update(uint32_t reg, const uint8_t* data, size_t size) const {
        return info_.kernel(reg, data, size);
    }
    uint32_t Update(uint32_t reg, const std::vector<uint8_t>& v) const {
        return Update(reg, v.data(), v.size());
    }
    // Adds the two inversions of the standard checksum. Without bytes the register stays all ones,
    // and its inverse is 0.
    uint32_t Checksum(const std::vector<uint8_t>& v) const { return ~Update(0xFFFFFFFFu, v); }

    Crc32KernelInfo info_{};
};

TEST_P(Crc32KernelTest, KnownTexts) {
    struct Case {
        std::string text;
        uint32_t crc;
    };
    // The runs of 32 equal bytes are built by length, because a literal of zero bytes would end at
    // the first one when turned into a string.
    const Case cases[] = {
        {"", 0x00000000},
        {"123456789", 0xCBF43926},
        {"a", 0xE8B7BE43},
        {"abc", 0x352441C2},
        {"message digest", 0x20159D7F},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
        {std::string(32, '\0'), 0x190A55AD},
        {std::string(32, '\xFF'), 0xFF6CAB0B},
    };
    for (const Case& c : cases) EXPECT_EQ(Checksum(Bytes(c.text)), c.crc) << "text \"" << c.text << "\"";
}

TEST_P(Crc32KernelTest, PatternLengths) {
    struct Case {
        size_t size;
        uint32_t crc;
    };
    // The sizes lie just below, at and just above 16, 64, 256 and 65536, where a kernel may pass
    // from whole blocks to a remainder. The expected values are constants, so an error shared by
    // all kernels would show too.
    const Case cases[] = {
        {0, 0x00000000},   {1, 0xACB39330},    {15, 0xBFDC047A},    {16, 0x49D9F139},    {17, 0xD526F265},
        {63, 0xE2EE17CE},  {64, 0x383546A3},   {65, 0x78309694},    {255, 0x4E9DB87C},   {256, 0x8692251C},
        {257, 0xDC5FF59A}, {1023, 0xD20E970E}, {65535, 0xA9BDB62A}, {65536, 0x7DA14977}, {65537, 0x62AFD6E6},
    };
    for (const Case& c : cases) EXPECT_EQ(Checksum(Pattern(c.size)), c.crc) << "size " << c.size;
}

TEST_P(Crc32KernelTest, RandomBuffersFromRandomRegistersMatchTheTableKernel) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 60; ++round) {
        // Mostly short buffers around the kernels' block sizes, some long ones.
        const size_t size = (round % 4 == 0) ? rng() % 300000 : rng() % 2100;
        const auto data = RandomBytes(size, static_cast<uint32_t>(round));
        // A random start shows that a kernel does not rely on the all-ones register that Checksum
        // passes.
        const uint32_t reg = rng();
        EXPECT_EQ(Update(reg, data), Crc32UpdateTable(reg, data.data(), data.size()))
            << "size " << size << ", register " << reg;
    }
}

TEST_P(Crc32KernelTest, UnalignedStarts) {
    // The 16 spare bytes keep the furthest read inside the buffer: offset 15 plus 8192 bytes ends
    // at 8207 of 8208.
    const auto buffer = RandomBytes(8192 + 16, 99);
    const size_t sizes[] = {0, 1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 511, 1023, 4000, 8192};
    for (size_t offset = 1; offset < 16; ++offset) {
        for (size_t size : sizes) {
            const uint8_t* p = buffer.data() + offset;
            EXPECT_EQ(Update(0x12345678u, p, size), Crc32UpdateTable(0x12345678u, p, size))
                << "offset " << offset << ", size " << size;
        }
    }
}

TEST_P(Crc32KernelTest, SplitBuffersChainTheRegister) {
    const auto data = RandomBytes(70001, 7);
    // The splits 0 and 70001 leave one part empty, and an update over no bytes must return the
    // register unchanged. Split 1 makes the second part start at an odd offset.
    const size_t splits[] = {0, 1, 15, 64, 255, 256, 257, 4097, 65536, 70001};
    const uint32_t regs[] = {0, 0xFFFFFFFFu, 0x9E3779B9u};
    for (uint32_t reg : regs) {
        const uint32_t whole = Update(reg, data);
        // Comparing the whole buffer with the table kernel first tells a wrong checksum apart from
        // a fault in chaining.
        EXPECT_EQ(whole, Crc32UpdateTable(reg, data.data(), data.size())) << "register " << reg;
        for (size_t split : splits) {
            const uint32_t first = Update(reg, data.data(), split);
            EXPECT_EQ(Update(first, data.data() + split, data.size() - split), whole)
                << "register " << reg << ", split at " << split;
        }
    }
}

// Unsupported kernels get an index too, so they appear in the results as skipped.
std::vector<size_t> KernelIndexes() {
    std::vector<size_t> v(AllCrc32Kernels().size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = i;
    return v;
}

INSTANTIATE_TEST_SUITE_P(AllKernels, Crc32KernelTest, ::testing::ValuesIn(KernelIndexes()),
                         [](const ::testing::TestParamInfo<size_t>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and rejects duplicates, so a new kernel's name must keep to
                             // that.
                             return std::string(AllCrc32Kernels()[p.param].name);
                         });

TEST(Crc32Dispatch, ReferenceKernelsComeFirstAndAlwaysRun) {
    const auto& all = AllCrc32Kernels();
    // An assertion that ends the test, since the lines below index the list.
    ASSERT_GE(all.size(), 3u);
    EXPECT_STREQ(all[0].name, "table");
    EXPECT_TRUE(all[0].supported);
    EXPECT_STREQ(all[1].name, "halves");
    EXPECT_TRUE(all[1].supported);
}

TEST(Crc32Dispatch, KernelNamesAreDistinct) {
    std::set<std::string> names;
    for (const auto& k : AllCrc32Kernels()) EXPECT_TRUE(names.insert(k.name).second) << k.name;
}

#if defined(__i386__) || defined(__x86_64__)
TEST(Crc32Dispatch, X86KernelsAreListedEvenWhenUnsupported) {
    std::set<std::string> names;
    for (const auto& k : AllCrc32Kernels()) names.insert(k.name);
    EXPECT_TRUE(names.count("pclmul"));
    EXPECT_TRUE(names.count("vpclmul"));
}
#endif

// The name and the function pointer must belong to the same list entry. The flag is needed because
// a name that matches no entry would otherwise pass without one comparison.
TEST(Crc32Dispatch, FastestIsASupportedListedKernel) {
    const auto& all = AllCrc32Kernels();
    bool found = false;
    for (const auto& k : all) {
        if (std::strcmp(k.name, FastestCrc32KernelName()) == 0) {
            found = true;
            EXPECT_TRUE(k.supported);
            EXPECT_EQ(k.kernel, FastestCrc32Kernel());
        }
    }
    EXPECT_TRUE(found) << FastestCrc32KernelName();
}

TEST(Crc32Dispatch, WholeBufferChecksum) {
    EXPECT_EQ(Crc32Of("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(nullptr, 0), 0u);
    // The same buffer and checksum as the 65537 case of PatternLengths, here with both inversions
    // done by Crc32Of.
    const auto data = Pattern(65537);
    EXPECT_EQ(Crc32Of(data.data(), data.size()), 0x62AFD6E6u);
}

}  // namespace
}  // namespace tarnel
