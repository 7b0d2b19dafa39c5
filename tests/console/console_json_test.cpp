// The --json rows read by a JSON parser (Python's json module): one object per line, the stable
// tokens, sizes as numbers, the checksums, the reasons, each list's counts and the totals; names
// that are not valid UTF-8 or hold characters a terminal acts on read back to their exact bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console_runner.h"
#include "core/crc32/crc32.h"
#include "core/text.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::ConsoleProgram;
using test::ConsoleResult;
using test::Entry;
using test::NativeOf;
using test::ShellQuote;
using test::TempDir;
using Lines = std::vector<std::string>;

// Prints one line per object, every text as the hexadecimal of the bytes it decodes to
// (surrogateescape, as os.fsencode does); the output must be strict UTF-8 and each line one object.
const char* const kReader = R"(
import json, sys
def b(text): return text.encode("utf-8", "surrogateescape").hex() if text is not None else "-"
for line in open(sys.argv[1], encoding="utf-8"):
    o = json.loads(line)
    t = o["type"]
    if t == "file":
        print("file", b(o["name"]), b(o["folder"]), o["status"], o["size"], o["expected"], o["found"], b(o["reason"]))
    elif t == "list" and o["status"] == "error":
        print("list", b(o["path"]), "error", o["reason"])
    elif t == "list":
        print("list", b(o["path"]), o["status"], o["total"], o["good"], o["bad"], o["missing"], o["not_entries"])
    elif t == "created":
        print("created", b(o["path"]))
    else:
        print(t, *[o[k] for k in ("lists", "errors", "total", "good", "bad", "missing")])
)";

std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

std::string Crc(const std::string& bytes) { return Hex8(Crc32Of(bytes.data(), bytes.size())); }

class ConsoleJsonTest : public ::testing::Test {
protected:
    // The objects of `lines` as the reader prints them.
    Lines Parsed(const Lines& lines) const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        scratch_.Write("rows.json", text);
        scratch_.Write("reader.py", kReader);
        const std::string command = "python3 " + ShellQuote(NativeOf(scratch_ / "reader.py")) + " " +
                                    ShellQuote(NativeOf(scratch_ / "rows.json")) + " 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        if (pipe == nullptr) {
            ADD_FAILURE() << "python3 did not start";
            return {};
        }
        char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) out.append(block, got);
        EXPECT_EQ(pclose(pipe), 0) << out;
        return test::LinesOf(out);
    }

    ConsoleProgram program_;
    TempDir set_;
    TempDir scratch_;
};

TEST_F(ConsoleJsonTest, EveryRowIsAnObjectAndHostileNamesReadBack) {
    const std::vector<std::string> names = {
        "plain.bin",
        "tab\tq\"uote\\x41.bin",
        "latin\xE9\xFF.bin",                 // not UTF-8
        "csi\x9B" "2J\xC2\x9B" "3J.bin",     // C1 controls, raw and as UTF-8
        "rlo\xE2\x80\xAE" "gpj.exe",         // a bidirectional override
        "\xE4\xB8\xAD\xE6\x96\x87.bin",      // 中文
        "line\x1B[2Jfeed.bin",
    };
    std::string list;
    Lines expected;
    const std::string folder = Hex(NativeOf(set_.path()));
    for (const std::string& name : names) {
        set_.Write(name, name);
        list += Entry(name, name) + "\r\n";
        expected.push_back("file " + Hex(name) + " " + folder + " good " + std::to_string(name.size()) + " " + Crc(name) +
                           " " + Crc(name) + " -");
    }
    set_.Write("bad.bin", "damaged");
    list += Entry("bad.bin", "original") + "\r\nno entry\r\n" + Entry("gone.bin", "x") + "\r\n";
    expected.push_back("file " + Hex("bad.bin") + " " + folder + " bad 7 " + Crc("original") + " " + Crc("damaged") + " -");
    expected.push_back("file " + Hex("gone.bin") + " " + folder + " missing None " + Crc("x") + " None -");
    ASSERT_EQ(mkfifo(NativeOf(set_ / "pipe.bin").c_str(), 0600), 0);
    list += Entry("pipe.bin", "") + "\r\n";
    expected.push_back("file " + Hex("pipe.bin") + " " + folder + " unreadable None " + Crc("") + " None " +
                       Hex("Not a file (a pipe, socket or device)"));
    const std::string listName = "l\xFFist.sfv";
    set_.Write(listName, list);
    const int total = static_cast<int>(names.size()) + 3;
    expected.push_back("list " + Hex(NativeOf(set_ / listName)) + " incomplete " + std::to_string(total) + " " +
                       std::to_string(names.size()) + " 2 1 1");
    expected.push_back("list " + Hex(NativeOf(set_ / "nothing.sfv")) + " error No such file or directory");
    expected.push_back("total 1 1 " + std::to_string(total) + " " + std::to_string(names.size()) + " 2 1");

    const ConsoleResult result = program_.Run("--json -c " + ShellQuote(NativeOf(set_ / listName)) + " " +
                                              ShellQuote(NativeOf(set_ / "nothing.sfv")));
    EXPECT_EQ(result.status, 1);
    // The size of the pipe is whatever the system lists for it: compare the rest.
    Lines parsed = Parsed(result.out);
    for (std::string& line : parsed) {
        if (line.find(" unreadable ") != std::string::npos) {
            const size_t size = line.find(' ', line.find(" unreadable ") + 12);
            line.replace(line.find(" unreadable ") + 12, size - line.find(" unreadable ") - 12, "None");
        }
    }
    EXPECT_EQ(parsed, expected);
    EXPECT_NE(result.err.find(": 1 line is not an entry"), std::string::npos) << result.err;

    // Quiet leaves out the good files and the complete lists; the total stays.
    const ConsoleResult quiet = program_.Run("--json -q -c " + ShellQuote(NativeOf(set_ / listName)));
    const Lines quietParsed = Parsed(quiet.out);
    ASSERT_EQ(quietParsed.size(), 5u);
    EXPECT_EQ(quietParsed[0].substr(0, 5 + Hex("bad.bin").size()), "file " + Hex("bad.bin"));
    EXPECT_EQ(quietParsed[4].rfind("total 1 0 ", 0), 0u);
}

// A known-good file was not read: its found checksum is null; --json and --tsv do not go together.
TEST_F(ConsoleJsonTest, FilesNotReadHaveNoFoundChecksum) {
    program_.Settings("[System]\r\nSkipKnownGoodFiles=1\r\n");
    set_.Write("a.bin", "alpha");
    set_.Write("gone.bin", "x");
    set_.Write("s.sfv", Entry("a.bin", "alpha") + "\r\n" + Entry("gone.bin", "y") + "\r\n");
    const std::string sfv = ShellQuote(NativeOf(set_ / "s.sfv"));
    Parsed(program_.Run("--json -c " + sfv).out);
    const Lines second = Parsed(program_.Run("--json -c " + sfv).out);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0], "file " + Hex("a.bin") + " " + Hex(NativeOf(set_.path())) + " good 5 " + Crc("alpha") + " None -");

    // A creation run names each SFV file it wrote, and nothing else.
    TempDir made;
    made.Write("m\xFF.bin", "m");
    const ConsoleResult created = program_.Run("--json --create " + ShellQuote(NativeOf(made.path())), "");
    EXPECT_EQ(created.status, 0) << created.err;
    const std::string folderName = NativeOf(made.path()).substr(0, NativeOf(made.path()).size() - 1);
    EXPECT_EQ(Parsed(created.out), Lines{"created " + Hex(folderName + "/" + folderName.substr(folderName.rfind('/') + 1) + ".sfv")});

    const ConsoleResult both = program_.Run("--json --tsv -c " + sfv);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("tarnel: --tsv and --json cannot be given together"), std::string::npos);
}

}  // namespace
}  // namespace tarnel
