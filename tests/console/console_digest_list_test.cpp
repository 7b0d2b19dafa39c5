// The console program over lists made by coreutils' digest tools: checked like SFV files, their
// lines that are no entries named on standard error, and folder checks that take them only when
// the settings say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleResult;
using test::FileRowLine;
using test::kBadCaption;
using test::kGoodCaption;
using test::kMissingCaption;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;

class ConsoleDigestListTest : public ::testing::Test {
protected:
    // Runs a shell command in the set's folder: true when it succeeds.
    bool Shell(const std::string& command) const {
        return std::system(("cd " + ShellQuote(NativeOf(set_.path())) + " && (" + command + ") >/dev/null 2>&1")
                               .c_str()) == 0;
    }

    test::ConsoleProgram program_;
    TempDir set_;
};

// The list sha256sum writes, with a file changed, one gone and a line that is no entry: the rows
// and counts of an SFV file with the same verdicts, and the warning.
TEST_F(ConsoleDigestListTest, Sha256SumsChecksLikeAnSfvFile) {
    set_.Write("good.bin", std::string(1500, 'g'));
    set_.Write("bad.bin", "before");
    set_.Write("gone.bin", "here");
    ASSERT_TRUE(Shell("sha256sum good.bin bad.bin gone.bin > SHA256SUMS && echo 'no line of a list' >> SHA256SUMS"));
    set_.Write("bad.bin", "after!");
    ASSERT_TRUE(Shell("rm gone.bin"));
    const ConsoleResult result = program_.Check(set_ / "SHA256SUMS");
    const std::string folder = set_.path();
    EXPECT_EQ(result.out, (std::vector<std::string>{
                              FileRowLine(kGoodCaption, "good.bin", folder, " - 好 -", "1.500"),
                              FileRowLine(kBadCaption, "bad.bin", folder, " -!坏!-", "6"),
                              FileRowLine(kMissingCaption, "gone.bin", folder, "  缺少", ""),
                              FileRowLine(kGoodCaption, "", "", "", ""),
                              "S\t \t" + NativeOf(set_ / "SHA256SUMS") + "\t3\t1\t1\t1",
                          }));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(NativeOf(set_ / "SHA256SUMS") + ": 1 line is not an entry"), std::string::npos)
        << result.err;
}

// A folder check takes the digest lists only with "TestOtherLists".
TEST_F(ConsoleDigestListTest, FolderChecksTakeDigestListsOnlyWhenAsked) {
    set_.Write("a.bin", "a");
    ASSERT_TRUE(Shell("md5sum a.bin > a.md5 && sha1sum --tag a.bin > a.sha1"));
    const std::string folder = ShellQuote(NativeOf(set_.path()));
    ConsoleResult result = program_.Run("--tsv -TestFolder " + folder);
    EXPECT_EQ(result.status, 1) << "no SFV file there";
    program_.Settings("[System]\r\nTestOtherLists=1\r\n");
    result = program_.Run("--tsv -TestFolder " + folder);
    EXPECT_EQ(result.status, 0) << result.err;
    int countRows = 0;
    for (const std::string& line : result.out) countRows += line.rfind("S\t\t", 0) == 0 ? 1 : 0;
    EXPECT_EQ(countRows, 2);
}

// --create --type writes the list coreutils' tool checks with -c, names escaped as it escapes them.
TEST_F(ConsoleDigestListTest, CreateWithTypeWritesListsCoreutilsReadsBack) {
    set_.Write("a.rar", "a");
    set_.Write("b c.bin", "bc");
    ASSERT_TRUE(Shell("printf 'x' > \"$(printf 'two\\nlines.bin')\""));
    const std::string folder = ShellQuote(NativeOf(set_.path()));
    for (const char* type : {"sha256", "md5"}) {
        SCOPED_TRACE(type);
        const ConsoleResult made = program_.Run(std::string("--tsv --create --type ") + type + " -o DefaultFileName=all " + folder);
        EXPECT_EQ(made.status, 0) << made.err;
        const std::string list = std::string("all.") + type;
        EXPECT_EQ(made.out, (std::vector<std::string>{"C\t" + NativeOf(set_ / list), "Done!"}));
        EXPECT_TRUE(Shell(std::string(type) + "sum --strict -c " + list)) << test::ReadAll(set_ / list);
        EXPECT_NE(test::ReadAll(set_ / list).find("  two\\nlines.bin\n"), std::string::npos);
    }
    const ConsoleResult refused = program_.Run("--create --type crc " + folder);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--type takes sfv, md5"), std::string::npos) << refused.err;
}

// --unlisted names the stray files of a set (not its lists, markers, renamed files or the
// program's temporary files) after the list's rows, in rows of their own; the counts and the exit
// status stay those of the list, unless --strict.
TEST_F(ConsoleDigestListTest, UnlistedRowsAfterTheListAndStrict) {
    set_.Write("a.bin", "a");
    set_.Write("stray.bin", "123");
    set_.Write("sub\\sample.avi", "12");
    set_.Write("gone.bin_MISSING", "");
    set_.Write("b.bin_BAD_OR_INCOMPLETE", "b");
    set_.Write("~tarnel-sfv", "");
    ASSERT_TRUE(Shell("md5sum a.bin > set.md5 && sha1sum a.bin > other.sha1"));
    const std::string list = ShellQuote(NativeOf(set_ / "set.md5"));
    const ConsoleResult plain = program_.Run("--tsv -c " + list);
    EXPECT_EQ(plain.out.size(), 3u);
    const ConsoleResult unlisted = program_.Run("--tsv --unlisted -c " + list);
    EXPECT_EQ(unlisted.status, 0) << unlisted.err;
    ASSERT_EQ(unlisted.out.size(), 5u);
    const std::string folder = set_.path();
    std::vector<std::string> rows(unlisted.out.begin() + 1, unlisted.out.begin() + 3);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{FileRowLine(kMissingCaption, "stray.bin", folder, " 未列出", "3"),
                                              FileRowLine(kMissingCaption, "sub\\sample.avi", folder, " 未列出", "2")}));
    EXPECT_EQ(unlisted.out.back(), "S\t\t" + NativeOf(set_ / "set.md5") + "\t1\t1\t0\t0");
    EXPECT_EQ(program_.Run("--tsv --unlisted --strict -c " + list).status, 1);
    // In --json an unlisted file is a file object of the status "unlisted", with no checksums; the
    // list object's counts are the list's.
    const ConsoleResult json = program_.Run("--json --unlisted -c " + list);
    EXPECT_EQ(json.status, 0) << json.err;
    const std::string stray = "{\"type\":\"file\",\"name\":\"stray.bin\",\"folder\":\"" + NativeOf(set_.path()) +
                              "\",\"status\":\"unlisted\",\"size\":3,\"expected\":null,\"found\":null,\"reason\":null}";
    EXPECT_NE(std::find(json.out.begin(), json.out.end(), stray), json.out.end()) << json.out.front();
    int listObjects = 0;
    for (const std::string& line : json.out) {
        if (line.rfind("{\"type\":\"list\"", 0) != 0) continue;
        ++listObjects;
        EXPECT_NE(line.find("\"total\":1,\"good\":1,\"bad\":0,\"missing\":0"), std::string::npos) << line;
    }
    EXPECT_EQ(listObjects, 1);
    set_.Write("stray.bin_MISSING", "");
    EXPECT_EQ(program_.Run("--tsv --strict -c " + list).status, 0) << "--strict alone reports nothing";
}

// --all-lists makes a folder check take the digest lists.
TEST_F(ConsoleDigestListTest, AllListsTakesDigestListsInFolderChecks) {
    set_.Write("a.bin", "a");
    ASSERT_TRUE(Shell("sha512sum a.bin > a.sha512"));
    const std::string folder = ShellQuote(NativeOf(set_.path()));
    EXPECT_EQ(program_.Run("--tsv -r " + folder).status, 1);
    const ConsoleResult all = program_.Run("--tsv --all-lists -r " + folder);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out.back(), "S\t\t" + NativeOf(set_ / "a.sha512") + "\t1\t1\t0\t0");
}

}  // namespace
}  // namespace tarnel
