// A listed file changed while its check waits at an earlier entry is judged as it is when the
// check reaches it: deleted, truncated, replaced, repaired or swapped for a folder after the
// folder was listed, after a helper read it ahead, or after the known-good record vouched for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support/forwarding_file_system.h"
#include "verify/check_bench.h"
#include "verify/test_files.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::Names;

constexpr FileTime kListedTime = 0x01D9000000000000ull;
#ifdef _WIN32
constexpr bool kStampsChangeTime = false;
#else
constexpr bool kStampsChangeTime = true;
#endif
const std::string kGood = "original";  // the bytes the entry lists
const std::string kDamaged = "originaX";
const char* const kBadName = "target.bin_BAD_OR_INCOMPLETE";
const char* const kMissingName = "target.bin_MISSING";

// Counts the reads the helpers finished (their handles closed), per path.
class HelperReads : public test::ForwardingFileSystem {
public:
    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        std::unique_ptr<OpenFile> file = Inner().Open(path, access, share, disposition, error);
        if (!file || std::this_thread::get_id() == checker_) return file;
        return std::make_unique<Counted>(std::move(file), [this, path] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++closed_[path];
            changed_.notify_all();
        });
    }

    // Waits until a helper has finished reading `path`; false after ten seconds.
    bool AwaitRead(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return closed_[path] > 0; });
    }

private:
    class Counted final : public OpenFile {
    public:
        Counted(std::unique_ptr<OpenFile> inner, std::function<void()> onClose)
            : inner_(std::move(inner)), onClose_(std::move(onClose)) {}
        ~Counted() override {
            inner_.reset();
            onClose_();
        }
        std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
            return inner_->Read(buffer, size, error);
        }
        std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
            return inner_->ReadAt(offset, buffer, size, error);
        }
        bool Seek(uint64_t offset, IoError* error) override { return inner_->Seek(offset, error); }
        bool Write(const void* buffer, size_t size, IoError* error) override {
            return inner_->Write(buffer, size, error);
        }
        bool Close(IoError* error) override { return inner_->Close(error); }
        std::optional<FileStamp> Stamp(IoError* error) override { return inner_->Stamp(error); }

    private:
        std::unique_ptr<OpenFile> inner_;
        std::function<void()> onClose_;
    };

    const std::thread::id checker_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> closed_;
};

// Waits until a change made now moves a file's change time past `path`'s: the clock behind it
// ticks every few milliseconds, and a change within the tick of the last one would not show.
void AwaitChangeClockPast(const CheckBench& b, const std::string& path) {
    if (!kStampsChangeTime) return;
    const FileTime last = Fs().LookUp(path)->stamp.change;
    for (int i = 0; i < 100000; ++i) {
        b.dir.Write("tick", std::to_string(i));
        if (Fs().LookUp(b.dir / "tick")->stamp.change > last) break;
    }
    IoError ignored;
    Fs().DeleteFile(b.dir / "tick", &ignored);
}

void WriteInPlace(const std::string& path, const std::string& bytes) {
    IoError error;
    const std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Write, Share::Read, Disposition::CreateAlways, &error);
    ASSERT_TRUE(file && file->Write(bytes.data(), bytes.size(), &error) && file->Close(&error)) << error.text;
}

enum class Mode { Plain, ReadAhead, KnownGood };

struct Change {
    const char* what;
    std::string before;  // target.bin's bytes when the check begins
    std::function<void(const CheckBench&)> make;
    std::string status;  // target.bin's row
    std::string size;
    Names after;           // the folder's names, without first.bin, other.bin_BAD_OR_INCOMPLETE and set.sfv
    std::string keptName;  // a file of `after` and the bytes it holds ("": none to look at)
    std::string kept;
    // Another file of the same size and last-write time: the known-good record vouches for it by
    // its key, as the record's own rule says, so the case is left out there.
    bool sizeAndTimeKept = false;
    // Only the change time tells the file from the one read ahead, and Windows keeps none.
    bool changeTimeOnly = false;
};

std::vector<Change> Changes() {
    const auto target = [](const CheckBench& b) { return b.dir / "target.bin"; };
    const auto moveIn = [target](const CheckBench& b, const std::string& bytes) {
        b.dir.Write("copy.bin", bytes);
        test::SetLastWriteTime(b.dir / "copy.bin", kListedTime);
        IoError error;
        ASSERT_TRUE(Fs().ReplaceFile(b.dir / "copy.bin", target(b), &error)) << error.text;
    };
    return {
        {"deleted",
         kGood,
         [target](const CheckBench& b) {
             IoError error;
             ASSERT_TRUE(Fs().DeleteFile(target(b), &error)) << error.text;
         },
         kStatusMissing,
         "",
         {kMissingName},
         "",
         ""},
        {"truncated, its time kept",
         kGood,
         [target](const CheckBench& b) {
             WriteInPlace(target(b), "ori");
             test::SetLastWriteTime(target(b), kListedTime);
         },
         kStatusBad,
         "3",
         {kBadName},
         kBadName,
         "ori"},
        {"replaced by a damaged copy of its size and time",
         kGood,
         [moveIn](const CheckBench& b) { moveIn(b, kDamaged); },
         kStatusBad,
         "8",
         {kBadName},
         kBadName,
         kDamaged,
         true},
        {"repaired: a good copy of its size and time moved in",
         kDamaged,
         [moveIn](const CheckBench& b) { moveIn(b, kGood); },
         kStatusGood,
         "8",
         {"target.bin"},
         "target.bin",
         kGood},
        {"repaired in place, its size and time kept",
         kDamaged,
         [target](const CheckBench& b) {
             AwaitChangeClockPast(b, target(b));
             WriteInPlace(target(b), kGood);
             test::SetLastWriteTime(target(b), kListedTime);
         },
         kStatusGood,
         "8",
         {"target.bin"},
         "target.bin",
         kGood,
         false,
         true},
        {"swapped for a folder",
         kGood,
         [target](const CheckBench& b) {
             IoError error;
             ASSERT_TRUE(Fs().DeleteFile(target(b), &error)) << error.text;
             b.dir.MakeFolder("target.bin");
         },
         kStatusMissing,
         "",
         {"target.bin", kMissingName},
         "",
         ""},
        {"renamed as damaged by another run",
         kGood,
         [target](const CheckBench& b) {
             IoError error;
             ASSERT_TRUE(Fs().RenameFile(target(b), b.dir / kBadName, &error)) << error.text;
         },
         kStatusMissing,
         "",
         {kBadName, kMissingName},
         kBadName,
         kGood},
    };
}

// The set: a first entry at which the check is paused and the file changed, then the file. A
// marker of another file is there from the start, so the folder is known to hold markers.
class ChangedFileTest : public ::testing::TestWithParam<Mode> {};

TEST_P(ChangedFileTest, IsJudgedAsItIsWhenTheCheckReachesIt) {
    const Mode mode = GetParam();
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.what);
        if (mode == Mode::KnownGood && change.sizeAndTimeKept) continue;
        if (mode == Mode::ReadAhead && change.changeTimeOnly && !kStampsChangeTime) continue;
        CheckBench b;
        b.options.RenameBadRars1 = true;
        b.options.MakeDummyofBadRars1 = true;
        b.ctx.runOptions.skipKnownGood = mode == Mode::KnownGood;
        if (mode == Mode::ReadAhead) {
            // Helpers on both builds, though the Windows build keeps none of its own: its stamps
            // are tested too.
            b.ctx.runOptions.readAhead = SlowStart::Begin::AtOnce;
            b.ctx.runOptions.readAheadThreads = 4;
        }
        b.dir.Write("other.bin_BAD_OR_INCOMPLETE", "");
        b.dir.Write("target.bin", change.before);
        test::SetLastWriteTime(b.dir / "target.bin", kListedTime);
        b.WriteSfv({b.GoodEntry("first.bin", "1"), test::EntryLine("target.bin", kGood)});
        // A record vouches only for a file found good.
        if (mode == Mode::KnownGood && change.before == kGood)
            b.WriteRecord({b.KeyOf("target.bin", test::ChecksumOf(kGood))});
        HelperReads fs;
        bool readAhead = true;
        std::thread changer;
        b.host.onFileRow = [&](const FileRow&) {
            if (b.host.fileRows.size() != 1) return;
            if (mode == Mode::ReadAhead) readAhead = fs.AwaitRead(b.dir / "target.bin");
            b.run.SetPause(true);
            changer = std::thread([&] {
                change.make(b);
                b.run.SetPause(false);
            });
        };
        {
            ScopedFileSystem installed(fs);
            b.Check();
        }
        changer.join();
        ASSERT_TRUE(readAhead) << "no helper read the file before the change";
        const uint32_t colour = change.status == kStatusGood  ? test::kGoodColour
                                : change.status == kStatusBad ? test::kBadColour
                                                              : test::kMissingColour;
        EXPECT_EQ(b.host.fileRows.at(1), b.Row("target.bin", change.status, change.size, colour));
        Names expected = change.after;
        expected.insert(expected.end(), {"first.bin", "other.bin_BAD_OR_INCOMPLETE", "set.sfv"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::FolderNames(b.dir.path()), expected);
        if (!change.keptName.empty()) {
            EXPECT_EQ(test::ReadAll(b.dir / change.keptName), change.kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ChangedFileTest,
                         ::testing::Values(Mode::Plain, Mode::ReadAhead, Mode::KnownGood),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             switch (info.param) {
                                 case Mode::Plain:
                                     return std::string("Plain");
                                 case Mode::ReadAhead:
                                     return std::string("ReadAhead");
                                 case Mode::KnownGood:
                                     return std::string("KnownGood");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace tarnel
