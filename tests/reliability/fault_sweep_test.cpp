// Every file operation of a check, a creation run and a settings save made to fail in turn: the
// n-th open, read, write, lookup, delete, rename or folder creation, for every n the clean run
// reaches. Whatever fails, the run ends with its rows or its error, a fault never makes a bad
// or missing file good, no file is changed that should not be, and the record, SFV file or
// settings file on disk is an old or a new one, never a mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/creation_start.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "create/creation_run.h"
#include "create/recording_ui.h"
#include "create/sfv_text.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "reliability/tiny_disk.h"
#endif
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/check_bench.h"
#include "verify/entry_text.h"
#include "verify/faulty_file_system.h"
#include "verify/marker_files.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FaultyFileSystem;
using test::FsOp;
using test::TempDir;
using Files = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

constexpr FsOp kOps[] = {FsOp::Open, FsOp::Read,   FsOp::Write,  FsOp::Attributes, FsOp::Find,
                         FsOp::List, FsOp::Delete, FsOp::Rename, FsOp::Replace,    FsOp::CreateFolder};

const char* OpName(FsOp op) {
    static const char* const names[] = {"open", "read",   "write",  "attributes", "find",
                                        "list", "delete", "rename", "replace",    "create-folder"};
    return names[static_cast<int>(op)];
}

// How often a clean run makes each kind of call.
std::map<FsOp, int> CallCounts(const FaultyFileSystem& fs) {
    std::map<FsOp, int> counts;
    for (const auto& call : fs.calls()) ++counts[call.op];
    return counts;
}

// The files under `folder` and their contents ("sub\name"), sub-folders included.
Files Snapshot(const std::string& folder, const std::string& prefix = "") {
    Files files;
    std::vector<DirEntry> entries;
    PlatformFileSystem().ListFolder(folder, &entries);
    for (const DirEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.attributes & kAttrDirectory) {
            files.merge(Snapshot(folder + entry.name + "\\", prefix + entry.name + "\\"));
        } else if (entry.attributes & kAttrDevice) {
            files[prefix + entry.name] = "<not a file>";  // never read: a pipe could block
        } else {
            files[prefix + entry.name] = test::ReadAll(folder + entry.name);
        }
    }
    return files;
}

// Runs `run` once without faults, then once for every n-th call of every kind, each time on a
// fresh set made by `make`, and hands each faulted run's outcome to `check`.
template <typename Make, typename Run, typename Check>
int Sweep(Make make, Run run, Check check) {
    std::map<FsOp, int> counts;
    {
        auto bench = make();
        FaultyFileSystem fs;
        ScopedFileSystem installed(fs);
        run(*bench);
        counts = CallCounts(fs);
    }
    int faults = 0;
    for (const FsOp op : kOps) {
        for (int n = 1; n <= counts[op]; ++n) {
            SCOPED_TRACE(std::string(OpName(op)) + " #" + std::to_string(n));
            auto bench = make();
            FaultyFileSystem fs;
            fs.Fail(op, "", n);
            {
                ScopedFileSystem installed(fs);
                run(*bench);
            }
            check(*bench);
            ++faults;
        }
    }
    return faults;
}

Names Lines(const std::string& text) {
    Names lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// ---- A check with every option on --------------------------------------------------------------

// A set of a good file, a file known good from an earlier check, a bad one and a missing one,
// with a stale marker beside the good one; renaming, markers and the record all on. On POSIX
// also a named pipe, and a folder link leading out of the set to a bad file, a file with a stale
// marker and the place of a missing one.
struct CheckSet : CheckBench {
    CheckSet() {
        ctx.runOptions.skipKnownGood = true;
        options.RenameBadRars1 = true;
        options.MakeDummyofBadRars1 = true;
        std::vector<std::string> lines = {GoodEntry("good.bin", test::RandomBytes(150000, 1)),
                                          GoodEntry("known.bin", "known"), BadEntry("bad.bin", "damaged"),
                                          MissingEntry("gone.bin")};
#ifndef _WIN32
        elsewhere.Write("far.bin", "far");
        elsewhere.Write("kept.bin", "kept");
        elsewhere.Write("kept.bin_BAD_OR_INCOMPLETE", "");
        std::string pipe = dir.path().substr(2) + "pipe.bin";  // "Z:\\tmp\\..." on drive Z: is "/tmp/..."
        std::replace(pipe.begin(), pipe.end(), '\\', '/');
        if (test::MakeSymbolicLink(dir / "lnk", elsewhere.path()) && mkfifo(pipe.c_str(), 0644) == 0) {
            lines.insert(lines.end(), {"lnk\\far.bin 00000001", test::EntryLine("lnk\\kept.bin", "kept"),
                                       MissingEntry("lnk\\gone.bin"), "pipe.bin 00000000"});
        }
#endif
        WriteSfv(lines);
        dir.Write("good.bin_BAD_OR_INCOMPLETE", "");
        outsideBefore = Snapshot(elsewhere.path());
        oldRecord = RecordText({KeyOf("known.bin", test::ChecksumOf("known"))});
        WriteRecord({KeyOf("known.bin", test::ChecksumOf("known"))});
        before = Snapshot(dir.path());
    }
    TempDir elsewhere;
    std::string oldRecord;
    Files before;
    Files outsideBefore;
};

// The listed files whose contents match their entries.
bool IsGoodName(const std::string& name) {
    return name == "good.bin" || name == "known.bin" || name == "lnk\\kept.bin";
}

void ExpectCheckKeptItsPromises(const CheckSet& set) {
    ASSERT_FALSE(set.host.sfvRows.empty()) << "the check ended without a row";
    for (const FileRow& row : set.host.fileRows) {
        if (row.status == kStatusGood) {
            EXPECT_TRUE(IsGoodName(row.name)) << row.name << " is reported good";
        }
    }
    // Every file keeps its contents, a listed one perhaps under the marker's name (a file that
    // could not be read is bad and renamed); new files are only markers of listed names, empty.
    // A lookup that fails makes an existing file missing, so it may get a "_MISSING" marker.
    // Only a file whose checksum was read and found wrong is renamed: one that could not be read
    // is not proven damaged. Nothing outside the set changes, whatever the link inside leads to.
    const Files after = Snapshot(set.dir.path());
    const Names listed = {"good.bin", "known.bin", "bad.bin", "gone.bin", "pipe.bin"};
    EXPECT_EQ(Snapshot(set.elsewhere.path()), set.outsideBefore);
    for (const auto& [name, bytes] : set.before) {
        if (name == "good.bin_BAD_OR_INCOMPLETE") continue;  // a stale marker: deleted once good
        std::string now = name;
        if (!after.count(now) && name == "bad.bin") now = name + kBadSuffix;
        ASSERT_TRUE(after.count(now)) << name << " is gone";
        EXPECT_EQ(after.at(now), bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after) {
        if (set.before.count(name) || (bytes != "" && set.before.count(name.substr(0, name.find('_')))))
            continue;
        bool marker = false;
        for (const std::string& file : listed) {
            marker = marker || name == file + kBadSuffix || name == file + kMissingSuffix;
        }
        EXPECT_TRUE(marker) << name << " was created";
        EXPECT_EQ(bytes, "") << name;
    }
    // The record is the old one or a whole new one listing only good files; nothing else is in
    // the store. Never deleted here: the set is not complete.
    const Files store = Snapshot(set.StoreFolder());
    ASSERT_EQ(store.size(), 1u) << "a temporary record was left behind, or the record was deleted";
    const std::string& record = store.begin()->second;
    if (record == set.oldRecord) return;
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record.substr(record.size() - 2), "\r\n") << "the record is cut short";
    const Names lines = Lines(record);
    EXPECT_EQ(lines.front(), "SFV:" + set.SfvPath()) << "the record names another SFV file";
    for (auto key = lines.begin() + 1; key != lines.end(); ++key) {
        const size_t end = key->find("$>");
        const std::string name = end == std::string::npos ? "" : key->substr(end + 2);
        EXPECT_TRUE(IsGoodName(name)) << "a key of a file that is not good: " << *key;
    }
}

// Once with reading ahead from the first entry (on POSIX helpers then look up and read the files,
// the ones behind the link and the pipe among them, while the check goes on), once as a check of a
// few cached files runs, without it.
TEST(CheckFaultSweep, EveryFailingFileOperationLeavesTheResultsTrueAndTheFilesWhole) {
    for (const SlowStart::Begin begin : {SlowStart::Begin::WhenSlow, SlowStart::Begin::AtOnce}) {
        const bool ahead = begin == SlowStart::Begin::AtOnce;
        SCOPED_TRACE(ahead ? "reading ahead" : "no reading ahead");
        const auto make = [begin] {
            auto set = std::make_unique<CheckSet>();
            set->ctx.runOptions.readAhead = begin;
            return set;
        };
        const int faults = Sweep(
            make, [](CheckSet& set) { set.Check(); }, ExpectCheckKeptItsPromises);
        std::printf("[ figures  ] check%s: %d faulted runs\n", ahead ? " reading ahead" : "", faults);
        EXPECT_GE(faults, 30);
    }
}

// ---- A creation run over two folders ----------------------------------------------------------

struct CreationSet {
    CreationSet() {
        root.Write("a.rar", "a.rar");
        root.Write("notes.txt", "left out by type");
        root.Write("sub\\c.zip", "c.zip");
        root.Write("sub\\d.bin", test::RandomBytes(140000, 2));
        before = Snapshot(root.path());
        ui.answers = {true};  // subfolders too
    }
    void Run() {
        CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", root.path()}, program / "Dovel.dat", true));
        outcome = run.FormActivate();
        created = run.State().createdFiles;
        for (const UnreadFile& file : run.State().unreadFiles) unread.insert(file.Path());
    }

    TempDir program;
    TempDir root;
    test::RecordingUi ui;
    Files before;
    CreationOutcome outcome = CreationOutcome::EndedAtOnce;
    Names created;
    std::set<std::string> unread;
};

void ExpectCreationKeptItsPromises(const CreationSet& set) {
    ASSERT_TRUE(set.outcome == CreationOutcome::Done || set.outcome == CreationOutcome::Failed);
    if (set.outcome == CreationOutcome::Failed) {
        EXPECT_FALSE(set.ui.errors.empty()) << "failed silently";
    }
    const Files after = Snapshot(set.root.path());
    for (const auto& [name, bytes] : set.before) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_EQ(after.at(name), bytes) << name << " changed";
    }
    // Every SFV file on disk was reported created and lists exactly the files of its folder that
    // were not reported unread, with their true checksums.
    Names onDisk;
    for (const auto& [name, bytes] : after) {
        if (set.before.count(name)) continue;
        ASSERT_TRUE(name == "a.sfv" || name == "sub\\c.sfv") << name << " was created";
        onDisk.push_back(set.root / name);
        const std::string folder = FolderOf(set.root / name);
        Names expected;
        for (const auto& [file, contents] : set.before) {
            if (FolderOf(set.root / file) != folder || file.find(".txt") != std::string::npos) continue;
            if (set.unread.count(set.root / file)) continue;
            expected.push_back(EntryLine(LastElement(file), Crc32Of(contents.data(), contents.size())));
        }
        EntryList entries;
        ParseSfvText(bytes, entries);
        EXPECT_EQ(test::LinesOf(entries), expected) << name;
    }
    Names created = set.created;
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, onDisk);
}

TEST(CreationFaultSweep, EveryFailingFileOperationLeavesOnlyWholeTrueSfvFiles) {
    const int faults = Sweep([] { return std::make_unique<CreationSet>(); },
                             [](CreationSet& set) { set.Run(); }, ExpectCreationKeptItsPromises);
    std::printf("[ figures  ] creation: %d faulted runs\n", faults);
    EXPECT_GE(faults, 20);
}

// ---- A settings save -------------------------------------------------------------------------

struct SettingsSet {
    SettingsSet() {
        dir.Write("Dovel.dat", kOld);
        settings.RenameBadRars1 = true;
        settings.ExcludeTypes = "#?.BAK";
    }
    void Run() { saved = SaveSettings(path, settings, {}, &message); }

    static constexpr const char* kOld = "; mine\r\n[System]\r\nRenameRAR=0\r\n[Unknown]\r\nz=9\r\n";
    TempDir dir;
    std::string path = dir / "Dovel.dat";
    Settings settings;
    bool saved = false;
    std::string message;
};

TEST(SettingsFaultSweep, TheFileIsTheOldOrTheNewOneNeverAMix) {
    SettingsSet clean;
    clean.Run();
    ASSERT_TRUE(clean.saved);
    const std::string fresh = test::ReadAll(clean.path);
    ASSERT_NE(fresh, SettingsSet::kOld);
    const int faults =
        Sweep([] { return std::make_unique<SettingsSet>(); }, [](SettingsSet& set) { set.Run(); },
              [&fresh](SettingsSet& set) {
                  const Files files = Snapshot(set.dir.path());
                  ASSERT_EQ(files.size(), 1u) << "a temporary file was left behind";
                  const std::string& text = files.at("Dovel.dat");
                  EXPECT_EQ(text, set.saved ? fresh : std::string(SettingsSet::kOld));
                  if (!set.saved) {
                      EXPECT_EQ(set.message, "不能写入 " + set.path);
                  }
              });
    std::printf("[ figures  ] settings: %d faulted saves\n", faults);
    EXPECT_GE(faults, 4);
}

#ifndef _WIN32
// A full disk, for real: the save fails with the message and the old file stays as it was.
TEST(SettingsFullDiskTest, ASaveThatDoesNotFitKeepsTheOldFile) {
    test::TinyDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << test::TinyDisk::SkipMessage();
    const std::string path = disk / "Dovel.dat";
    IniFile old;
    old.Parse(SettingsSet::kOld);
    ASSERT_TRUE(old.Save(path));
    disk.Fill();
    Settings settings;
    settings.ExcludeTypes = std::string(3000, 'x');
    std::string message;
    EXPECT_FALSE(SaveSettings(path, settings, {}, &message));
    EXPECT_EQ(message, "不能写入 " + path);
    EXPECT_EQ(test::ReadAll(path), SettingsSet::kOld);
    const Files files = Snapshot(disk.path());
    EXPECT_EQ(files.size(), 2u) << "a temporary file was left behind";

    // With room again the same save goes through.
    ASSERT_TRUE(PlatformFileSystem().DeleteFile(disk / "filler", nullptr));
    EXPECT_TRUE(SaveSettings(path, settings, {}, &message));
    IniFile saved;
    ASSERT_TRUE(saved.Load(path));
    EXPECT_EQ(saved.ReadString("Create", "ExcludeTypes", ""), std::string(2047, 'x'));
    EXPECT_EQ(saved.ReadInteger("Unknown", "z", 0), 9);
}
#endif

}  // namespace
}  // namespace tarnel
