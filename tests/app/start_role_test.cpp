/*
 * Follows a program start from the raw command line to the decision what the new process does. The
 * line is split into arguments, and these, together with whether a window is already running,
 * select creation, forwarding, a silent end or becoming the main instance. A forwarded check
 * travels as a number for the kind of check and a block of bytes for the path, so both are tested
 * in the sending and the receiving direction. The tests share no state and can run in any order.
 */
#include "app/start_role.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

using Args = std::vector<std::string>;

// The first word is the program and is dropped, quoted or not. A quote switches grouping on or off
// wherever it stands and is itself left out: a"b c"d e gives "ab cd" and "e". A backslash does not
// escape a quote, unlike in the C runtime's rules, so "C:\My Sets\" in quotes keeps its last
// backslash and still closes. An unclosed quote runs to the end of the line.
TEST(SplitCommandLine, SplitsAtBlanksGroupsQuotesAndLeavesOutTheProgram) {
    struct Case {
        const char* line;
        Args args;
    };
    const Case cases[] = {
        {"Tarnel.exe", {}},
        {"\"C:\\Program Files\\Tarnel.exe\" -TestFile C:\\a.sfv", {"-TestFile", "C:\\a.sfv"}},
        {"Tarnel.exe -TestFolder \"C:\\My Sets\\\"", {"-TestFolder", "C:\\My Sets\\"}},
        {"Tarnel.exe   \t -TestFile\t\"x y\"z", {"-TestFile", "x yz"}},
        {"Tarnel.exe a\"b c\"d e", {"ab cd", "e"}},
        {"Tarnel.exe \"\" -TestFile \"\" C:\\a.sfv", {"-TestFile", "C:\\a.sfv"}},
        {"Tarnel.exe \"unclosed quote", {"unclosed quote"}},
        {"Tarnel.exe one two three", {"one", "two", "three"}},
        // Bytes of a double-byte character are not blanks.
        {"Tarnel.exe -TestFile C:\\\xB2\xE2\xCA\xD4.sfv", {"-TestFile", "C:\\\xB2\xE2\xCA\xD4.sfv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.args, SplitCommandLine(c.line));
    }
}

// An empty argument therefore can't be passed. In the second line the pair vanishes and x starts
// the argument. An option followed by "" arrives alone, and DecideStartRole then sees one argument
// instead of two.
TEST(SplitCommandLine, AnEmptyPairOfQuotesWhereAnArgumentStartsIsPassedOver) {
    EXPECT_EQ((Args{"a", "b"}), SplitCommandLine("p a \"\" b"));
    EXPECT_EQ((Args{"a", "x"}), SplitCommandLine("p a \"\"x"));
    EXPECT_EQ((Args{"a"}), SplitCommandLine("p a \"\""));
}

// The codes start at 64, with 1 added for picked entries and 2 for a folder, so -TestFolderS is 64
// + 2 + 1 = 67. Two separate processes have to agree on these numbers, which is why they are
// written out here and not computed.
TEST(ForwardCodes, MapBothWaysForTheFourOptions) {
    struct Case {
        const char* option;
        CheckTarget target;
        EntryChoice choice;
        uint32_t code;
    };
    const Case cases[] = {
        {"-TestFile", CheckTarget::SfvFile, EntryChoice::All, 64},
        {"-TestFileS", CheckTarget::SfvFile, EntryChoice::Picked, 65},
        {"-TestFolder", CheckTarget::Folder, EntryChoice::All, 66},
        {"-TestFolderS", CheckTarget::Folder, EntryChoice::Picked, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::optional<CheckRequest> request = CheckOptionRequest(c.option);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(c.target, request->target);
        EXPECT_EQ(c.choice, request->choice);
        EXPECT_EQ(c.code, ForwardCode(*request));
        const std::optional<CheckRequest> back = RequestOfForwardCode(c.code);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(c.target, back->target);
        EXPECT_EQ(c.choice, back->choice);
    }
}

// Options match exactly: another letter case, a missing dash or a trailing blank makes them
// unknown.
TEST(ForwardCodes, OtherOptionsAndCodesAreNotRequests) {
    for (const char* option : {"-testfile", "-TestFiles", "TestFile", "-CreateSFVFile", "", "-TestFile "}) {
        EXPECT_FALSE(CheckOptionRequest(option).has_value()) << option;
    }
    // 63 and 68 are the direct neighbours of the valid range. 0 and the largest value matter
    // because unsigned arithmetic wraps: 0 - 64 becomes a huge number, not a negative one.
    for (const uint32_t code : {0u, 63u, 68u, 0x4Au, 0xFFFFFFFFu}) {
        EXPECT_FALSE(RequestOfForwardCode(code).has_value()) << code;
    }
}

TEST(ForwardPayload, CarriesThePathAndOneZeroByte) {
    const std::string payload = ForwardPayload("C:\\a.sfv");
    // Eight characters and the zero byte make nine.
    EXPECT_EQ(9u, payload.size());
    EXPECT_EQ('\0', payload.back());
    EXPECT_EQ("C:\\a.sfv", PayloadPath(payload.data(), payload.size()));
}

// A path whose characters all have a form in the code page goes as those bytes, exactly what an
// older build sends and takes; any other path as UTF-8 after a UTF-8 mark, within the same codes.
// The receiver tells the two apart and reads either back to the engine's text. (On POSIX the code
// page is the bytes themselves.)
TEST(ForwardPayload, TheCodePageWhenThePathFitsElseMarkedUtf8) {
    const std::string chinese = "Z:\\\xE4\xB8\xAD\xE6\x96\x87.sfv";  // 中文
    const std::string hangul = "Z:\\\xED\x95\x9C\\set.sfv";          // 한
#if defined(_WIN32)
    // These bytes suppose a Chinese code page such as 936, in which both Chinese characters take
    // two bytes each and the Hangul one has no form. Under another code page the expectation would
    // not hold.
    const std::string chineseSent = "Z:\\\xD6\xD0\xCE\xC4.sfv";
    const std::string hangulSent = "\xEF\xBB\xBF" + hangul;
#else
    const std::string chineseSent = chinese;
    const std::string hangulSent = hangul;
#endif
    const std::pair<std::string, std::string> cases[] = {{chinese, chineseSent}, {hangul, hangulSent}};
    for (const auto& [path, sent] : cases) {
        const std::string payload = ForwardPayload(path);
        // The zero is added as a char; the literal "\0" would count as an empty string and append
        // nothing.
        EXPECT_EQ(payload, sent + '\0');
        EXPECT_EQ(PayloadPath(payload.data(), payload.size()), path);
    }
}

TEST(ForwardPayload, ReadsUpToTheFirstZeroAndNeverPastTheSize) {
    // The size is 7, but the path ends at index 4, so the "b" behind the first zero must not show
    // up. With 1000 as the size the array is still just 7 bytes long: the reader has to stop at
    // the zero and must not touch the whole stated size first.
    const char withInnerZero[] = {'C', ':', '\\', 'a', '\0', 'b', '\0'};
    EXPECT_EQ("C:\\a", PayloadPath(withInnerZero, sizeof withInnerZero));
    // The length is not trusted to end at the zero byte: a longer one changes nothing.
    EXPECT_EQ("C:\\a", PayloadPath(withInnerZero, 1000));
    // A payload that lacks its zero byte ends at its size.
    const char unterminated[] = {'x', 'y', 'z'};
    // The size is one less than the array, so a result of "xyz" would reveal a read beyond it.
    EXPECT_EQ("xy", PayloadPath(unterminated, 2));
    // A null pointer gives an empty path even when the size is not 0.
    EXPECT_EQ("", PayloadPath(nullptr, 10));
    EXPECT_EQ("", PayloadPath(unterminated, 0));
}

TEST(DecideStartRole, ChoosesByArgumentsAndTheRunningWindow) {
    struct Case {
        Args args;
        bool running;
        StartRole role;
        uint32_t code;
        const char* path;
    };
    // The rows show an order of checks. Creation comes first and ignores a running window, but
    // needs exactly two arguments. With a window running, a check option with exactly two
    // arguments is forwarded and everything else ends silently. Without one the process becomes
    // the main instance, even for a check option; code and path then stay empty, and
    // StartupCheckRequest reads the same arguments instead.
    const Case cases[] = {
        {{"-CreateSFVFile", "C:\\d"}, false, StartRole::Creation, 0, "C:\\d"},
        {{"-CreateSFVFileS", "C:\\d"}, true, StartRole::Creation, 0, "C:\\d"},  // even while one runs
        {{"-CreateSFVFile", "C:\\d", "x"}, false, StartRole::MainInstance, 0, ""},
        {{"-TestFolder", "C:\\d"}, true, StartRole::Forward, 66, "C:\\d"},
        {{"-TestFile", "C:\\a.sfv"}, true, StartRole::Forward, 64, "C:\\a.sfv"},
        {{"-TestFileS", "C:\\a.sfv"}, true, StartRole::Forward, 65, "C:\\a.sfv"},
        {{"-TestFolderS", "C:\\d"}, true, StartRole::Forward, 67, "C:\\d"},
        {{"-TestFile", "C:\\a.sfv", "extra"}, true, StartRole::EndSilently, 0, ""},
        {{"-TestFile"}, true, StartRole::EndSilently, 0, ""},
        {{}, true, StartRole::EndSilently, 0, ""},
        {{"-CreateSFVFile", "C:\\d", "x"}, true, StartRole::EndSilently, 0, ""},
        {{"-Other", "C:\\d"}, true, StartRole::EndSilently, 0, ""},
        {{"-TestFile", "C:\\a.sfv"}, false, StartRole::MainInstance, 0, ""},
        {{}, false, StartRole::MainInstance, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + (c.running ? " running" : " alone"));
        const StartDecision decision = DecideStartRole(c.args, c.running);
        EXPECT_EQ(c.role, decision.role);
        EXPECT_EQ(c.code, decision.code);
        EXPECT_EQ(c.path, decision.path);
    }
    // The final S has the same meaning as in the check options: the user picks the files.
    EXPECT_TRUE(DecideStartRole({"-CreateSFVFileS", "C:\\d"}, false).creationPicksFiles);
    EXPECT_FALSE(DecideStartRole({"-CreateSFVFile", "C:\\d"}, false).creationPicksFiles);
}

// Further arguments are ignored here, while forwarding demands exactly two: the same three
// arguments start a check in a main instance but end silently beside a running one. The option
// must come first, so the swapped pair is no request.
TEST(StartupCheckRequest, TakesTheFirstTwoOfAtLeastTwoArguments) {
    const std::optional<StartupRequest> three = StartupCheckRequest({"-TestFolderS", "C:\\d", "more"});
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(CheckTarget::Folder, three->request.target);
    EXPECT_EQ(EntryChoice::Picked, three->request.choice);
    EXPECT_EQ("C:\\d", three->path);
    EXPECT_FALSE(StartupCheckRequest({"-TestFile"}).has_value());
    EXPECT_FALSE(StartupCheckRequest({"-CreateSFVFile", "C:\\d"}).has_value());
    EXPECT_FALSE(StartupCheckRequest({"C:\\a.sfv", "-TestFile"}).has_value());
}

}  // namespace
}  // namespace tarnel
