// The console's picker and key decoding, without a terminal: streams in memory.
#include "console/console_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal_keys.h"

namespace tarnel::console {
namespace {

using Flags = std::vector<bool>;

// The second argument is the number of entries, and the result holds one flag per entry, with
// entry n at index n - 1: "1-3,5" out of 5 sets indexes 0, 1, 2 and 4.
TEST(ParseSelectionTest, NumbersAndRanges) {
    struct Case {
        const char* text;
        Flags chosen;
    };
    // Blanks and commas both separate, and empty pieces between them are skipped. Ranges may
    // overlap, as in "3-3,1-5". Empty text is a valid selection of nothing: five false flags, not
    // nullopt.
    const Case cases[] = {
        {"1", {true, false, false, false, false}},   {"1-3,5", {true, true, true, false, true}},
        {"2 4", {false, true, false, true, false}},  {" 5 , 1 ,, ", {true, false, false, false, true}},
        {"3-3,1-5", {true, true, true, true, true}}, {"", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(c.chosen, ParseSelection(c.text, 5, &problem)) << c.text << ": " << problem;
    }
}

TEST(ParseSelectionTest, WhatIsNotASelection) {
    // With 5 entries, 0 and 6 lie just outside the range, and "1-6" fails as a whole instead of
    // being cut to 1-5. The twenty nines exceed even an unsigned 64-bit integer.
    for (const char* text :
         {"0", "6", "1-6", "3-1", "a", "1-", "-2", "1-2-3", "2x", "+1", "99999999999999999999"}) {
        std::string problem;
        EXPECT_EQ(std::nullopt, ParseSelection(text, 5, &problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

// Runs the picker over `lines` with `input` typed; returns the kept text, with what it showed.
struct PickRun {
    std::string kept;
    std::string shown;
};

PickRun Pick(const std::string& lines, const std::string& input,
             PickerItems items = PickerItems::EntryNames) {
    // fmemopen reads straight from this buffer, so the copy has to live until `in` is closed.
    std::string typed = input;
    // Some C libraries refuse a zero-length fmemopen, so /dev/null stands in for input that ends
    // at once.
    std::FILE* in = typed.empty() ? std::fopen("/dev/null", "r") : fmemopen(typed.data(), typed.size(), "r");
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    PickRun run;
    run.kept = PickLinesOnConsole(lines, items, in, out);
    std::fclose(in);
    // Closing the stream brings `buffer` and `size` up to date, so it must come before the text is
    // copied; the buffer is then ours to free.
    std::fclose(out);
    run.shown.assign(buffer, size);
    std::free(buffer);
    return run;
}

// The last line is too short to end in a blank and eight digits, so EntryNames lists it with an
// empty name.
const std::string kLines = "movie.r00 1A2B3C4D\r\nmovie.r01 0000ABCD\r\nshort\r\n";

TEST(PickLinesOnConsoleTest, ListsTheNamesNumberedAndKeepsTheChosenLinesWhole) {
    const PickRun run = Pick(kLines, "1,3\n");
    EXPECT_EQ("movie.r00 1A2B3C4D\r\nshort\r\n", run.kept);
    EXPECT_EQ(0u, run.shown.find("1  movie.r00\n2  movie.r01\n3  \n")) << run.shown;
}

TEST(PickLinesOnConsoleTest, AnswersAndTheirResults) {
    struct Case {
        const char* what;
        std::string input;
        std::string kept;
    };
    // An empty answer keeps every line, while the end of input keeps none. A wrong answer leads to
    // another question, so "7\nx\n2\n" gets to 2 on the third try.
    const Case cases[] = {
        {"empty line keeps all", "\n", kLines},
        {"blanks only keep all", "  \n", kLines},
        {"last line without a line end", "2", "movie.r01 0000ABCD\r\n"},
        {"q cancels", "q\n", ""},
        {"Q cancels", " Q \n", ""},
        {"end of input cancels", "", ""},
        {"asked again after a wrong answer", "7\nx\n2\n", "movie.r01 0000ABCD\r\n"},
        {"end of input after a wrong answer cancels", "7\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kept, Pick(kLines, c.input).kept) << c.what;
}

TEST(PickLinesOnConsoleTest, WrongAnswerIsReportedAndTheWholeLinesShowWithoutHiding) {
    const PickRun run = Pick("a.txt\nb.txt\n", "3\n1\n", PickerItems::WholeLines);
    // The input lines end in a bare "\n", yet the kept line comes back with "\r\n".
    EXPECT_EQ("a.txt\r\n", run.kept);
    EXPECT_NE(std::string::npos, run.shown.find("1  a.txt\n2  b.txt\n"));
    EXPECT_NE(std::string::npos, run.shown.find("'3' is not a number or range of 1 to 2"));
}

TEST(PickLinesOnConsoleTest, EmptyInputReadsNothing) {
    const PickRun run = Pick("", "1\n");
    EXPECT_EQ("", run.kept);
    EXPECT_EQ("", run.shown);
}

TEST(DecodeKeysTest, RunKeysAndWhatIsDropped) {
    using Keys = std::vector<RunKey>;
    struct Case {
        const char* what;
        std::string bytes;
        Keys keys;
    };
    // An Escape counts as a key only when no sequence follows it: "\x1b\x1b[B" gives one Escape,
    // then a dropped arrow key. A sequence is swallowed up to its final byte, so the blank after
    // "\x1b[15~" still pauses, and a cut-off one yields nothing.
    const Case cases[] = {
        {"space", " ", {RunKey::Pause}},
        {"s and S", "sS", {RunKey::Skip, RunKey::Skip}},
        {"Escape alone", "\x1b", {RunKey::Escape}},
        {"Ctrl-C", "\x03", {RunKey::Escape}},
        {"two Escapes in one read", "\x1b\x1b", {RunKey::Escape, RunKey::Escape}},
        {"arrow key", "\x1b[A", {}},
        {"function key with parameters", "\x1b[15~ ", {RunKey::Pause}},
        {"SS3 key", "\x1bOP", {}},
        {"Alt+s", "\x1bs", {}},
        {"Escape then a sequence", "\x1b\x1b[B", {RunKey::Escape}},
        {"other bytes", "aq\r\n\t", {}},
        {"cut-off sequence", "\x1b[1;5", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.keys, DecodeKeys(c.bytes)) << c.what;
}

}  // namespace
}  // namespace tarnel::console
