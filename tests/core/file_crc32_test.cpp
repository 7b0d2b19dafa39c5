#include "core/file_crc32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"
#include "verify/test_files.h"

namespace tarnel {
namespace {

using test::TempDir;

// The standard CRC-32, one bit at a time, without any table.
uint32_t BitwiseCrc32(const std::string& bytes) {
    uint32_t reg = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast matters where char is signed: byte 0xFF would otherwise widen to 0xFFFFFFFF and
        // flip the upper 24 bits of the register as well.
        reg ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return ~reg;
}

const char* NameOf(CrcVariant variant) {
    return variant == CrcVariant::Blocks65536 ? "65536-byte blocks" : "65535-byte blocks";
}

class FileCrc32Test : public ::testing::Test {
protected:
    TempDir dir;
    RunState run;
};

TEST_F(FileCrc32Test, StandardChecksumAndReadCountOfBothVariants) {
    struct Case {
        size_t size;
        CrcVariant variant;
        int reads;
    };
    // The count includes the last read, which finds no more bytes. With 65535-byte blocks, 65536
    // bytes take reads of 65535, 1 and 0 bytes, so 3; 3 * 65536 bytes take three full blocks, 3
    // bytes and the empty read, so 5.
    const Case cases[] = {
        {0, CrcVariant::Blocks65536, 1},         {0, CrcVariant::Blocks65535, 1},
        {1, CrcVariant::Blocks65536, 2},         {1, CrcVariant::Blocks65535, 2},
        {65535, CrcVariant::Blocks65536, 2},     {65535, CrcVariant::Blocks65535, 2},
        {65536, CrcVariant::Blocks65536, 2},     {65536, CrcVariant::Blocks65535, 3},
        {65537, CrcVariant::Blocks65536, 3},     {65537, CrcVariant::Blocks65535, 3},
        {3 * 65536, CrcVariant::Blocks65536, 4}, {3 * 65536, CrcVariant::Blocks65535, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, " + NameOf(c.variant));
        const std::string bytes = test::RandomBytes(c.size, static_cast<uint32_t>(c.size) + 1);
        dir.Write("f.bin", bytes);
        // A start other than 0 shows that the call adds to the count instead of setting it.
        run.BytesDone = 1000;
        int hookRuns = 0;
        const FileCrcResult result =
            FileCrc32(dir / "f.bin", Progress::BytesDone, c.variant, run, [&] { ++hookRuns; });
        EXPECT_EQ(result.outcome, CrcOutcome::Complete);
        EXPECT_EQ(result.value, BitwiseCrc32(bytes));
        EXPECT_EQ(result.bytesRead, c.size);
        EXPECT_EQ(result.reads, c.reads);
        // The hook runs once for each read, the empty last one included, so an empty file still
        // gives one run.
        EXPECT_EQ(hookRuns, c.reads);
        EXPECT_EQ(run.BytesDone, 1000u + c.size);
    }
}

TEST_F(FileCrc32Test, CountsNothingWithoutCountBytes) {
    const std::string bytes = test::RandomBytes(70000, 3);
    dir.Write("f.bin", bytes);
    run.BytesDone = 5;
    // The 70000 bytes span two blocks, so neither a full nor a partial block may touch the count.
    const FileCrcResult result = FileCrc32(dir / "f.bin", Progress::NotCounted, CrcVariant::Blocks65536, run);
    EXPECT_EQ(result.value, BitwiseCrc32(bytes));
    EXPECT_EQ(run.BytesDone, 5u);
}

TEST_F(FileCrc32Test, UnopenableFileGivesZeroAndCountsNothing) {
    dir.Write("held.bin", "held open");
    dir.MakeFolder("folder");
    IoError error;
    // The holder shares nothing and must live until the loop ends, since it is what makes held.bin
    // unopenable.
    const std::unique_ptr<OpenFile> holder =
        Fs().Open(dir / "held.bin", Access::Read, Share::None, Disposition::OpenExisting, &error);
    ASSERT_TRUE(holder) << error.text;
    for (const std::string name : {"missing.bin", "no-folder\\missing.bin", "folder", "held.bin"}) {
        SCOPED_TRACE(name);
        for (const CrcVariant variant : {CrcVariant::Blocks65536, CrcVariant::Blocks65535}) {
            run.BytesDone = 9;
            int hookRuns = 0;
            const FileCrcResult result =
                FileCrc32(dir / name, Progress::BytesDone, variant, run, [&] { ++hookRuns; });
            EXPECT_EQ(result.outcome, CrcOutcome::NotOpened);
            // 0 is also the checksum of an empty file, so a caller has to look at the outcome to
            // tell the two apart.
            EXPECT_EQ(result.value, 0u);
            EXPECT_EQ(result.reads, 0);
            EXPECT_EQ(hookRuns, 0);
            EXPECT_EQ(run.BytesDone, 9u);
        }
    }
}

TEST_F(FileCrc32Test, HaltEndsTheReadAtTheNextBlockBoundary) {
    // The size is more than four blocks, so a halt after one or two of them leaves bytes unread.
    const std::string bytes = test::RandomBytes(300000, 11);
    dir.Write("f.bin", bytes);
    struct Case {
        CrcVariant variant;
        size_t block;
        int haltAtHookRun;  // 0: HaltFlag is set before the call
        int reads;
    };
    const Case cases[] = {
        {CrcVariant::Blocks65536, 65536, 0, 1},
        {CrcVariant::Blocks65535, 65535, 0, 1},
        {CrcVariant::Blocks65536, 65536, 2, 2},
        {CrcVariant::Blocks65535, 65535, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.variant)) + ", halt at hook run " +
                     std::to_string(c.haltAtHookRun));
        // Set anew for each case, because the case before leaves the flag true.
        run.HaltFlag = c.haltAtHookRun == 0;
        run.BytesDone = 0;
        int hookRuns = 0;
        const FileCrcResult result = FileCrc32(dir / "f.bin", Progress::BytesDone, c.variant, run, [&] {
            // The count is raised before the comparison and so starts at 1; a case with 0 never
            // matches and relies on the flag set above.
            if (++hookRuns == c.haltAtHookRun) run.HaltFlag = true;
        });
        const size_t read = c.block * static_cast<size_t>(c.reads);
        EXPECT_EQ(result.outcome, CrcOutcome::Halted);
        EXPECT_EQ(result.reads, c.reads);
        // A halted read still gives a finished checksum, of the bytes read so far: two blocks of
        // 65536 give that of the first 131072 bytes.
        EXPECT_EQ(result.value, BitwiseCrc32(bytes.substr(0, read)));
        EXPECT_EQ(result.bytesRead, read);
        EXPECT_EQ(run.BytesDone, read);
    }
    run.HaltFlag = false;
}

TEST_F(FileCrc32Test, HaltIsTestedOnlyAfterABlockWithBytes) {
    dir.Write("empty.bin", "");
    run.HaltFlag = true;
    // The only read returns no bytes, so the file ends as Complete although the flag was set
    // before the call.
    const FileCrcResult result =
        FileCrc32(dir / "empty.bin", Progress::BytesDone, CrcVariant::Blocks65536, run);
    EXPECT_EQ(result.outcome, CrcOutcome::Complete);
    EXPECT_EQ(result.reads, 1);
    EXPECT_EQ(result.value, 0u);
}

TEST_F(FileCrc32Test, ReadErrorAfterTheOpenIsReported) {
    dir.Write("f.bin", test::RandomBytes(200000, 5));
    for (const CrcVariant variant : {CrcVariant::Blocks65536, CrcVariant::Blocks65535}) {
        SCOPED_TRACE(NameOf(variant));
        // A new faulty file system for each variant starts the count of reads afresh. It is
        // declared before the object that installs it, so it is destroyed after it.
        test::FaultyFileSystem fs;
        fs.Fail(test::FsOp::Read, "f.bin", 2);
        ScopedFileSystem installed(fs);
        run.BytesDone = 0;
        const FileCrcResult result = FileCrc32(dir / "f.bin", Progress::BytesDone, variant, run);
        EXPECT_EQ(result.outcome, CrcOutcome::ReadError);
        EXPECT_FALSE(result.errorText.empty());
        // The failed read counts as a read, although it adds no bytes.
        EXPECT_EQ(result.reads, 2);
        // The block read before the failure stays counted.
        EXPECT_EQ(run.BytesDone, variant == CrcVariant::Blocks65536 ? 65536u : 65535u);
    }
}

// A file read ahead of a check: its checksum only when it was read whole at the size it was found
// with, and nothing once the check's go-on says no (before any block, or between blocks).
TEST_F(FileCrc32Test, ReadAheadGivesTheChecksumOnlyOfAWholeFileOfItsSize) {
    constexpr uint64_t kBlock = 256 * 1024;  // the helpers' block
    for (const uint64_t size : {uint64_t{1}, uint64_t{64}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const std::string bytes = test::RandomBytes(size, static_cast<uint32_t>(size) + 7);
        dir.Write("f.bin", bytes);
        int asked = 0;
        const auto always = [&] { return ++asked > 0; };
        EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", size, always), BitwiseCrc32(bytes));
        EXPECT_EQ(static_cast<uint64_t>(asked), 1 + size / kBlock) << "once before each block";
        EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", size - 1, always), std::nullopt) << "grown since";
        EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", size + 1, always), std::nullopt) << "shrunk since";
        EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", size, [] { return false; }), std::nullopt);
        if (size > kBlock) {
            int blocks = 0;
            EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", size, [&] { return ++blocks < 2; }), std::nullopt);
            EXPECT_EQ(blocks, 2) << "ended before the second block";
        }
    }
    EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "none.bin", 1, [] { return true; }), std::nullopt);
}

// A file read ahead is stamped as its open handle found it, the stamp a lookup of the unchanged
// file gives; a file written while it is read has no checksum, though its size stays.
TEST_F(FileCrc32Test, ReadAheadStampsTheFileReadAndRefusesOneWrittenMeanwhile) {
    constexpr uint64_t kSize = 3 * 256 * 1024;
    const std::string bytes = test::RandomBytes(kSize, 5);
    dir.Write("f.bin", bytes);
    test::SetLastWriteTime(dir / "f.bin", 0x01D9000000000000ull);
    FileStamp readFrom;
    EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", kSize, [] { return true; }, &readFrom), BitwiseCrc32(bytes));
    EXPECT_EQ(readFrom, Fs().LookUp(dir / "f.bin")->stamp);
    int asked = 0;
    const auto writeDuringTheRead = [&] {
        if (++asked == 2) {
            IoError error;
            const std::unique_ptr<OpenFile> file =
                Fs().Open(dir / "f.bin", Access::Write, Share::ReadWrite, Disposition::OpenExisting, &error);
            EXPECT_TRUE(file && file->Write("changed", 7, &error)) << error.text;
        }
        return true;
    };
    EXPECT_EQ(FileCrc32Ahead(Fs(), dir / "f.bin", kSize, writeDuringTheRead), std::nullopt);
    EXPECT_EQ(asked, 4) << "read to its end: once before each block";
}

}  // namespace
}  // namespace tarnel
