// Whole creation runs over real folder trees with a recording user interface: the folder search
// and the subfolder question, picking by hand, the Escape questions, the closing boxes, and
// the settings file, which is read and never written.
#include "create/creation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/creation_start.h"
#include "app/stored_texts.h"
#include "core/sfv.h"
#include "core/text.h"
#include "create/sfv_text.h"
#include "recording_ui.h"
#include "reference_crc32.h"
#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"
#include "verify/faulty_file_system.h"

namespace tarnel {
namespace {

using Names = std::vector<std::string>;
using test::FaultyFileSystem;
using test::FsOp;
using test::RecordingUi;
using test::ReferenceCrc32;
using test::TempDir;

constexpr char kEscape[] = "\x1b";
// Must match the program's question exactly; the tests also look for it in the log behind "ask:".
const char* const kSubfolderQuestion = "是否也要为子文件夹创建 Sfv-文件？";

Names ReadBack(const std::string& path) {
    EntryList entries;
    RunState run;
    EXPECT_EQ(ReadSfvFile(path, entries, run), SfvReadResult::Read) << path;
    return test::LinesOf(entries);
}

// Files whose contents are their names, so their entry lines are easy to state.
std::string Entry(const std::string& name) { return EntryLine(name, ReferenceCrc32(name)); }

// Keeps the settings file and the folder tree in two separate temporary folders, so that a listing
// of one never shows files of the other. `run` is declared last and so destroyed first, before the
// user interface it works on.
class CreationRunTest : public ::testing::Test {
protected:
    // The content is the last element alone, without the folder: "sub\\b.bin" holds "b.bin", so
    // its line in the SFV file equals Entry("b.bin").
    void Files(const Names& names) {
        for (const std::string& name : names) {
            const size_t slash = name.rfind('\\');
            root.Write(name, slash == std::string::npos ? name : name.substr(slash + 1));
        }
    }

    // Call this before Run; a test that leaves it out runs without a settings file, on the
    // defaults.
    void Settings(const std::string& text) { program.Write("Dovel.dat", text); }

    // An empty `folder` stands for the test's root folder. The run stays in `run` after the
    // return, so that tests can look at its queue and state.
    CreationOutcome Run(const std::string& option = "-CreateSFVFile", std::string folder = "") {
        if (folder.empty()) folder = root.path();
        run.emplace(ui, MakeCreationStart({option, folder}, program / "Dovel.dat", true));
        // `keys` is looked up at every yield, not copied here; a test that sets none types
        // nothing.
        ui.onProcessEvents = [this] { return keys ? keys() : std::string(); };
        return run->FormActivate();
    }

    TempDir program;
    TempDir root;
    RecordingUi ui;
    // Gives the characters typed since the last yield. Tests pick the moment of a key press by
    // looking at ui.status, which shows the name of the file being read.
    std::function<std::string()> keys;
    std::optional<CreationRun> run;
};

TEST_F(CreationRunTest, FolderWithoutSubfoldersAsksNothingAndWritesOneFile) {
    Files({"b.rar", "a.rar", "readme.txt"});
    ASSERT_EQ(Run(), CreationOutcome::Done);

    EXPECT_TRUE(ui.questions.empty());
    // The entries are sorted although b.rar was written first. readme.txt is left out under the
    // default settings; the test with an empty ExcludeTypes shows it listed.
    EXPECT_EQ(ReadBack(root / "a.sfv"), (Names{Entry("a.rar"), Entry("b.rar")}));
    EXPECT_EQ(run->State().createdFiles, Names{root / "a.sfv"});
    EXPECT_EQ(ui.log.front(), "title:Tarnel");
    EXPECT_EQ(ui.Logged("folder-"), (Names{"max:1", "pos:1"}));
    EXPECT_EQ(ui.status, "Done!");
    EXPECT_FALSE(ui.createdBox) << "ListFilesCreated is off by default";
    // Logged returns what follows the prefix, so only the count and the rest of the message remain
    // to compare.
    const Names found = ui.Logged("status:找到 ");
    EXPECT_FALSE(found.empty());
    for (const std::string& text : found) EXPECT_EQ(text, "1 文件夹..");

    const std::string head = test::ReadAll(root / "a.sfv");
    // The 2 covers the "; " that makes the banner a comment line.
    EXPECT_EQ(head.substr(0, 2 + BannerText1().size()), "; " + BannerText1());
    EXPECT_NE(head.find("\r\n; " + BannerText2() + "\r\n;\r\n"), std::string::npos);
}

TEST_F(CreationRunTest, FolderWithoutATrailingBackslashWorksTheSame) {
    Files({"a.rar"});
    std::string folder = root.path();
    // The path of a TempDir ends in a backslash; the run has to put it back, or joined file names
    // would run into the folder's name.
    folder.pop_back();
    ASSERT_EQ(Run("-CreateSFVFile", folder), CreationOutcome::Done);
    EXPECT_EQ(run->RootFolder(), root.path());
    EXPECT_EQ(ReadBack(root / "a.sfv"), Names{Entry("a.rar")});
}

TEST_F(CreationRunTest, FolderWithoutADriveEndsTheRunAtOnce) {
    // Neither a network path nor a relative one starts with a drive letter and colon. Each gets
    // its own user interface, so the title must be the whole log.
    for (const std::string folder : {"\\\\server\\share\\dir", "relative\\dir"}) {
        SCOPED_TRACE(folder);
        RecordingUi fresh;
        CreationRun network(fresh,
                            MakeCreationStart({"-CreateSFVFile", folder}, program / "Dovel.dat", true));
        EXPECT_EQ(network.FormActivate(), CreationOutcome::EndedAtOnce);
        EXPECT_EQ(fresh.log, Names{"title:Tarnel"});
    }
    RecordingUi noFolder;
    // Built directly because Run would put the root folder in place of a missing one.
    CreationRun missing(noFolder, MakeCreationStart({"-CreateSFVFile"}, program / "Dovel.dat", true));
    EXPECT_EQ(missing.FormActivate(), CreationOutcome::EndedAtOnce);
    EXPECT_EQ(noFolder.log, Names{"title:Tarnel"});
}

class SubfolderTest : public CreationRunTest {
protected:
    // s2 has no file of its own, only the folder "deeper", so the search has to pass through a
    // folder that gets no SFV file: five folders, four SFV files.
    void SetUp() override {
        Files({"a.rar", "s1\\b.zip", "s1\\deep\\c.bin", "s2\\deeper\\d.rar"});
        root.MakeFolder("s2");
    }
};

TEST_F(SubfolderTest, YesWritesEveryFolderWithFilesBreadthFirst) {
    ui.answers = {true};
    ASSERT_EQ(Run(), CreationOutcome::Done);

    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, kSubfolderQuestion);
    EXPECT_TRUE(run->IncludeSubfolders());
    const Names& queue = run->FolderQueue();
    ASSERT_EQ(queue.size(), 5u);
    EXPECT_EQ(queue[0], root.path());
    // The file system decides in which order s1 and s2 are listed, so they are compared as a set.
    // The order found then fixes the next level: breadth first, the children of the first come
    // before those of the second.
    EXPECT_EQ(std::set<std::string>(queue.begin() + 1, queue.begin() + 3),
              (std::set<std::string>{root / "s1\\", root / "s2\\"}));
    const bool s1First = queue[1] == root / "s1\\";
    EXPECT_EQ(queue[3], root / (s1First ? "s1\\deep\\" : "s2\\deeper\\"));
    EXPECT_EQ(queue[4], root / (s1First ? "s2\\deeper\\" : "s1\\deep\\"));

    EXPECT_EQ(ReadBack(root / "a.sfv"), Names{Entry("a.rar")});
    EXPECT_EQ(ReadBack(root / "s1\\b.sfv"), Names{Entry("b.zip")});
    // c.bin gives the SFV file no name, so the folder's name is used; the archives in the other
    // folders lend theirs.
    EXPECT_EQ(ReadBack(root / "s1\\deep\\deep.sfv"), Names{Entry("c.bin")});
    EXPECT_EQ(ReadBack(root / "s2\\deeper\\d.sfv"), Names{Entry("d.rar")});
    // Created files must be in queue order. Each folder holds at most one of the four names, and
    // s2 adds none, so five folders give four paths.
    Names expectedCreated;
    for (const std::string& folder : queue) {
        for (const char* name : {"a.sfv", "b.sfv", "deep.sfv", "d.sfv"}) {
            if (test::Exists(folder + name)) expectedCreated.push_back(folder + name);
        }
    }
    EXPECT_EQ(run->State().createdFiles, expectedCreated);
    // Progress counts folders, not files written, so s2 takes a step as well.
    EXPECT_EQ(ui.Logged("folder-"), (Names{"max:5", "pos:1", "pos:2", "pos:3", "pos:4", "pos:5"}));
    const auto searching = std::find(ui.log.begin(), ui.log.end(), "status:正在搜索子文件夹..");
    EXPECT_GT(searching - std::find(ui.log.begin(), ui.log.end(), std::string("ask:") + kSubfolderQuestion),
              0);
    EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), "status:找到 5 文件夹.."), ui.log.end());
}

TEST_F(SubfolderTest, LinkedFoldersAreLeftOutSoALoopEndsAndEachFileIsListedOnce) {
    // One link back to the top, one from a folder to itself.
    if (!test::MakeSymbolicLink(root / "s1\\deep\\up", root.path()) ||
        !test::MakeSymbolicLink(root / "s2\\self", root / "s2")) {
        GTEST_SKIP() << "cannot make folder links here";
    }
    // A search that follows the links is stopped here rather than left to run.
    keys = [this] {
        // The real tree has five folders, so a queue past 50 can only come from following a link.
        // The exception leaves through the yield and ends the run.
        if (run->FolderQueue().size() > 50) throw std::length_error("the folder search does not end");
        return std::string();
    };
    ui.answers = {true};
    CreationOutcome outcome = CreationOutcome::Failed;
    ASSERT_NO_THROW(outcome = Run());
    EXPECT_EQ(outcome, CreationOutcome::Done);

    const Names& queue = run->FolderQueue();
    EXPECT_EQ(std::set<std::string>(queue.begin(), queue.end()),
              (std::set<std::string>{root.path(), root / "s1\\", root / "s2\\", root / "s1\\deep\\",
                                     root / "s2\\deeper\\"}));
    // The set above would hide a folder visited twice, so the count is checked too; the same goes
    // for the created files below.
    EXPECT_EQ(queue.size(), 5u);
    const Names& created = run->State().createdFiles;
    EXPECT_EQ(std::set<std::string>(created.begin(), created.end()),
              (std::set<std::string>{root / "a.sfv", root / "s1\\b.sfv", root / "s1\\deep\\deep.sfv",
                                     root / "s2\\deeper\\d.sfv"}));
    EXPECT_EQ(created.size(), 4u);
    EXPECT_EQ(ReadBack(root / "a.sfv"), Names{Entry("a.rar")});
    EXPECT_EQ(ReadBack(root / "s1\\deep\\deep.sfv"), Names{Entry("c.bin")});
}

// A folder swapped for a link to a folder outside the tree after the run found it gets no SFV
// file, and the outside folder gets none either; the run names the folder.
TEST_F(SubfolderTest, AFolderSwappedForALinkAfterItWasFoundIsNotWrittenInto) {
    TempDir outside;
    outside.Write("secret.bin", "secret");
    bool swapped = false;
    keys = [&] {
        // Once the top folder's file is written, "s2\deeper" becomes a link to the outside folder.
        if (swapped || ui.written.empty()) return std::string();
        IoError error;
        swapped = true;
        if (Fs().RenameFile(root / "s2\\deeper", root / "away", &error) &&
            test::MakeSymbolicLink(root / "s2\\deeper", outside.path().substr(0, outside.path().size() - 1))) {
            return std::string();
        }
        swapped = false;
        return std::string();
    };
    ui.answers = {true};
    ASSERT_EQ(Run(), CreationOutcome::Done);
    if (!swapped) GTEST_SKIP() << "cannot make folder links here";
    std::vector<DirEntry> listing;
    ASSERT_TRUE(Fs().ListFolder(outside.path(), &listing));
    Names outsideNames;
    for (const DirEntry& entry : listing) {
        if (entry.name != "." && entry.name != "..") outsideNames.push_back(entry.name);
    }
    EXPECT_EQ(outsideNames, Names{"secret.bin"});
    EXPECT_FALSE(test::Exists(root / "away\\d.sfv"));
    EXPECT_TRUE(test::Exists(root / "s1\\deep\\deep.sfv"));
    ASSERT_EQ(ui.unreadBox.size(), 1u);
    EXPECT_EQ(ui.unreadBox[0].folder, root / "s2\\deeper\\");
    EXPECT_EQ(ui.unreadBox[0].reason, kReplacedFolderReason);
}

// A folder swapped for a link to a folder outside the tree at the moment its SFV file is being
// made (once its identity was judged) gets its SFV file all the same, in the folder the run found
// (now under another name), listing its own file; nothing is read from or written into the
// outside folder, whose file of the very name keeps its bytes.
TEST_F(SubfolderTest, AFolderSwappedForALinkWhileItsFileIsMadeIsWrittenIntoNotTheLinksTarget) {
    struct Case {
        const char* moment;
        std::function<void(FaultyFileSystem&, std::function<void()>)> arm;
    };
    const Case cases[] = {
        {"after its files were listed",
         [](FaultyFileSystem& faulty, std::function<void()> swap) {
             // The first listing is the folder search's, the second the writer's.
             auto listings = std::make_shared<int>(0);
             faulty.AfterList("s2\\deeper\\", [listings, swap] {
                 if (++*listings == 2) swap();
             });
         }},
        {"while its file is read",
         [](FaultyFileSystem& faulty, std::function<void()> swap) {
             faulty.AfterRead("s2\\deeper\\d.rar", [swap](int reads) {
                 if (reads == 1) swap();
             });
         }},
    };
    Settings("[create]\r\nIncludeFileInfo=1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TempDir outside;
        outside.Write("d.rar", "outside bytes");
        outside.Write("secret.bin", "secret");
        TempDir tree;
        for (const char* name : {"a.rar", "s1\\b.zip", "s2\\deeper\\d.rar"}) {
            const std::string file = name;
            tree.Write(file, file.substr(file.rfind('\\') + 1));
        }
        bool swapped = false;
        const auto swap = [&] {
            IoError error;
            swapped = PlatformFileSystem().RenameFile(tree / "s2\\deeper", tree / "away", &error) &&
                      test::MakeSymbolicLink(tree / "s2\\deeper",
                                             outside.path().substr(0, outside.path().size() - 1));
        };
        FaultyFileSystem faulty;
        c.arm(faulty, swap);
        RecordingUi watched;
        watched.answers = {true};
        CreationOutcome outcome;
        {
            ScopedFileSystem installed(faulty);
            CreationRun swappedRun(
                watched, MakeCreationStart({"-CreateSFVFile", tree.path()}, program / "Dovel.dat", true));
            outcome = swappedRun.FormActivate();
        }
        if (!swapped) GTEST_SKIP() << "cannot make folder links here";
        EXPECT_EQ(outcome, CreationOutcome::Done);
        std::vector<DirEntry> listing;
        ASSERT_TRUE(Fs().ListFolder(outside.path(), &listing));
        Names outsideNames;
        for (const DirEntry& entry : listing) {
            if (entry.name != "." && entry.name != "..") outsideNames.push_back(entry.name);
        }
        std::sort(outsideNames.begin(), outsideNames.end());
        EXPECT_EQ(outsideNames, (Names{"d.rar", "secret.bin"}));
        EXPECT_EQ(test::ReadAll(outside / "d.rar"), "outside bytes");
        EXPECT_EQ(ReadBack(tree / "away\\d.sfv"), Names{Entry("d.rar")});
        EXPECT_NE(
            test::ReadAll(tree / "away\\d.sfv").find("; " + FileInfoLine(tree / "away\\d.rar") + "\r\n"),
            std::string::npos);
        EXPECT_FALSE(test::Exists(tree / "away\\~tarnel-sfv"));
        EXPECT_EQ(ReadBack(tree / "s1\\b.sfv"), Names{Entry("b.zip")});
        EXPECT_TRUE(watched.unreadBox.empty());
    }
}

TEST_F(SubfolderTest, NoWritesTheTopFolderOnly) {
    ui.answers = {false};
    ASSERT_EQ(Run(), CreationOutcome::Done);
    EXPECT_FALSE(run->IncludeSubfolders());
    // After a no, the subfolders are not even queued, so the progress maximum is 1 as well.
    EXPECT_EQ(run->FolderQueue(), Names{root.path()});
    EXPECT_EQ(run->State().createdFiles, Names{root / "a.sfv"});
    EXPECT_FALSE(test::Exists(root / "s1\\b.sfv"));
    EXPECT_EQ(ui.Logged("folder-"), (Names{"max:1", "pos:1"}));
}

TEST_F(CreationRunTest, PickingByHandOffersEveryFileButSfvFilesAndCancelSkipsTheFolder) {
    Files({"a.txt", "README", "old.sfv", "sub\\b.bin"});
    ui.answers = {true};
    // An empty string is a cancelled pick; nullopt hands back the offered list unchanged.
    ui.picks = {std::string(), std::nullopt};  // cancel the first folder, keep all of the second
    ASSERT_EQ(Run("-CreateSFVFileS"), CreationOutcome::Done);
    EXPECT_TRUE(run->PickByHand());

    EXPECT_EQ(ui.Logged("pick:"), (Names{root.path(), root / "sub\\"}));
    ASSERT_EQ(ui.pickInputs.size(), 2u);
    // README is offered here although the automatic choice passes over names without an extension.
    // Listing order is not fixed, so names are compared as a set, and the JoinLines check then
    // fixes the line form, with CR LF after the last name too.
    const Names offered = SplitLines(ui.pickInputs[0]);
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()),
              (std::set<std::string>{"a.txt", "README"}));
    EXPECT_EQ(ui.pickInputs[0], JoinLines(offered));
    EXPECT_EQ(ui.pickInputs[1], "b.bin\r\n");
    EXPECT_EQ(run->State().createdFiles, Names{root / "sub\\sub.sfv"});
    EXPECT_EQ(ReadBack(root / "sub\\sub.sfv"), Names{Entry("b.bin")});
}

TEST_F(CreationRunTest, PickedNamesAloneAreListedAndEmptyFoldersAreOfferedToo) {
    Files({"a.txt", "README"});
    root.MakeFolder("empty");
    ui.answers = {true};
    ui.picks = {std::string("README\r\n"), std::nullopt};
    ASSERT_EQ(Run("-CreateSFVFileS"), CreationOutcome::Done);
    ASSERT_EQ(ui.pickInputs.size(), 2u);
    // An empty folder is still offered, with an empty list, but gets no SFV file: only one created
    // file is expected below.
    EXPECT_EQ(ui.pickInputs[1], "");
    // README lends no name, so the temporary folder's own is used. That is not known beforehand
    // and is worked out here from an empty file list.
    const std::string folderName = SfvNameFromFiles({}, root.path());
    EXPECT_EQ(ReadBack(root / folderName), Names{Entry("README")});
    EXPECT_EQ(run->State().createdFiles, Names{root / folderName});
}

// Three folders with three files each; names tell the folders apart.
class EscapeTest : public CreationRunTest {
protected:
    void SetUp() override {
        Files({"r1.bin", "r2.bin", "r3.bin", "p\\p1.bin", "p\\p2.bin", "p\\p3.bin", "q\\q1.bin", "q\\q2.bin",
               "q\\q3.bin"});
        // DefaultFileName gives every folder the same file name, list.sfv, and ListFilesCreated
        // turns on the closing box.
        Settings("[Create]\r\nListFilesCreated=1\r\nDefaultFileName=list\r\n");
    }

    // Escape pressed once, at the first yield whose status is one of `statuses`.
    void EscapeAt(std::set<std::string> statuses) {
        // `mutable` lets `pressed` last from one yield to the next, as `keys` holds the one copy
        // that is called. `statuses` is captured by value because the parameter is gone when the
        // run yields.
        keys = [this, statuses, pressed = false]() mutable {
            if (pressed || statuses.count(ui.status) == 0) return std::string();
            pressed = true;
            return std::string(kEscape);
        };
    }
};

TEST_F(EscapeTest, YesDuringTheSecondFolderFinishesItsFileAndStopsTheRun) {
    ui.answers = {true, true};
    EscapeAt({"p2.bin", "q2.bin"});  // whichever of the two folders comes second
    ASSERT_EQ(Run(), CreationOutcome::Done);

    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[1].caption, "Confirmation");
    EXPECT_EQ(ui.questions[1].text, "Abort?");
    EXPECT_TRUE(ui.questions[1].onTop);
    const Names& queue = run->FolderQueue();
    ASSERT_EQ(queue.size(), 3u);
    const std::string second = queue[1] == root / "p\\" ? "p" : "q";
    const std::string third = second == "p" ? "q" : "p";
    EXPECT_EQ(ReadBack(root / "list.sfv").size(), 3u);
    EXPECT_EQ(ReadBack(queue[1] + "list.sfv"), (Names{Entry(second + "1.bin"), Entry(second + "2.bin")}));
    EXPECT_FALSE(test::Exists(queue[2] + "list.sfv"));
    EXPECT_EQ(ui.status, "Done!");
    ASSERT_TRUE(ui.createdBox);
    EXPECT_EQ(*ui.createdBox, (Names{root / "list.sfv", queue[1] + "list.sfv"}));
    EXPECT_EQ(ui.createdBoxNote, "stopped after 2 of 3 files");  // of the second folder's list
    const std::string secondText = test::ReadAll(queue[1] + "list.sfv");
    EXPECT_TRUE(secondText.ends_with("\r\n; The run was stopped after 2 of 3 files\r\n")) << secondText;
    EXPECT_TRUE(test::ReadAll(root / "list.sfv").find("stopped") == std::string::npos);
    EXPECT_EQ(ui.Logged("folder-pos:"), (Names{"1", "2"}));
}

TEST_F(EscapeTest, NoGoesOnAndALaterEscapeAsksAgain) {
    ui.answers = {true, false, false};
    std::set<std::string> pressed;
    keys = [&] {
        // The insert succeeds once per name, so a status seen at several yields sends one Escape
        // only. r2.bin is in the root and p3.bin in a later folder, which gives two separate
        // presses.
        if ((ui.status == "r2.bin" || ui.status == "p3.bin") && pressed.insert(ui.status).second) {
            return std::string(kEscape);
        }
        return std::string();
    };
    ASSERT_EQ(Run(), CreationOutcome::Done);
    ASSERT_EQ(ui.questions.size(), 3u);
    EXPECT_EQ(ui.questions[1].text, "Abort?");
    EXPECT_EQ(ui.questions[2].text, "Abort?") << "still not aborting, so no halt question";
    EXPECT_FALSE(run->State().abortRequested);
    for (const std::string& folder : run->FolderQueue()) EXPECT_EQ(ReadBack(folder + "list.sfv").size(), 3u);
}

TEST_F(EscapeTest, OtherKeysDoNothing) {
    ui.answers = {true};
    // These keys arrive at every yield, yet the subfolder question must stay the only one.
    keys = [] { return std::string("q\r "); };
    ASSERT_EQ(Run(), CreationOutcome::Done);
    EXPECT_EQ(ui.questions.size(), 1u);
}

TEST_F(EscapeTest, SecondEscapeHaltsTheReadAndTheHaltedFileIsLeftOut) {
    // Long enough that the second Escape comes while the file is still being read.
    root.Write("p\\p2.bin", test::RandomBytes(65535 * 4, 3));
    root.Write("q\\q2.bin", test::RandomBytes(65535 * 4, 4));
    ui.answers = {true, true, true};
    int pressed = 0;
    keys = [&] {
        // Both presses fall in the same file, at successive yields: the first asks "Abort?", and
        // the second, with the abort already accepted, asks to halt. The count stops further
        // presses.
        if ((ui.status == "p2.bin" || ui.status == "q2.bin") && pressed < 2) {
            ++pressed;
            return std::string(kEscape);
        }
        return std::string();
    };
    ASSERT_EQ(Run(), CreationOutcome::Done);
    ASSERT_EQ(ui.questions.size(), 3u);
    EXPECT_EQ(ui.questions[2].text, "!!HALT!! ?");
    EXPECT_TRUE(ui.questions[2].onTop);
    EXPECT_TRUE(run->State().run.HaltFlag);
    const std::string second = run->FolderQueue()[1] == root / "p\\" ? "p" : "q";
    EXPECT_EQ(ReadBack(run->FolderQueue()[1] + "list.sfv"), Names{Entry(second + "1.bin")})
        << "the halted file is not listed";
    // A halt is the user's choice, so the file is not reported as unreadable either.
    EXPECT_TRUE(run->State().unreadFiles.empty());
    EXPECT_EQ(ui.status, "Done!");
}

TEST_F(CreationRunTest, ClosingTheProgramEndsTheFolderLoopButNotTheEnding) {
    Files({"a.rar", "s\\b.rar"});
    Settings("[Create]\r\nListFilesCreated=1\r\n");
    ui.answers = {true};
    keys = [this] {
        // Set while the root's only file is being handled: the root still gets its SFV file, and
        // the loop stops before the queued folder s.
        if (ui.status == "a.rar") ui.terminating = true;
        return std::string();
    };
    ASSERT_EQ(Run(), CreationOutcome::Done);
    EXPECT_EQ(run->State().createdFiles, Names{root / "a.sfv"});
    EXPECT_FALSE(test::Exists(root / "s\\b.sfv"));
    EXPECT_EQ(ui.status, "Done!");
    EXPECT_TRUE(ui.createdBox);
}

TEST_F(CreationRunTest, CreatedFilesBoxComesAfterDoneAlsoWhenEmpty) {
    Files({"readme.txt"});
    Settings("[Create]\r\nListFilesCreated=1\r\n");
    ASSERT_EQ(Run(), CreationOutcome::Done);
    ASSERT_TRUE(ui.createdBox);
    // The box is shown with an empty list, which is different from not being shown at all.
    EXPECT_TRUE(ui.createdBox->empty());
    const auto done = std::find(ui.log.begin(), ui.log.end(), "status:Done!");
    ASSERT_NE(done, ui.log.end());
    EXPECT_EQ(*(done + 1), "created-box");
}

TEST_F(CreationRunTest, UnreadableFilesAreReportedByNameAtTheEnd) {
    Files({"a.rar", "b.rar"});
    Settings("[Create]\r\nListFilesCreated=1\r\n");
    // Declared before `installed`, so it outlives the installation that points to it.
    FaultyFileSystem faulty;
    faulty.FailExactly(FsOp::Open, root / "b.rar", test::AccessDenied());
    ScopedFileSystem installed(faulty);
    ASSERT_EQ(Run(), CreationOutcome::Done);
    // A file that cannot be opened costs only its own line; the SFV file is written and the run
    // still ends as Done.
    EXPECT_EQ(ReadBack(root / "a.sfv"), Names{Entry("a.rar")});
    ASSERT_EQ(ui.unreadBox.size(), 1u);
    EXPECT_EQ(ui.unreadBox[0].Path(), root / "b.rar");
    EXPECT_EQ(ui.unreadBox[0].reason, "Access is denied");
    EXPECT_EQ(Names(ui.log.end() - 3, ui.log.end()), (Names{"status:Done!", "created-box", "unread-box"}));
}

TEST_F(CreationRunTest, FailedWriteStopsTheRunKeepsEarlierFilesAndSkipsTheEnding) {
    Files({"a.rar", "s\\b.rar", "t\\c.rar"});
    Settings("[Create]\r\nListFilesCreated=1\r\n");
    ui.answers = {true};
    FaultyFileSystem faulty;
    std::string failingFolder;
    faulty.FailWritesHalfway(
        [&](const std::string& path) {
            // The first write outside the root picks the failing folder and the choice then stays,
            // as either s or t may come second. Matching by folder also catches a temporary file
            // whose name the test does not know.
            if (failingFolder.empty() && FolderOf(path) != root.path()) failingFolder = FolderOf(path);
            return FolderOf(path) == failingFolder;  // the second folder's file
        },
        test::DiskFull());
    ScopedFileSystem installed(faulty);
    ASSERT_EQ(Run(), CreationOutcome::Failed);

    EXPECT_EQ(ReadBack(root / "a.sfv"), Names{Entry("a.rar")});
    const bool sFailed = failingFolder == root / "s\\";
    ASSERT_TRUE(sFailed || failingFolder == root / "t\\") << failingFolder;
    ASSERT_EQ(ui.errors.size(), 1u);
    // The error names the SFV file the user would expect, not a temporary one.
    EXPECT_EQ(ui.errors[0].first, failingFolder + (sFailed ? "b.sfv" : "c.sfv"));
    std::vector<DirEntry> left;
    ASSERT_TRUE(Fs().ListFolder(failingFolder, &left));
    Names leftNames;
    for (const DirEntry& entry : left) {
        if (entry.name != "." && entry.name != "..") leftNames.push_back(entry.name);
    }
    EXPECT_EQ(leftNames, Names{sFailed ? "b.rar" : "c.rar"}) << "neither the SFV file nor a temporary file";
    EXPECT_EQ(run->State().createdFiles, Names{root / "a.sfv"});
    EXPECT_EQ(ui.Logged("folder-pos:"), (Names{"1", "2"})) << "the third folder is not reached";
    EXPECT_NE(ui.status, "Done!");
    EXPECT_FALSE(ui.createdBox);
}

TEST_F(CreationRunTest, SettingsAreReadAndTheFileIsNeverWritten) {
    Files({"a.rar", "readme.txt", "README"});
    // Section and key are in other cases than the program's own, the value has spaces around it
    // and the last line has no line end. All of it must be read, and kept byte for byte.
    const std::string settings =
        "; kept as it is\r\n[create]\r\n  defaultfilename = check  \r\nExcludeTypes=\r\nIncludeFileInfo=1\r\n"
        "[Other]\r\nx=1";
    Settings(settings);
    ASSERT_EQ(Run(), CreationOutcome::Done);

    // The empty ExcludeTypes lets readme.txt in, while README, without an extension, is still left
    // out.
    EXPECT_EQ(ReadBack(root / "check.sfv"), (Names{Entry("a.rar"), Entry("readme.txt")}));
    EXPECT_NE(test::ReadAll(root / "check.sfv").find("; " + FileInfoLine(root / "a.rar") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(test::ReadAll(program / "Dovel.dat"), settings);
    std::vector<DirEntry> entries;
    ASSERT_TRUE(Fs().ListFolder(program.path(), &entries));
    Names names;
    for (const DirEntry& entry : entries) {
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    EXPECT_EQ(names, Names{"Dovel.dat"}) << "no temporary or backup file either";
}

TEST_F(CreationRunTest, OnlyTheFirstActivationRuns) {
    Files({"a.rar"});
    ASSERT_EQ(Run(), CreationOutcome::Done);
    const size_t logged = ui.log.size();
    // Changed content serves as a probe: a second run would write the entries again and add to the
    // log. The later activation only returns the first outcome.
    root.Write("a.sfv", "replaced");
    EXPECT_EQ(run->FormActivate(), CreationOutcome::Done);
    EXPECT_EQ(ui.log.size(), logged);
    EXPECT_EQ(test::ReadAll(root / "a.sfv"), "replaced");
}

}  // namespace
}  // namespace tarnel
