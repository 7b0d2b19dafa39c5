// What the console program's runs leave on disk, end to end: checks with every combination of
// the rename, marker and known-good options on a tree of good, bad and missing files, names
// ending in blanks, an entry naming a folder, entries reaching outside the SFV file's folder by
// name or through a folder link, a named pipe and a link to a device; and a creation run over a
// folder tree. Exactly the files the rules name are created, renamed
// or deleted, and every file keeps its contents.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::CountRow;
using test::Entry;
using test::Faults;
using test::FileRowLine;
using test::NativeOf;
using test::Snapshot;
using test::TempDir;
using Files = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

struct Options {
    bool rename;
    bool marker;
    bool knownGood;
};

std::string Describe(const Options& o) {
    return std::string("rename ") + (o.rename ? "on" : "off") + ", markers " + (o.marker ? "on" : "off") +
           ", known-good " + (o.knownGood ? "on" : "off");
}

// The tree: "set\" holds the SFV file and its files, "outside.bin" lies beside it, and
// "elsewhere\" beside it is reached from the set through the folder link "set\lnk".
struct CheckTree {
    CheckTree() {
        dir.Write("outside.bin", "outside");
        dir.Write("elsewhere\\far.bin", "far");
        dir.Write("elsewhere\\kept.bin", "kept");
        dir.Write("elsewhere\\kept.bin_BAD_OR_INCOMPLETE", "");  // that folder's own files
        dir.Write("elsewhere\\back.bin", "back");
        dir.Write("elsewhere\\back.bin_MISSING", "");
        dir.Write("set\\good.bin", "good");
        dir.Write("set\\good.bin_BAD_OR_INCOMPLETE", "");  // an earlier check's marker
        dir.Write("set\\back.bin", "back");
        dir.Write("set\\back.bin_MISSING", "");  // the file was missing once
        dir.Write("set\\ends in blank ", "blank");
        dir.Write("set\\bad.bin", "damaged");
        dir.Write("set\\bad blank ", "also damaged");
        dir.Write("set\\sub\\inner.bin", "inner");
        EXPECT_EQ(symlink(NativeOf(dir / "elsewhere").c_str(), NativeOf(dir / "set\\lnk").c_str()), 0);
        EXPECT_EQ(mkfifo(NativeOf(dir / "set\\pipe.bin").c_str(), 0644), 0);
        EXPECT_EQ(symlink("/dev/zero", NativeOf(dir / "set\\zero.bin").c_str()), 0);
        const std::string outside = NativeOf(dir / "outside.bin");  // "/tmp/.../outside.bin"
        std::string rooted = outside;
        for (char& c : rooted) {
            if (c == '/') c = '\\';
        }
        const Lines lines = {
            Entry("good.bin", "good"),
            Entry("back.bin", "back"),
            Entry("ends in blank ", "blank"),
            Entry("bad.bin", "original"),
            Entry("bad blank ", "original"),
            Entry("gone.bin", "gone"),
            Entry("sub\\inner.bin", "inner"),
            Entry("sub", "a folder"),
            Entry("..\\outside.bin", "x"),
            Entry("sub\\..\\..\\outside.bin", "x"),
            Entry(rooted, "x"),
            Entry("Z:" + rooted, "x"),
            Entry("lnk\\far.bin", "original"),
            Entry("lnk/kept.bin", "kept"),
            Entry("lnk\\back.bin", "back"),
            Entry("lnk\\gone.bin", "gone"),
            Entry("pipe.bin", ""),
            Entry("zero.bin", ""),
        };
        std::string text = "; every kind of entry\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        dir.Write("set\\set.sfv", text);
    }

    std::string Set() const { return dir / "set\\"; }

    // The rows of a check of the tree, whatever the options.
    Lines ExpectedRows() const {
        const std::string rooted = [this] {
            std::string path = NativeOf(dir / "outside.bin");
            for (char& c : path) {
                if (c == '/') c = '\\';
            }
            return path;
        }();
        const auto good = [this](const std::string& name, const std::string& size) {
            return FileRowLine(test::kGoodCaption, name, Set(), test::kGoodStatus, size);
        };
        const auto bad = [this](const std::string& name, const std::string& size) {
            return FileRowLine(test::kBadCaption, name, Set(), test::kBadStatus, size);
        };
        const auto missing = [this](const std::string& name) {
            return FileRowLine(test::kMissingCaption, name, Set(), test::kMissingStatus, "");
        };
        const auto notAFile = [&bad](const std::string& name) {
            return bad(name, "0") + "\tNot a file (a pipe, socket or device)";
        };
        return {good("good.bin", "4"),
                good("back.bin", "4"),
                good("ends in blank ", "5"),
                bad("bad.bin", "7"),
                bad("bad blank ", "12"),
                missing("gone.bin"),
                good("sub\\inner.bin", "5"),
                missing("sub"),
                missing("..\\outside.bin"),
                missing("sub\\..\\..\\outside.bin"),
                missing(rooted),
                missing("Z:" + rooted),
                bad("lnk\\far.bin", "3"),
                good("lnk/kept.bin", "4"),
                good("lnk\\back.bin", "4"),
                missing("lnk\\gone.bin"),
                notAFile("pipe.bin"),
                notAFile("zero.bin"),
                FileRowLine(test::kGoodCaption, "", "", "", ""),
                CountRow(Set() + "set.sfv", 18, 6, 5, 7)};
    }

    // The tree after a check with `o`, by the rules: stale markers of good files go, a bad file is
    // renamed (contents and all) or marked, a missing one (the folder entry too) marked; nothing
    // outside the folder is touched (through the link neither), and the pipe and the device are
    // left alone.
    Files ExpectedTree(const Files& before, const Options& o) const {
        Files after = before;
        after.erase("set\\good.bin_BAD_OR_INCOMPLETE");
        after.erase("set\\back.bin_MISSING");
        for (const std::string name : {"set\\bad.bin", "set\\bad blank "}) {
            if (o.rename) {
                after[name + "_BAD_OR_INCOMPLETE"] = after[name];
                after.erase(name);
            } else if (o.marker) {
                after[name + "_BAD_OR_INCOMPLETE"] = "";
            }
        }
        if (o.marker) {
            after["set\\gone.bin_MISSING"] = "";
            after["set\\sub_MISSING"] = "";
        }
        return after;
    }

    TempDir dir;
};

class NothingLostTest : public ::testing::Test {
protected:
    ConsoleProgram program_;
    TempDir tree_;
};

// Each combination also once with the first file read slowly, as from a cold disk: reading ahead
// then begins after the first few entries, and the files behind the link, the pipe and the device
// are looked up (and the files read) by the helpers while the check goes on.
TEST_F(NothingLostTest, EveryCombinationOfOptionsChangesExactlyWhatItShould) {
    for (int bits = 0; bits < 16; ++bits) {
        const Options o{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        const bool slowStart = (bits & 8) != 0;
        SCOPED_TRACE(Describe(o) + (slowStart ? ", the first file read slowly" : ""));
        const CheckTree tree;
        program_.Settings(std::string("[System]\r\nRenameRAR=") + (o.rename ? "1" : "0") +
                          "\r\nMakeDummyRAR=" + (o.marker ? "1" : "0") +
                          "\r\nSkipKnownGoodFiles=" + (o.knownGood ? "1" : "0") + "\r\n");
        const std::string storeFolder = program_.Folder() + "Progress\\";
        const Files before = Snapshot(tree.dir.path());

        const std::string slowly = slowStart ? Faults("slow:" + NativeOf(tree.Set()) + "good.bin:0") : "";
        const ConsoleResult result = program_.Check(tree.Set() + "set.sfv", slowly);
        EXPECT_EQ(result.out, tree.ExpectedRows()) << result.err;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(Snapshot(tree.dir.path()), tree.ExpectedTree(before, o));

        // The record: only with the option, holding the keys of the good files.
        const Files store = Snapshot(storeFolder);
        if (!o.knownGood) {
            EXPECT_TRUE(store.empty());
            continue;
        }
        ASSERT_EQ(store.size(), 1u);
        EXPECT_EQ(store.begin()->first, KnownGoodFileName(tree.Set() + "set.sfv"));
        // Its owner line names the SFV file; each key ends in "$>" and the name.
        const std::string& record = store.begin()->second;
        Lines lines;
        for (size_t at = 0; at < record.size();) {
            const size_t end = record.find("\r\n", at);
            lines.push_back(record.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "SFV:" + tree.Set() + "set.sfv");
        Lines names;
        for (auto line = lines.begin() + 1; line != lines.end(); ++line)
            names.push_back(line->substr(line->find("$>") + 2));
        EXPECT_EQ(names, (Lines{"good.bin", "back.bin", "ends in blank ", "sub\\inner.bin", "lnk/kept.bin",
                                "lnk\\back.bin"}));
        Fs().DeleteFile(storeFolder + store.begin()->first, nullptr);
    }
}

// A creation run writes only its SFV files; a clashing one answered "no" is left as it was and the
// new name is taken; a name that an entry line cannot carry is left out, so a later check with
// renaming on finds every listed file good and renames nothing.
TEST_F(NothingLostTest, CreationWritesOnlyItsSfvFilesAndTheyCheckGood) {
    tree_.Write("a.rar", "a");
    tree_.Write("notes.txt", "excluded by type");
    tree_.Write("a.sfv", "; an older list\r\n");
    tree_.Write("victim.rar", "victim");
    tree_.Write("x\nvictim.rar 00000000", "a hostile name");
    tree_.Write("sub\\b.zip", "b");
    tree_.Write("sub\\deep\\c.bin", "c");
    const Files before = Snapshot(tree_.path());

    const ConsoleResult result = program_.Create(tree_.path(), "y\nn\nnew.sfv\n");
    EXPECT_EQ(result.out, (Lines{"C\t" + NativeOf(tree_ / "new.sfv"), "C\t" + NativeOf(tree_ / "sub\\b.sfv"),
                                 "C\t" + NativeOf(tree_ / "sub\\deep\\deep.sfv"), "Done!"}))
        << result.err;
    EXPECT_NE(result.err.find("victim.rar 00000000"), std::string::npos) << result.err;
    EXPECT_EQ(result.status, 1);  // the hostile name was left out and reported
    Files after = Snapshot(tree_.path());
    for (const char* written : {"new.sfv", "sub\\b.sfv", "sub\\deep\\deep.sfv"}) {
        EXPECT_TRUE(after.erase(written)) << written;
    }
    EXPECT_EQ(after, before);

    program_.Settings("[System]\r\nRenameRAR=1\r\nMakeDummyRAR=1\r\n");
    const ConsoleResult check = program_.Check(tree_ / "new.sfv");
    EXPECT_EQ(
        check.out,
        (Lines{FileRowLine(test::kGoodCaption, "a.rar", tree_.path(), test::kGoodStatus, "1"),
               FileRowLine(test::kGoodCaption, "victim.rar", tree_.path(), test::kGoodStatus, "6"),
               FileRowLine(test::kGoodCaption, "", "", "", ""), CountRow(tree_ / "new.sfv", 2, 2, 0, 0)}))
        << check.err;
    after = Snapshot(tree_.path());
    EXPECT_EQ(after.count("victim.rar"), 1u);
    EXPECT_EQ(after.count("victim.rar_BAD_OR_INCOMPLETE"), 0u);
}

// A working folder that was deleted has no name, so a relative path (".", an SFV file's name, the
// --settings file) cannot be made absolute: each is refused with its reason and status 2 before
// anything runs, and nothing is checked, created, marked or renamed anywhere (it used to become
// the root: the whole file system was checked or given SFV files). An absolute path is checked
// as ever. The first run has renaming and markers off and a time limit, so that a build that
// still took the root only reads; the others run only once it was refused.
TEST_F(NothingLostTest, ADeletedWorkingFolderRefusesEveryRelativePath) {
    TempDir tree;
    tree.Write("set\\a.bin", "alpha");
    tree.Write("set\\a.sfv", Entry("a.bin", "alpha") + "\r\n");
    tree.Write("set\\bad.rar", "damaged");
    tree.Write("set\\bad.sfv", Entry("bad.rar", "intact") + "\r\n" + Entry("gone.rar", "x") + "\r\n");
    const Files treeBefore = Snapshot(tree.path());
    const std::string gone = tree / "gone\\";
    // The shell enters the folder, removes it and starts the program there.
    const std::string inDeletedFolder =
        "sh -c " + test::ShellQuote("cd \"$0\" && rmdir \"$PWD\" && exec \"$@\"") + " " + test::ShellQuote(NativeOf(gone));
    const auto run = [&](const std::string& arguments) {
        EXPECT_EQ(mkdir(NativeOf(gone).c_str(), 0700), 0);
        const int pid = program_.Start(arguments, "</dev/null", inDeletedFolder);
        return program_.Finish(pid, 30);
    };
    struct Case {
        std::string arguments;
        std::string refused;
    };
    const std::string cannot = ": cannot be made absolute: the current folder has no name (No such file or directory)";
    program_.Settings("[System]\r\nRenameRAR=0\r\nMakeDummyRAR=0\r\nSkipKnownGoodFiles=0\r\n");
    {
        const ConsoleResult first = run("--tsv -TestFolder .");
        ASSERT_EQ(first.status, 2) << "a build that takes the root is not run with renaming on";
        EXPECT_EQ(first.err, "tarnel: ." + cannot + "\n");
        EXPECT_TRUE(first.out.empty());
    }
    program_.Settings("[System]\r\nRenameRAR=1\r\nMakeDummyRAR=1\r\n");
    const Lines programBefore = test::FolderNames(program_.Folder());  // no records made
    const Case cases[] = {
        {"--tsv -TestFolderS .", "."},
        {"--tsv -TestFile a.sfv", "a.sfv"},
        {"--tsv -TestFile " + test::ShellQuote(NativeOf(tree / "set\\bad.sfv")) + " ../set/a.sfv", "../set/a.sfv"},
        {"--tsv -CreateSFVFile .", "."},
        {"--tsv -CreateSFVFileS sub", "sub"},
        {"--settings own.dat --version", "own.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ConsoleResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "tarnel: " + c.refused + cannot + "\n");
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_EQ(Snapshot(tree.path()), treeBefore);
    EXPECT_EQ(test::FolderNames(program_.Folder()), programBefore);

    // An absolute path needs no working folder.
    const ConsoleResult absolute = run("--tsv -TestFile " + test::ShellQuote(NativeOf(tree / "set\\a.sfv")));
    EXPECT_EQ(absolute.status, 0) << absolute.err;
    EXPECT_EQ(absolute.out.back(), CountRow(tree / "set\\a.sfv", 1, 1, 0, 0));

    // A working folder whose path is longer than PATH_MAX has a name all the same: the check is
    // of that folder (which the system cannot reach by its path), never of the root.
    TempDir deep;
    const std::string element(200, 'd');
    const std::string enterDeep =
        "sh -c " + test::ShellQuote("cd \"$0\" && for i in $(seq 25); do mkdir " + element + " && cd " + element +
                                    "; done && exec \"$@\"") +
        " " + test::ShellQuote(NativeOf(deep.path()));
    const ConsoleResult deepRun = program_.Finish(program_.Start("--tsv -TestFolder .", "</dev/null", enterDeep), 30);
    // rm walks a tree of any depth, which the folder's own clean-up cannot.
    EXPECT_EQ(std::system(("rm -rf " + test::ShellQuote(NativeOf(deep / element))).c_str()), 0);
    EXPECT_EQ(deepRun.status, 1) << deepRun.err;
    for (const std::string& line : deepRun.out) EXPECT_NE(line.find(NativeOf(deep.path())), std::string::npos) << line;
    EXPECT_EQ(Snapshot(tree.path()), treeBefore);
}

}  // namespace
}  // namespace tarnel
