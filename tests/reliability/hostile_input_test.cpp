// Huge and hostile inputs in the engine itself: an SFV file of a million entries through the
// reader and the verifier, names too long for the file system, file names that an SFV line
// cannot carry, and a settings file of 10 MB saved with a value longer than the reader takes.
// Times and memory are printed as figures; the results are what is asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/creation_start.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "create/creation_run.h"
#include "create/exclusion.h"
#include "create/recording_ui.h"
#include "create/sfv_text.h"
#include "create/sfv_writer.h"
#include "settings/create_settings_file.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/check_bench.h"
#include "verify/known_good.h"
#include "verify/marker_files.h"
#include "verify/recording_host.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FolderNames;
using test::Names;
using test::TempDir;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak resident memory of this process so far, in MB (0 where the platform does not say).
double PeakMemoryMb() {
#ifdef _WIN32
    return 0;
#else
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}

// A host that keeps the counts of the statuses and the rows of the first and last entries, so
// that a million rows do not measure the test's own memory.
class TallyHost : public CheckHost {
public:
    void AddFileRow(const FileRow& row) override {
        ++rows;
        if (row.status == kStatusGood) ++good;
        if (row.status == kStatusBad) ++bad;
        if (row.status == kStatusMissing) ++missing;
        if (rows == 1) first = row;
        if (!row.name.empty()) last = row;
    }
    void AddSfvRow(const SfvRow& row) override { sfvRows.push_back(row); }
    std::string PickEntries(const std::string& lines, PickerItems) override { return lines; }
    void SetBusyCursor(bool) override {}
    void SfvStarted() override {}
    void SfvFinished() override {}
    void PlaySound(SoundEvent) override {}

    int rows = 0, good = 0, bad = 0, missing = 0;
    FileRow first, last;
    std::vector<SfvRow> sfvRows;
};

TEST(HugeSfvTest, AMillionEntriesReadAndCheckInBoundedTimeAndMemory) {
#ifdef _WIN32
    GTEST_SKIP() << "a million lookups under Wine take half an hour (each is a round trip to its "
                    "server): the huge inputs run natively";
#endif
    constexpr int kEntries = 1'000'000;
    TempDir dir;
    {
        std::string text = "; generated\r\n";
        char name[32];
        for (int i = 0; i < kEntries; ++i) {
            std::snprintf(name, sizeof name, "f%07d.bin", i);
            text.append(name)
                .append(i == 0 ? " " + Hex8(Crc32Of("first", 5)) : std::string(" 1A2B3C4D"))
                .append("\r\n");
        }
        dir.Write("huge.sfv", text);
    }
    dir.Write("f0000000.bin", "first");
    char last[32];
    std::snprintf(last, sizeof last, "f%07d.bin", kEntries - 1);
    dir.Write(last, "last");
    const double memoryBefore = PeakMemoryMb();

    Clock::time_point start = Clock::now();
    EntryList entries;
    RunState run;
    ASSERT_EQ(ReadSfvFile(dir / "huge.sfv", entries, run), SfvReadResult::Read);
    const double readSeconds = SecondsSince(start);
    ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(run.BytesTotal, 9u);
    entries = EntryList();

    TallyHost host;
    LiveOptions options;
    VerifyContext ctx(run, host, options);
    ctx.runOptions.programFolder = dir.path();
    ctx.runOptions.skipKnownGood = true;
    start = Clock::now();
    VerifySfvFile({EntryChoice::All, dir / "huge.sfv"}, ctx);
    const double checkSeconds = SecondsSince(start);
    std::printf(
        "[ figures  ] %d entries: read %.2f s, checked %.2f s, peak memory %.1f MB (%.1f MB before)\n",
        kEntries, readSeconds, checkSeconds, PeakMemoryMb(), memoryBefore);

    EXPECT_EQ(host.rows, kEntries + 1);  // and the separator
    EXPECT_EQ(host.good, 1);
    EXPECT_EQ(host.bad, 1);
    EXPECT_EQ(host.missing, kEntries - 2);
    EXPECT_EQ(host.first.name, "f0000000.bin");
    EXPECT_EQ(host.last.name, last);
    ASSERT_EQ(host.sfvRows.size(), 1u);
    EXPECT_EQ(host.sfvRows[0].total, std::to_string(kEntries));
    EXPECT_EQ(run.BytesDone, 9u);
    // The owner line, and the key of the one good file.
    const std::string record = test::ReadAll(dir / ("Progress\\" + KnownGoodFileName(dir / "huge.sfv")));
    EXPECT_EQ(record.substr(0, record.find("\r\n")), "SFV:" + dir / "huge.sfv");
    EXPECT_EQ(record.substr(record.find("$>")), "$>f0000000.bin\r\n");
}

#ifndef _WIN32
// Names longer than the file system takes (255 bytes here): the entry is missing and no marker
// can be made; a bad file whose marker name would be too long keeps its name and contents.
TEST(LongNameTest, NamesTooLongForTheFileSystemAreReportedAndNothingIsLost) {
    CheckBench bench;
    bench.options.RenameBadRars1 = true;
    bench.options.MakeDummyofBadRars1 = true;
    const std::string tooLong(300, 'n');
    const std::string nearLimit = std::string(246, 'b') + ".bin";  // 250 bytes; with a suffix 268
    bench.WriteSfv({CheckBench::MissingEntry(tooLong), bench.BadEntry(nearLimit, "damaged"),
                    bench.GoodEntry("ok.bin", "fine")});
    bench.Check();
    EXPECT_EQ(bench.host.Statuses(), (Names{kStatusMissing, kStatusBad, kStatusGood, ""}));
    EXPECT_EQ(bench.host.sfvRows, (test::SfvRows{bench.Counts(3, 1, 1, 1)}));
    EXPECT_EQ(FolderNames(bench.dir.path()), (Names{nearLimit, "ok.bin", "set.sfv"}));
    EXPECT_EQ(test::ReadAll(bench.dir / nearLimit), "damaged");
}

// The native form of a path on drive Z:.
std::string Native(const std::string& path) {
    std::string native = path.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

// A named pipe would block the open until a writer comes and a link to /dev/zero would never
// end: only regular files open as files, as in a Windows folder.
TEST(NonFileTest, PipesAndDevicesDoNotOpenAsFiles) {
    TempDir dir;
    ASSERT_EQ(mkfifo(Native(dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", Native(dir / "zero").c_str()), 0);
    for (const char* name : {"zero", "pipe"}) {
        for (const Access access : {Access::Read, Access::Write}) {
            SCOPED_TRACE(name);
            IoError error;
            EXPECT_EQ(Fs().Open(dir / name, access, Share::ReadWrite, Disposition::OpenExisting, &error),
                      nullptr);
            EXPECT_NE(error.text, "");
        }
    }
    dir.Write("file", "bytes");
    std::unique_ptr<OpenFile> file =
        Fs().Open(dir / "file", Access::Read, Share::Read, Disposition::OpenExisting, nullptr);
    ASSERT_NE(file, nullptr);
    char buffer[8];
    EXPECT_EQ(file->Read(buffer, sizeof buffer, nullptr), std::optional<size_t>(5));
}

// Writes a file under a native path (names may hold what the engine reads as a separator).
void WriteNative(const std::string& native, const std::string& bytes) {
    std::FILE* file = std::fopen(native.c_str(), "wb");
    ASSERT_NE(file, nullptr) << native;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A POSIX folder may hold names that an SFV file cannot list as themselves: a line break would
// split the entry in two (its second part listing another file with a false checksum), a first
// ';' makes it a comment, and a backslash is a separator when read back, so "..\above.rar" would
// list the file above with this file's checksum and a folder "..\" would lead the run into the
// folder above. The run lists only names that read back as themselves, names every other one,
// never enters such a folder and writes nothing outside the folder it was given.
TEST(UnlistableNameTest, OnlyNamesThatReadBackAsThemselvesAreListedAndTheRestAreNamed) {
    TempDir program;
    TempDir top;
    top.Write("above.rar", "above");
    top.Write("set\\a.rar", "a.rar");
    top.Write("set\\victim.rar", "victim");
    top.Write("set\\back\\slash.avi", "in the folder back");
    const std::string set = Native(top / "set\\");
    ASSERT_EQ(mkdir((set + "..\\").c_str(), 0777), 0);
    WriteNative(set + "..\\/inside.rar", "inside a folder named ..\\");
    struct Case {
        std::string name;
        const char* reason;  // null: listed
    };
    const Case cases[] = {
        {"x\nvictim.rar 00000000\r\nb.rar 12345678", kUnlistableNameReason},
        {"line\rbreak.rar", kUnlistableNameReason},
        {";victim.rar", kCommentNameReason},
        {"back\\slash.avi", kBackslashNameReason},
        {"..\\above.rar", kBackslashNameReason},
        {"tab\there.rar", nullptr},
        {"esc\x1b[2J\x1b]0;title\x07.rar", nullptr},
        {"semicolon;inside.rar", nullptr},
    };
    Names listed = {EntryLine("a.rar", Crc32Of("a.rar", 5)), EntryLine("victim.rar", Crc32Of("victim", 6))};
    std::vector<std::pair<std::string, std::string>> named = {{"..\\", kUnwritableFolderReason}};
    for (const Case& c : cases) {
        WriteNative(set + c.name, c.name);
        if (c.reason) {
            named.emplace_back(c.name, c.reason);
        } else {
            listed.push_back(EntryLine(c.name, Crc32Of(c.name.data(), c.name.size())));
        }
    }
    test::RecordingUi ui;
    ui.answers = {true};  // the subfolders too
    CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", top / "set"}, program / "Dovel.dat", true));
    ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);

    EntryList read;
    RunState state;
    ASSERT_EQ(ReadSfvFile(top / "set\\a.sfv", read, state), SfvReadResult::Read);
    std::vector<std::string> entries = test::LinesOf(read);
    std::sort(entries.begin(), entries.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(entries, listed);
    std::vector<std::pair<std::string, std::string>> reported;
    for (const UnreadFile& file : ui.unreadBox) {
        EXPECT_EQ(file.folder, top / "set\\") << file.name;
        reported.emplace_back(file.name, file.reason);
    }
    std::sort(reported.begin(), reported.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(reported, named);
    // The folder "back" has its own SFV file; nothing was written above the set or in "..\".
    EXPECT_EQ(ui.written, (Names{top / "set\\a.sfv", top / "set\\back\\back.sfv"}));
    EXPECT_EQ(FolderNames(top.path()), (Names{"above.rar", "set"}));
    EXPECT_EQ(FolderNames(top / "set\\back\\"), (Names{"back.sfv", "slash.avi"}));
}

// Linked subfolders are searched when they lead somewhere new; a link back into the tree or to a
// folder above it is left out and named, so the run ends incomplete but never goes round.
TEST(LinkedFolderCreationTest, LinksToNewFoldersAreSearchedAndLinksBackAreNamed) {
    TempDir program;
    TempDir top;
    top.Write("set\\a.rar", "a.rar");
    top.Write("set\\sub\\b.rar", "b.rar");
    top.Write("elsewhere\\c.rar", "c.rar");
    for (const auto& [link, target] :
         {std::pair{"set\\out", "elsewhere"}, std::pair{"set\\sub\\up", "set"}, std::pair{"set\\above", ""},
          std::pair{"elsewhere\\again", "elsewhere"}}) {
        ASSERT_TRUE(test::MakeSymbolicLink(top / link, top / target)) << link;
    }
    test::RecordingUi ui;
    ui.answers = {true};
    CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", top / "set"}, program / "Dovel.dat", true));
    ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);
    EXPECT_EQ(run.FolderQueue(), (Names{top / "set\\", top / "set\\sub\\", top / "set\\out\\"}));
    EXPECT_EQ(ui.written, (Names{top / "set\\a.sfv", top / "set\\sub\\b.sfv", top / "set\\out\\c.sfv"}));
    Names named;
    for (const UnreadFile& file : ui.unreadBox) {
        EXPECT_EQ(file.reason, kLeadsBackReason);
        named.push_back(file.Path());
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (Names{top / "set\\above", top / "set\\out\\again", top / "set\\sub\\up"}));
}
#endif

// A settings file of unknown lines up to about `size` bytes, then a section the program reads.
std::string LargeSettingsText(size_t size) {
    std::string text = "; mine\r\n[Junk]\r\n";
    while (text.size() < size)
        text += "k" + std::to_string(text.size()) + "=" + std::string(100, 'v') + "\r\n";
    return text + "[System]\r\nRenameRAR=1\r\nUnknownKey=kept\r\n";
}

// A settings file just under the size limit, of unknown lines: a save keeps every one of them and
// writes a value longer than the reader takes, which then reads as its first 2,047 characters.
TEST(LargeSettingsTest, SavingAFileNearTheLimitKeepsItAndOverlongValuesReadCut) {
    TempDir dir;
    const std::string text = LargeSettingsText(IniFile::kMaxFileSize - 8 * 1024);
    dir.Write("Dovel.dat", text);
    Settings settings;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(LoadSettings(dir / "Dovel.dat", settings).messages.empty());
    EXPECT_TRUE(settings.RenameBadRars1);
    settings.ExcludeTypes = std::string(3000, 'e');
    std::string message;
    ASSERT_TRUE(SaveSettings(dir / "Dovel.dat", settings, {}, &message)) << message;
    Settings again;
    LoadSettings(dir / "Dovel.dat", again);
    std::printf("[ figures  ] settings file of 4 MB: loaded, saved and loaded in %.2f s\n",
                SecondsSince(start));
    EXPECT_EQ(again.ExcludeTypes, std::string(IniFile::kMaxValueLength, 'e'));
    const std::string saved = test::ReadAll(dir / "Dovel.dat");
    EXPECT_EQ(saved.substr(0, text.size() - 40), text.substr(0, text.size() - 40));
    EXPECT_NE(saved.find("UnknownKey=kept\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ExcludeTypes=" + std::string(3000, 'e') + "\r\n"), std::string::npos);
    EXPECT_EQ(FolderNames(dir.path()), Names{"Dovel.dat"});
}

// Over the limit the file is not read: the load reports it, every value has its default, and the
// main window's save leaves the file as it was; the creation run's settings are refused alike.
TEST(LargeSettingsTest, AFileOverTheLimitIsRefusedKeptAndTheDefaultsAreUsed) {
    TempDir dir;
    const std::string text = LargeSettingsText(IniFile::kMaxFileSize);
    dir.Write("Dovel.dat", text);
    Settings settings;
    const Clock::time_point start = Clock::now();
    const SettingsLoadReport report = LoadSettings(dir / "Dovel.dat", settings);
    std::printf("[ figures  ] settings file over 4 MB: refused in %.3f s\n", SecondsSince(start));
    EXPECT_NE(report.readError.find("larger than"), std::string::npos) << report.readError;
    EXPECT_FALSE(settings.RenameBadRars1);
    EXPECT_FALSE(SaveSettings(dir / "Dovel.dat", settings, {}, nullptr));
    EXPECT_EQ(test::ReadAll(dir / "Dovel.dat"), text);
    std::string error;
    const CreateSettings create = LoadCreateSettings(dir / "Dovel.dat", &error);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_EQ(create.excludeTypes, kDefaultExcludeTypes);
    EXPECT_EQ(FolderNames(dir.path()), Names{"Dovel.dat"});
}

// A file or link that someone placed under the name of a temporary file is never opened: every
// whole-file rewrite creates its temporary file new, moving on to a fresh name on a clash. Today's
// record writer opened "<record>.new" create-always and so truncated whatever a link there led to.
TEST(PlantedTemporaryFileTest, RewritesNeverWriteThroughALinkUnderTheTemporaryName) {
    TempDir program;
    TempDir outside;
    test::RecordingHost host;
    KnownGoodStore store(program.path(), host);
    const std::string record = store.RecordPath(outside / "set.sfv");
    program.MakeFolder("Progress");
    program.Write("set\\b.rar", "b");
    struct Case {
        const char* what;
        std::string target;
        std::string planted;
        std::function<void()> rewrite;
    };
    const Case cases[] = {
        {"known-good record", record, record + ".new",
         [&] { store.SaveKnownGood(outside / "set.sfv", {"a.bin"}); }},
        {"settings file", program / "Dovel.dat", program / "Dovel.dat.tmp",
         [&] {
             IniFile ini;
             ini.WriteString("System", "RenameRAR", "1");
             ASSERT_TRUE(ini.Save(program / "Dovel.dat"));
         }},
        {"SFV file", program / "set\\b.sfv", program / "set\\~tarnel-sfv",
         [&] {
             test::RecordingUi ui;
             CreationRun run(
                 ui, MakeCreationStart({"-CreateSFVFile", program / "set"}, outside / "none.dat", true));
             ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string victim = outside / (std::string(c.what) + ".victim");
        outside.Write(std::string(c.what) + ".victim", "precious");
        if (!test::MakeSymbolicLink(c.planted, victim)) GTEST_SKIP() << "cannot make links here";
        c.rewrite();
        EXPECT_EQ(test::ReadAll(victim), "precious");
        EXPECT_TRUE(test::Exists(c.target));
        EXPECT_NE(test::ReadAll(c.target), "precious");
        EXPECT_TRUE(host.sfvRows.empty()) << host.sfvRows[0].path;
    }
}

}  // namespace
}  // namespace tarnel
