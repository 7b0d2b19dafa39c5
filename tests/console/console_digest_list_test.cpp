// The console program over lists made by coreutils' digest tools: checked like SFV files, their
// lines that are no entries named on standard error, and folder checks that take them only when
// the settings say so.
#include <gtest/gtest.h>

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
    EXPECT_NE(result.err.find(NativeOf(set_ / "SHA256SUMS") + ": 1 line is no entry"), std::string::npos)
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

}  // namespace
}  // namespace tarnel
