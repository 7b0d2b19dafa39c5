// Huge and hostile inputs in the engine itself: an SFV file of a million entries through the
// reader and the verifier, names too long for the file system, file names that an SFV line
// cannot carry, and a settings file of 10 MB saved with a value longer than the reader takes.
// Times and memory are printed as figures; the results are what is asserted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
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
#include "create/recording_ui.h"
#include "create/sfv_text.h"
#include "create/sfv_writer.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "test_support/temp_dir.h"
#include "verify/check_bench.h"
#include "verify/marker_files.h"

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
    std::string PickEntries(const std::string& lines, bool) override { return lines; }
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
    std::vector<std::string> entries;
    RunState run;
    ASSERT_EQ(ReadSfvFile(dir / "huge.sfv", entries, run), SfvReadResult::Read);
    const double readSeconds = SecondsSince(start);
    ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(run.BytesTotal, 9u);
    entries.clear();
    entries.shrink_to_fit();

    TallyHost host;
    LiveOptions options;
    VerifyContext ctx(run, host, options);
    ctx.runOptions.programFolder = dir.path();
    ctx.runOptions.skipKnownGood = true;
    start = Clock::now();
    VerifySfvFile("ALL$" + dir / "huge.sfv", ctx);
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

// A POSIX file name may hold a line break, which an entry line cannot carry: read back, the line
// would break in two and its second part could list another file with a false checksum (and a
// later check would rename that file as bad). The writer leaves such a name out and reports it.
TEST(UnlistableNameTest, NamesWithLineBreaksAreLeftOutAndReportedNeverListed) {
    TempDir program;
    TempDir root;
    root.Write("a.rar", "a.rar");
    root.Write("victim.rar", "victim");
    const std::string evil = "x\nvictim.rar 00000000\r\nb.rar 12345678";
    root.Write(evil, "evil");
    test::RecordingUi ui;
    CreationRun run(ui, MakeCreationStart({"-CreateSFVFile", root.path()}, program / "Dovel.dat", true));
    ASSERT_EQ(run.FormActivate(), CreationOutcome::Done);
    std::vector<std::string> entries;
    RunState state;
    ASSERT_EQ(ReadSfvFile(root / "a.sfv", entries, state), SfvReadResult::Read);
    EXPECT_EQ(entries, (Names{EntryLine("a.rar", Crc32Of("a.rar", 5)),
                              EntryLine("victim.rar", Crc32Of("victim", 6))}));
    ASSERT_EQ(ui.unreadBox.size(), 1u);
    EXPECT_EQ(ui.unreadBox[0].Path(), root / evil);
    EXPECT_EQ(ui.unreadBox[0].reason, kUnlistableNameReason);
}
#endif

// The settings file of 10 MB of unknown lines: a save keeps every one of them and writes a value
// longer than the reader takes, which then reads as its first 2,047 characters.
TEST(LargeSettingsTest, SavingATenMegabyteFileKeepsItAndOverlongValuesReadCut) {
    TempDir dir;
    std::string text = "; mine\r\n[Junk]\r\n";
    while (text.size() < 10 * 1024 * 1024)
        text += "k" + std::to_string(text.size()) + "=" + std::string(100, 'v') + "\r\n";
    text += "[System]\r\nRenameRAR=1\r\nUnknownKey=kept\r\n";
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
    std::printf("[ figures  ] settings file of 10 MB: loaded, saved and loaded in %.2f s\n",
                SecondsSince(start));
    EXPECT_EQ(again.ExcludeTypes, std::string(IniFile::kMaxValueLength, 'e'));
    const std::string saved = test::ReadAll(dir / "Dovel.dat");
    EXPECT_EQ(saved.substr(0, text.size() - 40), text.substr(0, text.size() - 40));
    EXPECT_NE(saved.find("UnknownKey=kept\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ExcludeTypes=" + std::string(3000, 'e') + "\r\n"), std::string::npos);
    EXPECT_EQ(FolderNames(dir.path()), Names{"Dovel.dat"});
}

}  // namespace
}  // namespace tarnel
