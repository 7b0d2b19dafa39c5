// Long files are read ahead and checksummed on two threads; what the caller sees must not change.
#include "core/parallel_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

uint32_t ReferenceCrc(const std::string& bytes, size_t length) {
    return ~Crc32UpdateTable(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(bytes.data()), length);
}

size_t BlockOf(CrcVariant variant) { return variant == CrcVariant::Blocks65536 ? 65536 : 65535; }

class ParallelReadTest : public ::testing::TestWithParam<CrcVariant> {
protected:
    TempDir dir;
    RunState run;
};

TEST_P(ParallelReadTest, LongFilesGiveTheSameChecksumReadsAndCounts) {
    const size_t block = BlockOf(GetParam());
    // Around the points where the second thread may start (after 16 blocks, when 128 more are to
    // come), a remainder.
    for (const size_t size : {16 * block, 17 * block, 143 * block + 1, 144 * block, 300 * block + 777}) {
        SCOPED_TRACE(size);
        const std::string bytes = test::RandomBytes(size, static_cast<uint32_t>(size));
        dir.Write("long.bin", bytes);
        run.BytesDone = 0;
        int hookRuns = 0;
        test::FaultyFileSystem watched;
        FileCrcResult result;
        {
            ScopedFileSystem installed(watched);
            result = FileCrc32(dir / "long.bin", Progress::BytesDone, GetParam(), run, [&] { ++hookRuns; });
        }
        EXPECT_EQ(CrcOutcome::Complete, result.outcome);
        EXPECT_EQ(ReferenceCrc(bytes, size), result.value);
        const int reads = static_cast<int>(size / block) + (size % block ? 1 : 0) + 1;
        EXPECT_EQ(reads, result.reads);
        EXPECT_EQ(reads, hookRuns);
        EXPECT_EQ(size, run.BytesDone.load());
        // Reading ahead (positioned reads) starts after 16 blocks when 128 more are to come; the
        // Windows build always reads on one thread.
        const auto calls = watched.CallsOn("long.bin");
        const bool readAhead =
            std::any_of(calls.begin(), calls.end(),
                        [](const test::FaultyFileSystem::Call& c) { return c.op == test::FsOp::ReadAt; });
#if defined(_WIN32)
        EXPECT_FALSE(readAhead);
#else
        EXPECT_EQ(size >= 144 * block, readAhead);
#endif
    }
}

TEST_P(ParallelReadTest, HaltOnEitherThreadsBlockEndsAfterThatBlock) {
    const size_t block = BlockOf(GetParam());
    const std::string bytes = test::RandomBytes(300 * block, 5);
    dir.Write("long.bin", bytes);
    for (const int haltAt : {20, 21}) {
        SCOPED_TRACE(haltAt);
        run.HaltFlag = false;
        run.BytesDone = 0;
        int hookRuns = 0;
        const FileCrcResult result = FileCrc32(dir / "long.bin", Progress::BytesDone, GetParam(), run, [&] {
            if (++hookRuns == haltAt) run.HaltFlag = true;
        });
        EXPECT_EQ(CrcOutcome::Halted, result.outcome);
        EXPECT_EQ(haltAt, result.reads);
        EXPECT_EQ(ReferenceCrc(bytes, haltAt * block), result.value);
        EXPECT_EQ(haltAt * block, run.BytesDone.load());
    }
}

// A bad spot fails every read over it, whichever thread reads there first: the block before it
// is the last one counted and the error is reported at that block's read.
TEST_P(ParallelReadTest, ReadErrorAheadIsMetAtItsBlock) {
    const size_t block = BlockOf(GetParam());
    dir.Write("long.bin", test::RandomBytes(200 * block, 6));
    // Right after reading ahead starts, a few blocks in, and past the first review.
    for (const size_t badBlock : {16, 21, 150}) {
        SCOPED_TRACE(badBlock);
        test::FaultyFileSystem faulty;
        faulty.FailReadsOver("long.bin", badBlock * block + 17);
        ScopedFileSystem installed(faulty);
        run.BytesDone = 0;
        const FileCrcResult result = FileCrc32(dir / "long.bin", Progress::BytesDone, GetParam(), run);
        EXPECT_EQ(CrcOutcome::ReadError, result.outcome);
        EXPECT_EQ("injected bad spot", result.errorText);
        EXPECT_EQ(static_cast<int>(badBlock) + 1, result.reads);
        EXPECT_EQ(badBlock * block, run.BytesDone.load());
    }
}

TEST_P(ParallelReadTest, PauseInTheMiddleResumesToTheRightChecksum) {
    const size_t block = BlockOf(GetParam());
    const std::string bytes = test::RandomBytes(200 * block + 3, 7);
    dir.Write("long.bin", bytes);
    std::thread resumer;
    int hookRuns = 0;
    const FileCrcResult result = FileCrc32(dir / "long.bin", Progress::NotCounted, GetParam(), run, [&] {
        if (++hookRuns != 25) return;
        run.SetPause(true);
        resumer = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            run.SetPause(false);
        });
    });
    resumer.join();
    EXPECT_EQ(CrcOutcome::Complete, result.outcome);
    EXPECT_EQ(ReferenceCrc(bytes, bytes.size()), result.value);
}

// While the run is paused no thread reads the file: once the pause is set (here at a block
// boundary of the caller, with the helper reading ahead), at most the read the helper had already
// begun comes; none in the rest of the pause, and the file is read to the right checksum after it.
TEST_P(ParallelReadTest, NothingIsReadWhilePaused) {
    const size_t block = BlockOf(GetParam());
    const std::string bytes = test::RandomBytes(600 * block, 8);
    dir.Write("long.bin", bytes);
    std::atomic<int> reads{0};
    test::FaultyFileSystem counting;
    counting.BeforeRead("long.bin", [&](uint64_t) {
        ++reads;
        return false;
    });
    ScopedFileSystem installed(counting);
    std::thread resumer;
    int readsAtPause = 0;
    int readsDuringPause = 0;
    int hookRuns = 0;
    const FileCrcResult result = FileCrc32(dir / "long.bin", Progress::NotCounted, GetParam(), run, [&] {
        if (++hookRuns != 40) return;
        run.SetPause(true);
        readsAtPause = reads;
        resumer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            readsDuringPause = reads - readsAtPause;
            run.SetPause(false);
        });
    });
    resumer.join();
    EXPECT_LE(readsDuringPause, 1);
    EXPECT_EQ(CrcOutcome::Complete, result.outcome);
    EXPECT_EQ(ReferenceCrc(bytes, bytes.size()), result.value);
}

// The reader hands out the full blocks from its start in order and stops at the first one that
// is not full; wherever the caller stops taking, its own reads from NextOffset give the rest.
TEST(ParallelReaderTest, FullBlocksInOrderThenTheCallersOwnReads) {
    TempDir dir;
    const RunState run;
    const size_t block = 4096;
    const size_t blocks = 3 * ParallelReader::kWindow;  // the window's slots are reused
    const std::string bytes = test::RandomBytes(blocks * block + 100, 9);
    dir.Write("f.bin", bytes);
    const auto regOf = [&](size_t offset) {
        const size_t size = std::min(block, bytes.size() - offset);
        return Crc32UpdateTable(0, reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size);
    };
    struct Case {
        uint64_t start;
        size_t taken;  // blocks taken before the reader is dropped; all of them when larger
    };
    for (const Case c :
         {Case{0, 0}, Case{0, 5}, Case{3 * block, 100}, Case{0, 1000}, Case{bytes.size(), 1000}}) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << ", taken " << c.taken);
        IoError error;
        std::unique_ptr<OpenFile> file =
            Fs().Open(dir / "f.bin", Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
        ASSERT_TRUE(file) << error.text;
        std::string buffer(block, '\0');
        std::vector<uint32_t> regs;
        uint64_t resumeAt = 0;
        {
            ParallelReader reader(*file, c.start, block, reinterpret_cast<uint8_t*>(buffer.data()),
                                  Crc32UpdateTable, run);
            for (size_t i = 0; i < c.taken; ++i) {
                const std::optional<uint32_t> reg = reader.Next();
                if (!reg) {
                    EXPECT_FALSE(reader.Next());  // and so it stays
                    break;
                }
                regs.push_back(*reg);
            }
            resumeAt = reader.NextOffset();
        }
        EXPECT_EQ(c.start + regs.size() * block, resumeAt);
        ASSERT_TRUE(file->Seek(resumeAt, &error)) << error.text;
        for (;;) {
            const std::optional<size_t> got = file->Read(buffer.data(), block, &error);
            ASSERT_TRUE(got) << error.text;
            if (*got == 0) break;
            regs.push_back(Crc32UpdateTable(0, reinterpret_cast<const uint8_t*>(buffer.data()), *got));
        }
        const size_t expected = (bytes.size() - c.start + block - 1) / block;
        ASSERT_EQ(expected, regs.size());
        for (size_t i = 0; i < regs.size(); ++i)
            EXPECT_EQ(regOf(c.start + i * block), regs[i]) << "block " << i;
        if (c.taken == 1000) {  // every full block came from the reader
            EXPECT_EQ(c.start + (expected > 0 ? expected - 1 : 0) * block, resumeAt);
        }
    }
}

// A helper that loses its processor in the middle of a read holds up nothing: the caller reads
// ahead, then takes the held block back and reads it itself. Here the helper's first read stalls
// until the caller has got well past that block, which without the take-back never happens;
// whatever the late read then gives (here also a failure) changes nothing. A caller that hangs aborts
// the test after a minute rather than holding it up for ever.
TEST(ParallelReaderTest, ABlockTheHelperHoldsIsTakenBack) {
    TempDir dir;
    const RunState run;
    const size_t block = 4096;
    const size_t blocks = 3 * ParallelReader::kWindow;
    const std::string bytes = test::RandomBytes(blocks * block, 4);
    dir.Write("f.bin", bytes);
    struct Case {
        bool lateReadFails;
        size_t blocksPast;  // how far the caller gets past the held block before the read goes on
    };
    for (const Case c : {Case{false, blocks}, Case{true, 50}}) {
        SCOPED_TRACE(c.lateReadFails ? "the late read fails" : "the late read succeeds");
        std::atomic<size_t> taken{0};
        std::atomic<bool> stalled{false};
        std::atomic<bool> releasedByProgress{false};
        std::thread::id caller;
        test::FaultyFileSystem faulty;
        faulty.BeforeRead("f.bin", [&](uint64_t offset) {
            if (std::this_thread::get_id() == caller) {
                // The caller waits for the helper's first read: on a busy machine it could read
                // the whole file before the helper gets its processor.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!stalled && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
                return false;
            }
            if (stalled.exchange(true)) return false;
            const size_t releaseAt =
                std::min(blocks - 10, static_cast<size_t>(offset / block) + c.blocksPast);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (taken < releaseAt && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            releasedByProgress = taken >= releaseAt;
            return c.lateReadFails;
        });
        ScopedFileSystem installed(faulty);
        IoError error;
        std::unique_ptr<OpenFile> file =
            Fs().Open(dir / "f.bin", Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
        ASSERT_TRUE(file) << error.text;
        std::string buffer(block, '\0');
        uint32_t reg = 0xFFFFFFFFu;
        std::atomic<bool> done{false};
        std::thread consumer([&] {
            caller = std::this_thread::get_id();
            ParallelReader reader(*file, 0, block, reinterpret_cast<uint8_t*>(buffer.data()),
                                  Crc32UpdateTable, run);
            const uint32_t shift = Crc32ShiftFactor(block);
            while (const std::optional<uint32_t> next = reader.Next()) {
                reg = Crc32ShiftBy(reg, shift) ^ *next;
                ++taken;
            }
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!done) {
            std::fprintf(stderr, "the caller hangs after %zu blocks\n", taken.load());
            std::abort();
        }
        consumer.join();
        EXPECT_TRUE(stalled);
        EXPECT_TRUE(releasedByProgress);
        EXPECT_EQ(blocks, taken.load());
        EXPECT_EQ(ReferenceCrc(bytes, bytes.size()), ~reg);
    }
}

INSTANTIATE_TEST_SUITE_P(BothVariants, ParallelReadTest,
                         ::testing::Values(CrcVariant::Blocks65536, CrcVariant::Blocks65535));

}  // namespace
}  // namespace tarnel
