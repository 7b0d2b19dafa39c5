#include "verify/verifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "verify/check_bench.h"
#include "verify/check_worker.h"
#include "verify/faulty_file_system.h"
#include "verify/test_files.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tarnel {
namespace {

using test::CheckBench;
using test::EntryLine;
using test::FaultyFileSystem;
using test::FileRows;
using test::FolderNames;
using test::FsOp;
using test::kBadColour;
using test::kGoodColour;
using test::kMissingColour;
using test::Names;
using test::SfvRows;
using test::TempDir;
using Calls = std::vector<std::string>;
using Sounds = std::vector<SoundEvent>;

const char* const kUserGaveUp = "用户放弃..";
const char* const kSkippingSfv = "正在跳过 Sfv 文档..";
const char* const kQueueCleared = "队列已清除..";

class VerifierTest : public ::testing::Test, public CheckBench {};

TEST_F(VerifierTest, GoodBadAndMissingFileGiveTheirRowsThenSeparatorAndCounts) {
    WriteSfv({GoodEntry("good.bin", std::string(1500, 'g')), BadEntry("bad.bin", std::string(20, 'b')),
              MissingEntry("gone.bin")});
    run.BytesDone = 99;
    run.BytesTotal = 99;
    Check();
    EXPECT_EQ(host.fileRows, (FileRows{Row("good.bin", kStatusGood, "1.500", kGoodColour),
                                       Row("bad.bin", kStatusBad, "20", kBadColour),
                                       Row("gone.bin", kStatusMissing, "", kMissingColour), Separator()}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(3, 1, 1, 1)});
    EXPECT_EQ(host.calls,
              (Calls{"busy", "started", "file", "file", "file", "file", "sfv", "idle", "finished"}));
    EXPECT_EQ(run.LastCheckedSfv(), SfvPath());
    EXPECT_EQ(run.BytesTotal, 1520u);
    EXPECT_EQ(run.BytesDone, 1520u);
    // With both options off nothing appears beside the files and the bad file stays.
    EXPECT_EQ(FolderNames(dir.path()), (Names{"bad.bin", "good.bin", "set.sfv"}));
}

TEST(VerifierSoundTest, BadAndMissingSoundsOnlyWhenSoundsAreOn) {
    for (const bool on : {false, true}) {
        CheckBench b;
        b.WriteSfv(
            {b.BadEntry("bad.bin", "b"), b.GoodEntry("good.bin", "g"), CheckBench::MissingEntry("gone.bin")});
        b.ctx.runOptions.sounds = on;
        b.Check();
        EXPECT_EQ(b.host.sounds, on ? (Sounds{SoundEvent::Bad, SoundEvent::Missing}) : Sounds{}) << on;
    }
}

TEST_F(VerifierTest, ChecksumFieldAloneDecides) {
    // Contents whose checksum has a letter in it, so that the lower-case case means something.
    std::string bytes = "payload";
    while (AsciiLower(test::ChecksumOf(bytes)) == test::ChecksumOf(bytes)) bytes += "+";
    const std::string crc = test::ChecksumOf(bytes);
    const std::string wrong = test::WrongChecksumOf(bytes);
    struct Case {
        std::string name, field, status;
    };
    const Case cases[] = {
        {"upper.bin", crc, kStatusGood},
        {"lower.bin", AsciiLower(crc), kStatusGood},
        {crc + ".bin", wrong, kStatusBad},  // the name holds the file's own checksum
        {"x " + crc, wrong, kStatusBad},    // so does this one, after a space
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        dir.Write(c.name, bytes);
        lines.push_back(c.name + " " + c.field);
    }
    WriteSfv(lines);
    Check();
    ASSERT_EQ(host.fileRows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(host.fileRows[i].name, cases[i].name);
        EXPECT_EQ(host.fileRows[i].status, cases[i].status) << cases[i].name;
    }
}

TEST(VerifierMissingTest, EntriesThatNameNoFileAreMissing) {
    struct Case {
        const char* what;
        std::string line, name;
    };
    const Case cases[] = {
        {"eight digits alone: empty name", "1A2B3C4D", ""},
        {"a folder", "sub 1A2B3C4D", "sub"},
        {"a wildcard name", "?.bin 1A2B3C4D", "?.bin"},
        {"a wildcard name", "*.bin 1A2B3C4D", "*.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckBench b;
        b.dir.Write("a.bin", "present");
        b.dir.MakeFolder("sub");
        b.WriteSfv({c.line});
        b.Check();
        EXPECT_EQ(b.host.fileRows,
                  (FileRows{b.Row(c.name, kStatusMissing, "", kMissingColour), b.Separator()}));
        EXPECT_EQ(b.host.sfvRows, SfvRows{b.Counts(1, 0, 0, 1)});
        EXPECT_EQ(b.run.BytesTotal, 0u);
    }
}

TEST_F(VerifierTest, MarkersComeAndGoWithTheFiles) {
    options.MakeDummyofBadRars1 = true;
    WriteSfv({GoodEntry("good.bin", "good"), test::EntryLine("bad.bin", "intact"),
              test::EntryLine("gone.bin", "x")});
    dir.Write("bad.bin", "damaged");
    Check();
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusBad, kStatusMissing, ""}));
    EXPECT_EQ(FolderNames(dir.path()),
              (Names{"bad.bin", "bad.bin_BAD_OR_INCOMPLETE", "gone.bin_MISSING", "good.bin", "set.sfv"}));
    EXPECT_EQ(test::ReadAll(dir / "bad.bin_BAD_OR_INCOMPLETE"), "");
    EXPECT_EQ(test::ReadAll(dir / "gone.bin_MISSING"), "");
    EXPECT_EQ(test::ReadAll(dir / "bad.bin"), "damaged");

    // A good copy replaces the damaged file; the missing file turns up, damaged.
    dir.Write("bad.bin", "intact");
    dir.Write("gone.bin", "damaged");
    host = test::RecordingHost();
    Check();
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusGood, kStatusBad, ""}));
    EXPECT_EQ(FolderNames(dir.path()),
              (Names{"bad.bin", "gone.bin", "gone.bin_BAD_OR_INCOMPLETE", "good.bin", "set.sfv"}));
}

TEST(VerifierBadFileTest, RenameAndMarkerNeverLoseContents) {
    struct Case {
        const char* what;
        bool rename, marker;
        const char* earlier;  // a file already under the marker's name, or null
        const char* atPath;   // what the listed name holds afterwards, null: nothing
        const char* atMarker;
    };
    const Case cases[] = {
        {"rename", true, false, nullptr, nullptr, "damaged"},
        {"marker", false, true, nullptr, "damaged", ""},
        {"both: the renamed file keeps its contents", true, true, nullptr, nullptr, "damaged"},
        {"rename refused by an earlier marker", true, false, "", "damaged", ""},
        {"marker leaves an earlier renamed file alone", false, true, "older copy", "damaged", "older copy"},
        {"both with an earlier renamed file", true, true, "older copy", "damaged", "older copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckBench b;
        b.WriteSfv({b.BadEntry("bad.bin", "damaged")});
        if (c.earlier) b.dir.Write("bad.bin_BAD_OR_INCOMPLETE", c.earlier);
        b.options.RenameBadRars1 = c.rename;
        b.options.MakeDummyofBadRars1 = c.marker;
        b.Check();
        EXPECT_EQ(b.host.Statuses(), (Names{kStatusBad, ""}));
        if (c.atPath) {
            EXPECT_EQ(test::ReadAll(b.dir / "bad.bin"), c.atPath);
        } else {
            EXPECT_FALSE(test::Exists(b.dir / "bad.bin"));
        }
        EXPECT_EQ(test::ReadAll(b.dir / "bad.bin_BAD_OR_INCOMPLETE"), c.atMarker);
    }
}

TEST_F(VerifierTest, RenamedBadFileIsMissingAtTheNextCheck) {
    options.RenameBadRars1 = true;
    WriteSfv({BadEntry("bad.bin", "damaged")});
    Check();
    host = test::RecordingHost();
    Check();
    EXPECT_EQ(host.fileRows, (FileRows{Row("bad.bin", kStatusMissing, "", kMissingColour), Separator()}));
}

// Snapshot of a folder: every name with its size and last-write time. ".." is left out: it is
// the folder above, which other tests running at the same time change.
std::vector<std::string> Snapshot(const std::string& folder) {
    std::vector<DirEntry> entries;
    Fs().ListFolder(folder, &entries);
    std::vector<std::string> lines;
    for (const DirEntry& e : entries) {
        if (e.name == "..") continue;
        lines.push_back(e.name + " " + std::to_string(e.size) + " " + std::to_string(e.lastWrite));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The two tests below run without reading ahead and with it from the first entry: on POSIX its
// helpers then look up (and read) the entries after the first, and must not reach those names
// either. The check waits a little at its first row, so that the helpers come to every later entry
// before it.
class UnsafeNameTest : public VerifierTest, public ::testing::WithParamInterface<SlowStart::Begin> {
protected:
    void SetUp() override {
        ctx.runOptions.readAhead = GetParam();
        host.onFileRow = [this](const FileRow&) {
            if (GetParam() == SlowStart::Begin::AtOnce && host.fileRows.size() == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
    }
};
INSTANTIATE_TEST_SUITE_P(ReadingAhead, UnsafeNameTest,
                         ::testing::Values(SlowStart::Begin::WhenSlow, SlowStart::Begin::AtOnce),
                         [](const ::testing::TestParamInfo<SlowStart::Begin>& info) {
                             return info.param == SlowStart::Begin::AtOnce ? "FromTheFirstEntry" : "WhenSlow";
                         });

TEST_P(UnsafeNameTest, EntriesLeavingTheFolderAreMissingAndNeverTouched) {
    // The SFV file sits in "set\"; every entry below would reach a real file with a wrong
    // checksum if the name were joined to the folder and used.
    dir.Write("outside.bin", "outside");
    dir.Write("set\\x.bin", "inside");  // "\x.bin" and "/x.bin" joined to the folder name this
    dir.MakeFolder("set\\sub");
    const Names names = {
        "..\\outside.bin", "../outside.bin", "sub\\..\\..\\outside.bin", "\\x.bin", "/x.bin", "Z:x.bin",
#ifdef _WIN32
        "C:x.bin",  // a drive; on POSIX a plain name (see the colon test below)
#endif
    };
    std::string sfv;
    for (const std::string& name : names) sfv += name + " 00000001\r\n";
    dir.Write("set\\set.sfv", sfv);
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    ctx.runOptions.sounds = true;
    ctx.runOptions.skipKnownGood = true;
    const auto before = std::make_pair(Snapshot(dir.path()), Snapshot(dir / "set\\"));

    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        VerifySfvFile({EntryChoice::All, dir / "set\\set.sfv"}, ctx);
    }
    FileRows expected;
    for (const std::string& name : names)
        expected.push_back({name, dir / "set\\", kStatusMissing, "", kMissingColour});
    expected.push_back(Separator());
    EXPECT_EQ(host.fileRows, expected);
    const std::string total = std::to_string(names.size());
    EXPECT_EQ(host.sfvRows, (SfvRows{{dir / "set\\set.sfv", total, "0", "0", total}}));
    EXPECT_EQ(host.sounds, Sounds(names.size(), SoundEvent::Missing));
    EXPECT_EQ(run.BytesTotal, 0u);
    EXPECT_EQ(std::make_pair(Snapshot(dir.path()), Snapshot(dir / "set\\")), before);
    EXPECT_EQ(test::ReadAll(dir / "outside.bin"), "outside");
    EXPECT_EQ(test::ReadAll(dir / "set\\x.bin"), "inside");
    // Not even looked up: no call of any kind reached a path that ends in one of the names.
    for (const FaultyFileSystem::Call& call : fs.calls()) {
        EXPECT_EQ(call.path.find("x.bin"), std::string::npos) << call.path;
        EXPECT_EQ(call.path.find("outside"), std::string::npos) << call.path;
    }
}

// The system reads a name only up to a NUL byte, so an entry holding one would reach another
// file: the one before the NUL (deleted by the marker clean-up, made as an empty marker, or the
// SFV file itself). Such an entry is missing and no call of the file layer ever sees it.
TEST_P(UnsafeNameTest, NamesHoldingANulByteAreMissingAndNeverReachTheSystem) {
    dir.Write("a.bin", "precious");
    const Names names = {std::string("a.bin\0x", 7), std::string("gone.bin\0", 9),
                         std::string("set.sfv\0", 8), std::string("a.bin\0", 6)};
    std::string sfv;
    for (const std::string& name : names) sfv += name + " 12345678\r\n";
    dir.Write("set.sfv", sfv);
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    ctx.runOptions.skipKnownGood = true;

    FaultyFileSystem fs;
    {
        ScopedFileSystem installed(fs);
        Check();
    }
    FileRows expected;
    for (const std::string& name : names) expected.push_back(Row(name, kStatusMissing, "", kMissingColour));
    expected.push_back(Separator());
    EXPECT_EQ(host.fileRows, expected);
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(4, 0, 0, 4)});
    EXPECT_EQ(FolderNames(dir.path()), (Names{"a.bin", "set.sfv"}));
    EXPECT_EQ(test::ReadAll(dir / "a.bin"), "precious");
    EXPECT_EQ(test::ReadAll(SfvPath()), sfv);
    for (const FaultyFileSystem::Call& call : fs.calls()) {
        EXPECT_EQ(call.path.find('\0'), std::string::npos) << call.path;
    }
}

#ifndef _WIN32
// On POSIX a colon is a plain character of a name (only the drive prefix "Z:" that the file layer
// maps is special): such files are checked, renamed and marked like any other.
TEST_F(VerifierTest, ColonsArePlainNameCharactersOnPosix) {
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    WriteSfv({GoodEntry("Show: Pilot.rar", "pilot"), BadEntry("C:x.bin", "damaged"),
              GoodEntry("a:b:c", "abc"), MissingEntry("x.rar:stream")});
    Check();
    EXPECT_EQ(
        host.fileRows,
        (FileRows{Row("Show: Pilot.rar", kStatusGood, "5", kGoodColour),
                  Row("C:x.bin", kStatusBad, "7", kBadColour), Row("a:b:c", kStatusGood, "3", kGoodColour),
                  Row("x.rar:stream", kStatusMissing, "", kMissingColour), Separator()}));
    EXPECT_EQ(FolderNames(dir.path()), (Names{"C:x.bin_BAD_OR_INCOMPLETE", "Show: Pilot.rar", "a:b:c",
                                              "set.sfv", "x.rar:stream_MISSING"}));
    EXPECT_EQ(run.BytesTotal, 15u);
}

// A pipe, a socket and a device (through a link to /dev/zero) are no files: each is bad with the
// reason in its row, never read, and nothing is renamed, marked or deleted around it.
TEST_F(VerifierTest, PipesSocketsAndDevicesAreBadWithAReasonAndLeftAlone) {
    const std::string native = dir.path().substr(2);
    const auto nativeOf = [&native](std::string name) {
        std::string path = native + name;
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    };
    ASSERT_EQ(mkfifo(nativeOf("pipe.bin").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", nativeOf("zero.bin").c_str()), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = nativeOf("sock.bin");
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    dir.Write("pipe.bin_MISSING", "");  // an earlier run's marker
    WriteSfv({"pipe.bin 00000000", "zero.bin 00000000", "sock.bin 00000000", GoodEntry("a.bin", "alpha")});
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    ctx.runOptions.sounds = true;
    const Names before = FolderNames(dir.path());

    Check();
    close(sock);
    const char* const why = "Not a file (a pipe, socket or device)";
    EXPECT_EQ(host.fileRows, (FileRows{Row("pipe.bin", kStatusBad, "0", kBadColour, why),
                                       Row("zero.bin", kStatusBad, "0", kBadColour, why),
                                       Row("sock.bin", kStatusBad, "0", kBadColour, why),
                                       Row("a.bin", kStatusGood, "5", kGoodColour), Separator()}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(4, 1, 3, 0)});
    EXPECT_EQ(host.sounds, Sounds(3, SoundEvent::Bad));
    EXPECT_EQ(FolderNames(dir.path()), before);
}
#endif

#ifdef _WIN32
// "NUL" in any folder names the null device, which reads as an empty file: never good, never
// renamed, and the row says why when the lookup finds it.
TEST_F(VerifierTest, ADeviceNameIsNeverGoodNorRenamed) {
    WriteSfv({"NUL 00000000", GoodEntry("a.bin", "alpha")});
    options.RenameBadRars1 = true;
    Check();
    ASSERT_EQ(host.fileRows.size(), 3u);
    const FileRow& device = host.fileRows[0];
    EXPECT_NE(device.status, kStatusGood);
    if (device.status == kStatusBad) {
        EXPECT_EQ(device.error, "Could not be opened: Not a regular file (a pipe, socket or device)");
    }
    EXPECT_EQ(host.fileRows[1], Row("a.bin", kStatusGood, "5", kGoodColour));
    EXPECT_EQ(FolderNames(dir.path()), (Names{"a.bin", "set.sfv"}));
}
#endif

// Renames, markers and marker clean-up stay inside the SFV file's folder: an entry reached
// through a folder link that leads elsewhere is checked (reading is harmless) but nothing is
// changed there. A link that leads back inside, and an SFV file reached through a link, act
// as usual, since the real places lie inside.
// Renames, markers and their clean-up reach an entry's folder from the SFV file's folder one
// element at a time and never through a link: not one out of the set ("lnk"), nor one to a
// folder inside it ("in"), while the same entries in the real subfolder are acted on.
TEST(VerifierLinkTest, NothingIsChangedOutsideTheFolderThroughALink) {
    CheckBench b;
    TempDir elsewhere;
    elsewhere.Write("precious.bin", "precious");
    elsewhere.Write("back.bin", "back");
    elsewhere.Write("back.bin_MISSING", "");  // markers of that folder's own
    elsewhere.Write("good.bin", "good");
    elsewhere.Write("good.bin_BAD_OR_INCOMPLETE", "");
    b.dir.Write("real\\inner.bin", "inner");
    b.dir.Write("real\\linked.bin", "linked");
    if (!test::MakeSymbolicLink(b.dir / "lnk", elsewhere.path()) ||
        !test::MakeSymbolicLink(b.dir / "in", b.dir / "real")) {
        GTEST_SKIP() << "no symbolic links here";
    }
    b.WriteSfv({"lnk/precious.bin 00000001", "lnk\\precious.bin 00000001",
                CheckBench::MissingEntry("lnk\\gone.bin"), EntryLine("lnk\\back.bin", "back"),
                EntryLine("lnk\\good.bin", "good"), "real\\inner.bin 00000001",
                CheckBench::MissingEntry("real\\gone.bin"), "in\\linked.bin 00000001",
                CheckBench::MissingEntry("in\\lost.bin")});
    b.options.RenameBadRars1 = true;
    b.options.MakeDummyofBadRars1 = true;
    const Names outsideBefore = FolderNames(elsewhere.path());

    b.Check();
    EXPECT_EQ(b.host.Statuses(), (Names{kStatusBad, kStatusBad, kStatusMissing, kStatusGood, kStatusGood,
                                        kStatusBad, kStatusMissing, kStatusBad, kStatusMissing, ""}));
    EXPECT_EQ(FolderNames(elsewhere.path()), outsideBefore);
    EXPECT_EQ(test::ReadAll(elsewhere / "precious.bin"), "precious");
    EXPECT_EQ(FolderNames(b.dir / "real\\"),
              (Names{"gone.bin_MISSING", "inner.bin_BAD_OR_INCOMPLETE", "linked.bin"}));

    // The same set checked through a link to its folder: its subfolder is still inside.
    TempDir other;
    ASSERT_TRUE(test::MakeSymbolicLink(other / "set", b.dir.path()));
    b.dir.Write("real\\inner.bin", "inner again");
    b.host = test::RecordingHost();
    VerifySfvFile({EntryChoice::All, other / "set\\set.sfv"}, b.ctx);
    EXPECT_EQ(FolderNames(elsewhere.path()), outsideBefore);
    EXPECT_EQ(FolderNames(b.dir / "real\\"),
              (Names{"gone.bin_MISSING", "inner.bin", "inner.bin_BAD_OR_INCOMPLETE",
                     "linked.bin"}));  // the marker's name was taken
}

TEST(VerifierUnreadableTest, ExistingFileThatCannotBeOpenedIsBadEvenWhenListedAsZero) {
    enum class Way { HeldOpen, OpenFault, NoPermission };
    std::vector<Way> ways = {Way::HeldOpen, Way::OpenFault};
    if (test::PermissionsStopReads()) ways.push_back(Way::NoPermission);
    for (const Way way : ways) {
        SCOPED_TRACE(static_cast<int>(way));
        CheckBench b;
        b.options.RenameBadRars1 = true;
        b.options.MakeDummyofBadRars1 = true;
        const std::vector<std::string> lines = {b.GoodEntry("empty.bin", ""),
                                                b.GoodEntry("data.bin", "data")};
        ASSERT_EQ(lines[0], "empty.bin 00000000");
        b.WriteSfv(lines);
        std::vector<std::unique_ptr<OpenFile>> holders;
        FaultyFileSystem fs;
        std::optional<ScopedFileSystem> installed;
        for (const char* name : {"empty.bin", "data.bin"}) {
            IoError error;
            switch (way) {
                case Way::HeldOpen:
                    holders.push_back(Fs().Open(b.dir / name, Access::Read, Share::None,
                                                Disposition::OpenExisting, &error));
                    ASSERT_TRUE(holders.back()) << error.text;
                    break;
                case Way::OpenFault:
                    fs.Fail(FsOp::Open, name);
                    break;
                case Way::NoPermission:
                    test::SetReadable(b.dir / name, false);
                    break;
            }
        }
        if (way == Way::OpenFault) installed.emplace(fs);
        b.Check();
        installed.reset();
        holders.clear();
        // Each row says why; the system's words follow the fixed start.
        ASSERT_EQ(b.host.fileRows.size(), 3u);
        const std::string opened = "Could not be opened: ";
        for (const FileRow& row : {b.host.fileRows[0], b.host.fileRows[1]}) {
            EXPECT_EQ(row.error.rfind(opened, 0), 0u) << row.error;
            EXPECT_GT(row.error.size(), opened.size()) << row.error;
            if (way == Way::OpenFault) {
                EXPECT_EQ(row.error, opened + "injected fault");
            }
        }
        const std::string why0 = b.host.fileRows[0].error;
        const std::string why1 = b.host.fileRows[1].error;
        EXPECT_EQ(b.host.fileRows,
                  (FileRows{b.Row("empty.bin", kStatusBad, "0", kBadColour, why0),
                            b.Row("data.bin", kStatusBad, "4", kBadColour, why1), b.Separator()}));
        EXPECT_EQ(b.host.sfvRows, SfvRows{b.Counts(2, 0, 2, 0)});
        if (way == Way::NoPermission) {
            for (const char* name : {"empty.bin", "data.bin"}) test::SetReadable(b.dir / name, true);
        }
        // Not proven damaged, and perhaps held by another program: never renamed; a marker
        // replaces nothing, so it is made (the injected fault refuses the markers' opens too).
        const Names marked = {"data.bin", "data.bin_BAD_OR_INCOMPLETE", "empty.bin",
                              "empty.bin_BAD_OR_INCOMPLETE", "set.sfv"};
        EXPECT_EQ(FolderNames(b.dir.path()),
                  way == Way::OpenFault ? (Names{"data.bin", "empty.bin", "set.sfv"}) : marked);
        EXPECT_EQ(test::ReadAll(b.dir / "data.bin"), "data");
    }
}

TEST_F(VerifierTest, ReadErrorInsideAFileMakesItBadAndTheRunGoesOn) {
    WriteSfv({GoodEntry("big.bin", test::RandomBytes(200000, 4)), GoodEntry("next.bin", "next")});
    options.RenameBadRars1 = true;
    FaultyFileSystem fs;
    fs.Fail(FsOp::Read, "big.bin", 2);
    ScopedFileSystem installed(fs);
    Check();
    EXPECT_EQ(
        host.fileRows,
        (FileRows{Row("big.bin", kStatusBad, "200.000", kBadColour, "Could not be read: injected fault"),
                  Row("next.bin", kStatusGood, "4", kGoodColour), Separator()}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(2, 1, 1, 0)});
    EXPECT_EQ(FolderNames(dir.path()), (Names{"big.bin", "next.bin", "set.sfv"}));  // not renamed
}

#ifndef _WIN32
// An SFV path that names a pipe or a device (through a link to /dev/zero) is no file: it is not
// in use, it cannot be read.
TEST(VerifierInUseTest, AnSfvPathThatIsAPipeOrADeviceGivesTheReadingErrorRow) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "device");
        CheckBench b;
        std::string native = b.SfvPath().substr(2);
        std::replace(native.begin(), native.end(), '\\', '/');
        ASSERT_EQ(pipe ? mkfifo(native.c_str(), 0644) : symlink("/dev/zero", native.c_str()), 0);
        b.Check();
        EXPECT_EQ(b.host.sfvRows, (SfvRows{{b.SfvPath(), "Error", "While", "Reading", "File"}}));
        EXPECT_TRUE(b.host.fileRows.empty());
    }
}
#endif

TEST(VerifierInUseTest, AnSfvPathNamingADeviceGivesTheReadingErrorRowWithThePathAsGiven) {
    // On Windows these name the console, the null device and a serial port in any folder, with
    // an extension or bare.
    for (const char* device : {"con.sfv", "NUL.sfv", "aux.txt.sfv", "com1.sfv", "CON", "nul"}) {
        SCOPED_TRACE(device);
        CheckBench b;
        const std::string path = b.dir / device;
        VerifySfvFile(FileJob(path, EntryChoice::All), b.ctx);  // the job a request makes of it
        EXPECT_EQ(b.host.sfvRows, (SfvRows{{path, "Error", "While", "Reading", "File"}}));
        EXPECT_TRUE(b.host.fileRows.empty());
    }
}

TEST(VerifierInUseTest, SfvFileOpenElsewhereGivesOnlyTheInUseRow) {
    // Any other open counts, a reader that lets everyone in as well as an exclusive one.
    for (const Share share : {Share::None, Share::ReadWrite}) {
        SCOPED_TRACE(static_cast<int>(share));
        CheckBench b;
        b.ctx.runOptions.skipKnownGood = true;
        b.WriteSfv({b.GoodEntry("a.bin", "a")});
        b.program.Write("Progress\\" + KnownGoodFileName(b.SfvPath()), "old\r\n");
        IoError error;
        const std::unique_ptr<OpenFile> holder =
            Fs().Open(b.SfvPath(), Access::Read, share, Disposition::OpenExisting, &error);
        ASSERT_TRUE(holder) << error.text;
        b.Check();
        EXPECT_EQ(b.host.sfvRows, (SfvRows{{b.SfvPath(), "Error", "File", "Was", "In Use"}}));
        EXPECT_EQ(b.host.calls, Calls{"sfv"});
        EXPECT_EQ(b.run.LastCheckedSfv(), b.SfvPath());
        EXPECT_EQ(test::ReadAll(b.RecordPath()), "old\r\n");
    }
}

TEST(VerifierReadSfvTest, SfvFileThatCannotBeReadGivesOnlyTheReadingRow) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "read error after the open" : "no such file");
        CheckBench b;
        FaultyFileSystem fs;
        if (exists) {
            std::vector<std::string> lines;
            for (int i = 0; i < 5000; ++i) lines.push_back(CheckBench::MissingEntry("f" + std::to_string(i)));
            b.WriteSfv(lines);  // more than one 40,000-byte block
            fs.Fail(FsOp::Read, "set.sfv", 2);
        }
        ScopedFileSystem installed(fs);
        b.Check();
        EXPECT_EQ(b.host.sfvRows, (SfvRows{{b.SfvPath(), "Error", "While", "Reading", "File"}}));
        EXPECT_EQ(b.host.calls, Calls{"sfv"});
        EXPECT_EQ(b.run.LastCheckedSfv(), b.SfvPath());
    }
}

TEST(VerifierPickTest, SpecificModeChecksThePickedLinesOnly) {
    const std::string a = test::EntryLine("a.bin", "a"), b = test::EntryLine("b.bin", "b"),
                      c = test::EntryLine("c.bin", "c");
    const std::string all = a + "\r\n" + b + "\r\n" + c + "\r\n";
    struct Case {
        const char* what;
        EntryChoice choice;
        std::string answer;
        Names checked;
        bool picked;
    };
    const Case cases[] = {
        {"cancel", EntryChoice::Picked, "", {}, true},
        {"two of three", EntryChoice::Picked, a + "\r\n" + c + "\r\n", {"a.bin", "c.bin"}, true},
        {"one, without a final line end", EntryChoice::Picked, b, {"b.bin"}, true},
        {"all entries", EntryChoice::All, "", {"a.bin", "b.bin", "c.bin"}, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        CheckBench bench;
        for (const char* name : {"a", "b", "c"}) bench.dir.Write(std::string(name) + ".bin", name);
        bench.WriteSfv({a, b, c});
        bench.host.picker = [&](const std::string&, PickerItems) { return t.answer; };
        bench.Check(t.choice);
        if (t.picked) {
            ASSERT_EQ(bench.host.pickCalls.size(), 1u);
            EXPECT_EQ(bench.host.pickCalls[0].lines, all);
            EXPECT_EQ(bench.host.pickCalls[0].items, PickerItems::EntryNames);
        } else {
            EXPECT_TRUE(bench.host.pickCalls.empty());
        }
        FileRows expected;
        for (const std::string& name : t.checked) {
            expected.push_back(bench.Row(name, kStatusGood, "1", kGoodColour));
        }
        expected.push_back(CheckBench::Separator());
        EXPECT_EQ(bench.host.fileRows, expected);
        const int n = static_cast<int>(t.checked.size());
        EXPECT_EQ(bench.host.sfvRows, SfvRows{bench.Counts(n, n, 0, 0)});
    }
}

// The folder is listed once when the check starts; what changes after is still seen: a listed
// file removed meanwhile is missing, and a marker made by an earlier entry goes when a later one
// of the same name is good.
TEST_F(VerifierTest, ChangesToTheFolderDuringTheCheckAreSeen) {
    options.MakeDummyofBadRars1 = true;
    WriteSfv({GoodEntry("first.bin", "1"), GoodEntry("gone.bin", "g"), test::EntryLine("dup.bin", "other"),
              GoodEntry("dup.bin", "dup")});
    host.onFileRow = [&](const FileRow&) {
        IoError ignored;
        if (host.fileRows.size() == 1) Fs().DeleteFile(dir / "gone.bin", &ignored);
    };
    Check();
    EXPECT_EQ(host.Statuses(), (Names{kStatusGood, kStatusMissing, kStatusBad, kStatusGood, ""}));
    EXPECT_EQ(FolderNames(dir.path()), (Names{"dup.bin", "first.bin", "gone.bin_MISSING", "set.sfv"}));
}

TEST(VerifierRunControlTest, SkipAndStopDuringTheSecondOfFiveEntries) {
    struct Case {
        bool skip, stop;
        Names messages;
    };
    const Case cases[] = {
        {true, false, {kSkippingSfv}},
        {false, true, {kQueueCleared}},
        {true, true, {kSkippingSfv, kQueueCleared}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("skip ") + (c.skip ? "on" : "off") + ", stop " + (c.stop ? "on" : "off"));
        CheckBench b;
        std::vector<std::string> lines;
        for (int i = 1; i <= 5; ++i) lines.push_back(b.GoodEntry("f" + std::to_string(i) + ".bin", "x"));
        b.WriteSfv(lines);
        b.run.SkipSfvFlag = true;  // left over from the file before: cleared at the start
        b.host.onFileRow = [&](const FileRow&) {
            if (b.host.fileRows.size() != 2) return;
            if (c.skip) b.run.SkipSfvFlag = true;
            if (c.stop) b.run.StopFlag = true;
        };
        b.Check();
        FileRows expected = {b.Row("f1.bin", kStatusGood, "1", kGoodColour),
                             b.Row("f2.bin", kStatusGood, "1", kGoodColour)};
        for (const std::string& folderText : c.messages) {
            expected.push_back({kUserGaveUp, folderText, "", "", kBadColour});
        }
        expected.push_back(CheckBench::Separator());
        EXPECT_EQ(b.host.fileRows, expected);
        EXPECT_EQ(b.host.sfvRows, SfvRows{b.Counts(5, 2, 0, 0)});
    }
}

TEST_F(VerifierTest, BadFileFinishedAfterAStopIsNeitherRenamedNorMarkedNorSounded) {
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    ctx.runOptions.sounds = true;
    WriteSfv({BadEntry("bad.bin", test::RandomBytes(100000, 1)), GoodEntry("next.bin", "n")});
    FaultyFileSystem fs;
    fs.AfterRead("bad.bin", [&](int n) {
        if (n == 1) run.StopFlag = true;
    });
    {
        ScopedFileSystem installed(fs);
        Check();
    }
    EXPECT_EQ(host.fileRows, (FileRows{Row("bad.bin", kStatusBad, "100.000", kBadColour),
                                       {kUserGaveUp, kQueueCleared, "", "", kBadColour},
                                       Separator()}));
    EXPECT_EQ(host.sfvRows, SfvRows{Counts(2, 0, 1, 0)});
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_EQ(FolderNames(dir.path()), (Names{"bad.bin", "next.bin", "set.sfv"}));
    EXPECT_TRUE(fs.ReadOpens("next.bin").empty());
}

TEST(VerifierHaltTest, EntryWhoseReadTheHaltCutShortGetsNoVerdict) {
    constexpr uint64_t kTime = 0x01D9000000000000ull;
    for (const bool listedRight : {true, false}) {
        SCOPED_TRACE(listedRight ? "listed checksum right" : "listed checksum wrong");
        CheckBench b;
        b.options.RenameBadRars1 = true;
        b.options.MakeDummyofBadRars1 = true;
        b.ctx.runOptions.sounds = true;
        b.ctx.runOptions.skipKnownGood = true;
        const std::string big = test::RandomBytes(200000, 9);
        b.WriteSfv({b.GoodEntry("a.bin", "a"),
                    listedRight ? b.GoodEntry("big.bin", big) : b.BadEntry("big.bin", big),
                    b.GoodEntry("c.bin", "c")});
        test::SetLastWriteTime(b.dir / "a.bin", kTime);
        FaultyFileSystem fs;
        fs.AfterRead("big.bin", [&](int n) {
            if (n != 1) return;
            b.run.HaltFlag = true;
            b.run.StopFlag = true;
        });
        {
            ScopedFileSystem installed(fs);
            b.Check();
        }
        EXPECT_EQ(b.host.fileRows, (FileRows{b.Row("a.bin", kStatusGood, "1", kGoodColour),
                                             b.Row("big.bin", "", "200.000", kMissingColour),
                                             {kUserGaveUp, kQueueCleared, "", "", kBadColour},
                                             CheckBench::Separator()}));
        EXPECT_EQ(b.host.sfvRows, SfvRows{b.Counts(3, 1, 0, 0)});
        EXPECT_TRUE(b.host.sounds.empty());
        EXPECT_EQ(FolderNames(b.dir.path()), (Names{"a.bin", "big.bin", "c.bin", "set.sfv"}));
        EXPECT_EQ(test::ReadAll(b.dir / "big.bin"), big);
        EXPECT_TRUE(fs.ReadOpens("c.bin").empty());
        // Only the file that was checked to its end is recorded as known good.
        EXPECT_EQ(test::ReadAll(b.RecordPath()), b.RecordText({b.KeyOf("a.bin", test::ChecksumOf("a"))}));
    }
}

}  // namespace
}  // namespace tarnel
