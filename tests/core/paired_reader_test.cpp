// Long files are read and checksummed on two threads; what the caller sees must not change.
#include "core/paired_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/crc32/crc32.h"
#include "core/file_crc32.h"
#include "platform/file_system.h"
#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"

namespace tarnel {
namespace {

using test::TempDir;

// One pass over the first `length` bytes, with no regard to blocks or threads: the register starts
// at all ones and is inverted at the end. `length` must not exceed the size of `bytes`.
uint32_t ReferenceCrc(const std::string& bytes, size_t length) {
    return ~Crc32UpdateTable(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(bytes.data()), length);
}

// The tests derive read counts and byte offsets from this, so it has to agree with the block size
// FileCrc32 uses for the variant.
size_t BlockOf(CrcVariant variant) { return variant == CrcVariant::Wide ? 65536 : 65535; }

class PairedReadTest : public ::testing::TestWithParam<CrcVariant> {
protected:
    TempDir dir;
    RunState run;
};

TEST_P(PairedReadTest, LongFilesGiveTheSameChecksumReadsAndCounts) {
    const size_t block = BlockOf(GetParam());
    // Around the point where the second thread starts, odd and even block counts, a remainder.
    for (const size_t size : {16 * block, 17 * block, 18 * block + 1, 41 * block + 777}) {
        SCOPED_TRACE(size);
        const std::string bytes = test::RandomBytes(size, static_cast<uint32_t>(size));
        dir.Write("long.bin", bytes);
        // `run` lives through the whole loop, so the count starts again from zero for each size.
        run.BytesDone = 0;
        int hookRuns = 0;
        const FileCrcResult result = FileCrc32(dir / "long.bin", true, GetParam(), run, [&] { ++hookRuns; });
        EXPECT_EQ(CrcOutcome::Complete, result.outcome);
        EXPECT_EQ(ReferenceCrc(bytes, size), result.value);
        // Full blocks, one more read for a remainder, and a last one that finds the end of the
        // file: 18 * block + 1 bytes take 18 + 1 + 1 = 20 reads, 16 * block bytes take 17.
        const int reads = static_cast<int>(size / block) + (size % block ? 1 : 0) + 1;
        EXPECT_EQ(reads, result.reads);
        EXPECT_EQ(reads, hookRuns);
        EXPECT_EQ(size, run.BytesDone.load());
    }
}

TEST_P(PairedReadTest, HaltOnEitherThreadsBlockEndsAfterThatBlock) {
    const size_t block = BlockOf(GetParam());
    const std::string bytes = test::RandomBytes(60 * block, 5);
    dir.Write("long.bin", bytes);
    // Two neighbouring blocks, one even and one odd, so that the halt falls once on each thread's
    // share.
    for (const int haltAt : {20, 21}) {
        SCOPED_TRACE(haltAt);
        // The turn before left the flag set; the next read would otherwise stop well short of
        // `haltAt`.
        run.HaltFlag = false;
        run.BytesDone = 0;
        int hookRuns = 0;
        const FileCrcResult result = FileCrc32(dir / "long.bin", true, GetParam(), run, [&] {
            if (++hookRuns == haltAt) run.HaltFlag = true;
        });
        EXPECT_EQ(CrcOutcome::Halted, result.outcome);
        EXPECT_EQ(haltAt, result.reads);
        // The block during whose hook the flag was set still counts: a halt at 20 gives the
        // finished checksum of the first 20 blocks, not of 19.
        EXPECT_EQ(ReferenceCrc(bytes, haltAt * block), result.value);
        EXPECT_EQ(haltAt * block, run.BytesDone.load());
    }
}

TEST_P(PairedReadTest, ReadErrorOnEitherThreadIsReported) {
    const size_t block = BlockOf(GetParam());
    dir.Write("long.bin", test::RandomBytes(60 * block, 6));
    for (const int failingRead : {20, 21}) {
        SCOPED_TRACE(failingRead);
        test::FaultyFileSystem faulty;
        faulty.Fail(test::FsOp::Read, "long.bin", failingRead);
        // Declared after `faulty` and so destroyed before it, while the file system it refers to
        // still exists.
        ScopedFileSystem installed(faulty);
        run.BytesDone = 0;
        const FileCrcResult result = FileCrc32(dir / "long.bin", true, GetParam(), run);
        EXPECT_EQ(CrcOutcome::ReadError, result.outcome);
        EXPECT_EQ(failingRead, result.reads);
        // The failing read is counted as a read but adds no bytes: when read 20 fails, 20 reads
        // and 19 blocks are reported.
        EXPECT_EQ((failingRead - 1) * block, run.BytesDone.load());
    }
}

TEST_P(PairedReadTest, PauseInTheMiddleResumesToTheRightChecksum) {
    const size_t block = BlockOf(GetParam());
    const std::string bytes = test::RandomBytes(40 * block + 3, 7);
    dir.Write("long.bin", bytes);
    std::thread resumer;
    int hookRuns = 0;
    const FileCrcResult result = FileCrc32(dir / "long.bin", false, GetParam(), run, [&] {
        // Pauses once only. Assigning a second thread to `resumer` while the first is still
        // joinable would end the program.
        if (++hookRuns != 25) return;
        run.SetPause(true);
        // The pause is lifted from a thread of its own, since the one running this hook is about
        // to wait in it.
        resumer = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            run.SetPause(false);
        });
    });
    // Relies on the hook having run 25 times, as joining a thread that was never started throws;
    // the file takes 42 reads.
    resumer.join();
    EXPECT_EQ(CrcOutcome::Complete, result.outcome);
    EXPECT_EQ(ReferenceCrc(bytes, bytes.size()), result.value);
}

// Stopping the second thread part-way hands back every block it read ahead, in order, and the
// caller's own reads carry on right after them.
TEST(PairedReaderTest, FinishHandsBackTheBlocksReadAheadInFileOrder) {
    TempDir dir;
    const size_t block = 4096;
    const size_t blocks = 12;
    const std::string bytes = test::RandomBytes(blocks * block + 100, 9);
    dir.Write("f.bin", bytes);
    // The register of one block alone, started from 0 rather than carried over from the block
    // before. For index 12, the last, `size` is 49252 - 49152 = 100.
    auto regOf = [&](size_t index) {
        const size_t size = std::min(block, bytes.size() - index * block);
        return Crc32UpdateTable(0, reinterpret_cast<const uint8_t*>(bytes.data()) + index * block, size);
    };
    for (size_t taken = 0; taken <= 5; ++taken) {
        SCOPED_TRACE(taken);
        IoError error;
        std::unique_ptr<OpenFile> file =
            Fs().Open(dir / "f.bin", Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
        ASSERT_TRUE(file) << error.text;
        std::string buffer(block, '\0');
        std::vector<uint32_t> regs;
        std::vector<size_t> sizes;
        {
            // The scope ends the reader before the loop below uses the same file and buffer.
            PairedReader paired(*file, block, reinterpret_cast<uint8_t*>(buffer.data()), Crc32UpdateTable);
            for (size_t i = 0; i < taken; ++i) {
                const PairedReader::Block next = paired.Next();
                regs.push_back(next.reg);
                sizes.push_back(*next.size);
            }
            for (const PairedReader::Block& rest : paired.Finish()) {
                regs.push_back(rest.reg);
                sizes.push_back(*rest.size);
            }
        }
        // There is no seek here: the file position must already stand just behind the last block
        // handed back, or blocks would be missing or doubled.
        for (;;) {
            const std::optional<size_t> got = file->Read(buffer.data(), block, &error);
            ASSERT_TRUE(got);
            if (*got == 0) break;
            regs.push_back(Crc32UpdateTable(0, reinterpret_cast<const uint8_t*>(buffer.data()), *got));
            sizes.push_back(*got);
        }
        // Twelve full blocks and the one of 100 bytes. Stops the test on a mismatch, because the
        // loop below indexes by this count.
        ASSERT_EQ(blocks + 1, regs.size());
        for (size_t i = 0; i < regs.size(); ++i) {
            EXPECT_EQ(regOf(i), regs[i]) << "block " << i;
            EXPECT_EQ(std::min(block, bytes.size() - i * block), sizes[i]) << "block " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothVariants, PairedReadTest,
                         ::testing::Values(CrcVariant::Wide, CrcVariant::Halves));

}  // namespace
}  // namespace tarnel
