#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "test_support/forwarding_file_system.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

// Parses from memory, so that the tests of reading and writing need no file on disk.
IniFile Parsed(std::string_view text) {
    IniFile ini;
    ini.Parse(text);
    return ini;
}

// ---- Reading values -------------------------------------------------------------------------

struct StringCase {
    std::string_view written;  // the text after "key=" in the file
    std::string_view read;
};

// Blanks are trimmed first and then one matching outer pair of quotes is removed, so blanks inside
// the quotes survive. A pair needs two characters of the same kind: a lone quote or a mixed pair
// stays as it is.
TEST(IniFileReadString, TrimsBlanksAndOnePairOfQuotes) {
    constexpr StringCase kCases[] = {
        {"plain", "plain"},
        {"  both sides  ", "both sides"},
        {"\t tabs \t", "tabs"},
        {"\"  quoted  \"", "  quoted  "},
        {"  \"quoted after trimming\"  ", "quoted after trimming"},
        {"'single'", "single"},
        {"\"\"twice\"\"", "\"twice\""},
        {"\"a\"b\"", "a\"b"},
        {"\"unbalanced", "\"unbalanced"},
        {"'mixed\"", "'mixed\""},
        {"\"", "\""},
        {"\"\"", ""},
        {"", ""},
        {"a = b", "a = b"},
        {"C:\\Program Files\\x.wav", "C:\\Program Files\\x.wav"},
    };
    for (const StringCase& c : kCases) {
        // The name ends at the first equals sign, so the value "a = b" comes back whole.
        const IniFile ini = Parsed(std::string("[S]\r\nkey=") + std::string(c.written) + "\r\n");
        EXPECT_EQ(ini.ReadString("S", "key", "default"), c.read) << "written: " << c.written;
    }
}

TEST(IniFileReadString, MissingKeyOrSectionGivesTheDefault) {
    const IniFile ini = Parsed("[S]\nkey=value\nempty=\n");
    EXPECT_EQ(ini.ReadString("S", "other", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("T", "key", "dflt"), "dflt");
    // An empty value is still a value: the default is only for a key that is not there, which is
    // what HasKey tells apart.
    EXPECT_EQ(ini.ReadString("S", "empty", "dflt"), "");
    EXPECT_TRUE(ini.HasKey("S", "empty"));
    EXPECT_FALSE(ini.HasKey("S", "other"));
}

// The limit applies after the quotes are removed: 3000 letters in quotes give 2047 letters, not
// 2046 behind an opening quote.
TEST(IniFileReadString, ReadsAtMost2047Characters) {
    // The value has 2050 characters, so "bcd" is what the reader cuts off.
    const std::string longValue = std::string(2047, 'a') + "bcd";
    const IniFile ini = Parsed(std::string("[S]\nplain=") + longValue + "\nquoted=\"" +
                               std::string(3000, 'q') + "\"\nexact=" + std::string(2047, 'e') + "\n");
    EXPECT_EQ(ini.ReadString("S", "plain", ""), std::string(2047, 'a'));
    EXPECT_EQ(ini.ReadString("S", "quoted", ""), std::string(2047, 'q'));
    EXPECT_EQ(ini.ReadString("S", "exact", ""), std::string(2047, 'e'));
    // The cap is on reading only: the file keeps the whole value.
    EXPECT_NE(ini.Text().find(longValue), std::string::npos);
}

TEST(IniFileNames, CompareWithoutRegardToAsciiCase) {
    IniFile ini = Parsed("[SyStEm]\r\nUseSOUND=1\r\n");
    EXPECT_TRUE(ini.ReadBool("system", "usesound", false));
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "UseSound", false));
    ini.WriteInteger("SYSTEM", "usesound", 0);
    // The existing line is rewritten in place, with the names spelled as in the file.
    EXPECT_EQ(ini.Text(), "[SyStEm]\r\nUseSOUND=0\r\n");
}

// Blanks are dropped inside the brackets as well as on both sides of a key.
TEST(IniFileNames, BlanksAroundNamesDoNotCount) {
    const IniFile ini = Parsed("[  Colors ]\n  ColorOK  =  65280\n");
    EXPECT_EQ(ini.ReadInteger("Colors", "ColorOK", -1), 65280);
}

// Sections of the same name are not merged: "only" stands in the second one and is not found. A
// write goes to the same first line that a read uses; if it changed another line, the new value
// would never be read.
TEST(IniFileNames, TheFirstOfTwoEqualNamesIsUsed) {
    IniFile ini = Parsed("[S]\nk=first\nk=second\n[s]\nk=other section\nonly=later\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
    EXPECT_EQ(ini.ReadString("S", "only", "not read"), "not read");
    ini.WriteString("s", "K", "new");
    EXPECT_EQ(ini.Text(), "[S]\r\nk=new\r\nk=second\r\n[s]\r\nk=other section\r\nonly=later\r\n");
}

// A line is a key only inside a section and only with an equals sign, so "k" alone is none, and
// "early" does not belong to a section with an empty name either.
TEST(IniFileNames, CommentsAndLinesBeforeAnySectionAreNotKeys) {
    const IniFile ini = Parsed("early=1\n[S]\n;k=commented\n  ; j=also\nk\n");
    EXPECT_FALSE(ini.HasKey("", "early"));
    EXPECT_FALSE(ini.HasKey("S", ";k"));
    EXPECT_FALSE(ini.HasKey("S", "k"));
    EXPECT_FALSE(ini.HasKey("S", "j"));
}

struct IntegerCase {
    std::string_view written;
    int32_t read;  // with the default 77
};

// A sign may stand before the hexadecimal mark, so "-$10" is -16. Hexadecimal text may fill all 32
// bits and is taken as a bit pattern, so "$FFFFFFFF" is -1, while decimal text must fit the signed
// range and "2147483648" gives the default. Leading zeros do not count towards the width. The
// smallest integer is spelled -2147483647 - 1 because 2147483648 does not fit an int.
TEST(IniFileReadInteger, ReadsDecimalAndHexadecimalElseTheDefault) {
    constexpr int32_t kDefault = 77;
    constexpr IntegerCase kCases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"$FF", 255},
        {"$ff", 255},
        {"0xFF", 255},
        {"0XfF", 255},
        {"-$10", -16},
        {"$0000000FF", 255},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"  42  ", 42},
        {"\"42\"", 42},
        // Not integers.
        {"yes", kDefault},
        {"", kDefault},
        {"-", kDefault},
        {"$", kDefault},
        {"0x", kDefault},
        {"$G", kDefault},
        {"12ab", kDefault},
        {"1 2", kDefault},
        {"1.5", kDefault},
        {"--5", kDefault},
        {"2147483648", kDefault},
        {"-2147483649", kDefault},
        {"$100000000", kDefault},
        {"99999999999999999999", kDefault},
    };
    for (const IntegerCase& c : kCases) {
        const IniFile ini = Parsed(std::string("[S]\nkey=") + std::string(c.written) + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "key", kDefault), c.read) << "written: " << c.written;
    }
    EXPECT_EQ(Parsed("").ReadInteger("S", "key", -1), -1);
}

// The value is read as an integer first, so words such as "true" and "yes" are unreadable and give
// the default. Each text is tried with both defaults: where the two columns differ, the default
// decided; where they agree, the value did.
TEST(IniFileReadBool, NonZeroIntegerIsTrueAnythingElseTheDefault) {
    struct Case {
        std::string_view written;
        bool withDefaultFalse;
        bool withDefaultTrue;
    };
    constexpr Case kCases[] = {
        {"1", true, true},    {"0", false, false},  {"2", true, true}, {"-1", true, true},
        {"$0", false, false}, {"yes", false, true}, {"", false, true}, {"true", false, true},
    };
    for (const Case& c : kCases) {
        const IniFile ini = Parsed(std::string("[Sound]\nUseSound=") + std::string(c.written) + "\n");
        EXPECT_EQ(ini.ReadBool("Sound", "UseSound", false), c.withDefaultFalse) << c.written;
        EXPECT_EQ(ini.ReadBool("Sound", "UseSound", true), c.withDefaultTrue) << c.written;
    }
}

// ---- Writing values -------------------------------------------------------------------------

TEST(IniFileWrite, KeepsEveryOtherLineInPlace) {
    // The input mixes LF with CR LF and has no line end after its last line; the expected text
    // ends each line in CR LF.
    IniFile ini = Parsed(
        "; written by hand\n"
        "\n"
        "[System]\n"
        "RenameRAR = 0\n"
        "Unknown=kept\n"
        "garbage line without equals\n"
        "RClickOnFolders=0\n"
        "\n"
        "[Extra]\n"
        "x=\"quoted\"\n"
        "[Colors]\r\n"
        "ColorOK=clLime");
    // Only the value is replaced, so the blanks around the equals sign of this line stay.
    ini.WriteBool("System", "RenameRAR", true);
    // A new key goes after the last line of its section that is not blank, here behind
    // RClickOnFolders, so the blank line before [Extra] still separates the sections.
    ini.WriteInteger("System", "ThreadPriority", 3);
    ini.WriteString("System", "LastSfvPath", "C:\\sfv\\");
    ini.WriteInteger("Colors", "ColorOK", 65280);
    // There is no [Create] yet, so the section is added at the end of the file together with its
    // key.
    ini.WriteString("Create", "DefaultFileName", "a.sfv");
    EXPECT_EQ(ini.Text(),
              "; written by hand\r\n"
              "\r\n"
              "[System]\r\n"
              "RenameRAR = 1\r\n"
              "Unknown=kept\r\n"
              "garbage line without equals\r\n"
              "RClickOnFolders=0\r\n"
              "ThreadPriority=3\r\n"
              "LastSfvPath=C:\\sfv\\\r\n"
              "\r\n"
              "[Extra]\r\n"
              "x=\"quoted\"\r\n"
              "[Colors]\r\n"
              "ColorOK=65280\r\n"
              "[Create]\r\n"
              "DefaultFileName=a.sfv\r\n");
}

TEST(IniFileWrite, WrittenValuesReadBack) {
    // Starting from nothing, sections and keys come out in the order in which they were first
    // written.
    IniFile ini;
    ini.WriteString("Sound", "Wav_Bad", "C:\\sounds\\bad.wav");
    ini.WriteInteger("WindowSizes", "WinPosX", -1);
    ini.WriteInteger("WindowSizes", "WinPosY", -2147483647 - 1);
    ini.WriteBool("System", "UseSound", true);
    ini.WriteBool("System", "TestSubFolders", false);
    // The text is parsed again so that the values pass through the reader and are not just taken
    // from the object that wrote them.
    const IniFile reread = Parsed(ini.Text());
    EXPECT_EQ(reread.ReadString("Sound", "Wav_Bad", ""), "C:\\sounds\\bad.wav");
    EXPECT_EQ(reread.ReadInteger("WindowSizes", "WinPosX", 0), -1);
    EXPECT_EQ(reread.ReadInteger("WindowSizes", "WinPosY", 0), -2147483647 - 1);
    EXPECT_TRUE(reread.ReadBool("System", "UseSound", false));
    EXPECT_FALSE(reread.ReadBool("System", "TestSubFolders", true));
    EXPECT_EQ(ini.Text(),
              "[Sound]\r\nWav_Bad=C:\\sounds\\bad.wav\r\n"
              "[WindowSizes]\r\nWinPosX=-1\r\nWinPosY=-2147483648\r\n"
              "[System]\r\nUseSound=1\r\nTestSubFolders=0\r\n");
}

// The new key goes directly under the header, ahead of the blank lines. The second write has to
// find it without regard to case; the line then keeps the first spelling, "k", with the second
// value, 2.
TEST(IniFileWrite, ANewKeyWrittenTwiceIsOneLine) {
    IniFile ini = Parsed("[S]\n\n\n");
    ini.WriteString("S", "k", "1");
    ini.WriteString("s", "K", "2");
    EXPECT_EQ(ini.Text(), "[S]\r\nk=2\r\n\r\n\r\n");
}

// CR and LF each become one blank, which is why two blanks follow "one" and one follows "[Other]".
// Written raw, the value would open a new section with a key of its own.
TEST(IniFileWrite, AValueCannotBreakTheLine) {
    IniFile ini;
    ini.WriteString("S", "k", "one\r\n[Other]\nx=1");
    EXPECT_EQ(ini.Text(), "[S]\r\nk=one  [Other] x=1\r\n");
    EXPECT_FALSE(Parsed(ini.Text()).HasKey("Other", "x"));
}

// Only LF and CR LF end a line; the lone CR stays inside its line. The missing last line end is
// added on output.
TEST(IniFileText, LineEndsAndBytesSurviveUnchanged) {
    // GBK text, a lone CR inside a line, and no line end after the last line.
    const std::string text = "[\xBC\xEC\xB2\xE9]\n\xC3\xFB=\xD6\xB5\r\nodd\rline\nlast";
    const IniFile ini = Parsed(text);
    // The section and key are asked for by the bytes they have in the file; only the value is
    // converted to the engine's text.
    EXPECT_EQ(ini.ReadString("\xBC\xEC\xB2\xE9", "\xC3\xFB", ""), EngineTextFromCodePage("\xD6\xB5"));
    EXPECT_EQ(ini.Text(), "[\xBC\xEC\xB2\xE9]\r\n\xC3\xFB=\xD6\xB5\r\nodd\rline\r\nlast\r\n");
    // Empty input has no lines at all, so no line end is added to it.
    EXPECT_EQ(Parsed("").Text(), "");
}

// The file stays in the code page an older build reads: a value whose characters all have a form
// there is written in it; any other value is UTF-8 after a UTF-8 mark (such a build finds no file
// of that name). Both read back as the engine's text, and so does a value an older build wrote.
// On POSIX the code page is the bytes themselves: values are written as they are.
TEST(IniFileValues, PathsKeepTheirCodePageFormWhenTheyFitAndAMarkedUtf8FormOtherwise) {
    const std::string chinese = "Z:\\\xE4\xB8\xAD\xE6\x96\x87\\";  // Z:\中文\ in the engine's UTF-8
    const std::string hangul = "Z:\\\xED\x95\x9C\xEA\xB8\x80\\a.wav";
#if defined(_WIN32)
    const std::string chineseInFile = "Z:\\\xD6\xD0\xCE\xC4\\";
    const std::string hangulInFile = "\xEF\xBB\xBF" + hangul;
#else
    const std::string chineseInFile = chinese;
    const std::string hangulInFile = hangul;
#endif
    IniFile ini;
    ini.WriteString("System", "LastSfvPath", chinese);
    ini.WriteString("Sound", "Wav_Bad", hangul);
    ini.WriteString("Create", "ExcludeTypes", "#?.DIZ");
    // The mark belongs to a single value, not to the file: on Windows it stands right after
    // "Wav_Bad=", and the other values stay in the code page.
    EXPECT_EQ(ini.Text(), "[System]\r\nLastSfvPath=" + chineseInFile + "\r\n[Sound]\r\nWav_Bad=" +
                              hangulInFile + "\r\n[Create]\r\nExcludeTypes=#?.DIZ\r\n");
    const IniFile reread = Parsed(ini.Text());
    EXPECT_EQ(reread.ReadString("System", "LastSfvPath", ""), chinese);
    EXPECT_EQ(reread.ReadString("Sound", "Wav_Bad", ""), hangul);
    EXPECT_EQ(reread.ReadString("Create", "ExcludeTypes", ""), "#?.DIZ");
    EXPECT_EQ(reread.ReadString("Create", "Missing", chinese), chinese) << "a default is engine text already";
}

// A file saved with a byte-order mark (Notepad's UTF-8, or UTF-16) reads as Unicode text from its
// first section on, and is written back as a file without the mark is: each value in the code
// page where it fits, else after its own UTF-8 mark (on POSIX the code page is the bytes).
TEST(IniFileValues, AMarkedFileReadsAsUnicodeAndIsWrittenBackInTheUsualForm) {
    const std::string chinese = "Z:\\\xE4\xB8\xAD\xE6\x96\x87\\";  // Z:\中文\ in UTF-8
    const std::string hangul = "Z:\\\xED\x95\x9C\\a.wav";
    const std::string body = "[System]\r\nRenameRAR=1\r\nLastSfvPath = \"" + chinese +
                             "\"\r\n; \xED\x95\x9C\r\n[Sound]\r\nWav_Bad=" + hangul + "\r\n";
#if defined(_WIN32)
    const std::string chineseInFile = "Z:\\\xD6\xD0\xCE\xC4\\";
    const std::string hangulInFile = "\xEF\xBB\xBF" + hangul;
    const std::string quoted = "\"" + chineseInFile + "\"";
#else
    const std::string hangulInFile = hangul;
    const std::string quoted = "\"" + chinese + "\"";
#endif
    const std::string written = "[System]\r\nRenameRAR=1\r\nLastSfvPath = " + quoted + "\r\n; \xED\x95\x9C\r\n" +
                                "[Sound]\r\nWav_Bad=" + hangulInFile + "\r\n";
    std::u16string wide = u"[System]\r\nRenameRAR=1\r\nLastSfvPath = \"Z:\\\u4E2D\u6587\\\"\r\n; \uD55C\r\n"
                          u"[Sound]\r\nWav_Bad=Z:\\\uD55C\\a.wav\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : wide) utf16 += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    for (const std::string& file : {"\xEF\xBB\xBF" + body, utf16}) {
        IniFile ini = Parsed(file);
        EXPECT_TRUE(ini.ReadBool("System", "RenameRAR", false));
        EXPECT_EQ(ini.ReadString("System", "LastSfvPath", ""), chinese);
        EXPECT_EQ(ini.ReadString("Sound", "Wav_Bad", ""), hangul);
        EXPECT_EQ(ini.Text(), written);
        ini.WriteString("Sound", "Wav_Bad", chinese);
        EXPECT_EQ(Parsed(ini.Text()).ReadString("Sound", "Wav_Bad", ""), chinese);
        EXPECT_EQ(Parsed(ini.Text()).ReadString("System", "LastSfvPath", ""), chinese);
    }
}

TEST(IniFileValues, AMarkedFileSavesAsATextThatReadsBackTheSame) {
    // Saved unmarked, a text that began with the bytes of a mark (the mark twice, or bytes that are
    // no UTF-8) would read as a marked file again and lose its first section.
    for (const std::string prefix : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF\xEF\xBB\xBF"}) {
        SCOPED_TRACE(prefix.size());
        const IniFile ini = Parsed("\xEF\xBB\xBF" + prefix + "[System]\r\nRenameRAR=1\r\n");
        EXPECT_TRUE(ini.ReadBool("System", "RenameRAR", false));
        const IniFile again = Parsed(ini.Text());
        EXPECT_TRUE(again.ReadBool("System", "RenameRAR", false));
        EXPECT_EQ(again.Text(), ini.Text());
    }
}

// A line such as "Key123456=" with 40 letters and its line end takes 51 bytes, which makes about
// 10 MB for 200,000 keys.
TEST(IniFileScale, LargeFilesAndLongLinesStayLinear) {
    // About 10 MB in 200,000 keys of one section, then as many new keys: a look-up, insertion or
    // rewrite that walked the lines would take hours here, not a moment.
    constexpr int kKeys = 200000;
    std::string text = "[Big]\n";
    for (int i = 0; i < kKeys; ++i) {
        text.append("Key").append(std::to_string(i)).append("=").append(40, 'v').append("\n");
    }
    text.append("[Long]\nline=").append(2'000'000, 'x').append("\n");
    IniFile ini = Parsed(text);
    // Each pass does both kinds of write: one inserts a new key and the other rewrites an existing
    // one, with section and key in a different case so that the caseless look-up is loaded too.
    for (int i = 0; i < kKeys; ++i) {
        ini.WriteInteger("Big", std::string("Added") + std::to_string(i), i);
        ini.WriteInteger("BIG", std::string("key") + std::to_string(i), i);
    }
    EXPECT_EQ(ini.ReadInteger("Big", "Key199999", -1), 199999);
    EXPECT_EQ(ini.ReadInteger("Big", "Added123456", -1), 123456);
    // The line holds 2,000,000 characters, and the reader returns only the first kMaxValueLength
    // of them.
    EXPECT_EQ(ini.ReadString("Long", "line", "").size(), IniFile::kMaxValueLength);
    const std::string out = ini.Text();
    // New keys must follow the last old key and come before the next section. If the wanted text
    // is missing, find returns npos, the largest size, and the comparison fails as well.
    EXPECT_LT(out.find("Key199999=199999\r\nAdded0=0\r\n"), out.find("[Long]"));
}

// ---- Files on disk --------------------------------------------------------------------------

TEST(IniFileOnDisk, AMissingFileIsEmpty) {
    test::TempDir dir;
    // The object already holds a key, so the empty text below shows that a load replaces the old
    // contents even when there is no file.
    IniFile ini = Parsed("[S]\nk=1\n");
    IoError error;
    EXPECT_TRUE(ini.Load(dir / "Dovel.dat", &error));
    EXPECT_EQ(ini.Text(), "");
    EXPECT_FALSE(test::Exists(dir / "Dovel.dat"));
}

TEST(IniFileOnDisk, SaveAndLoadKeepValuesAndUnknownLines) {
    test::TempDir dir;
    const std::string path = dir / "Dovel.dat";
    dir.Write("Dovel.dat", "; mine\n[System]\nRClickOnFolders=0\n[Unknown]\nz=9\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    // This name begins with the name of an existing key. Names are compared whole, so a new line
    // is added and RClickOnFolders keeps its value.
    ini.WriteBool("System", "RClickOnFoldersCheck", false);
    ini.WriteString("Create", "ExcludeTypes", "#?.DIZ#?.NFO");
    IoError error;
    ASSERT_TRUE(ini.Save(path, &error)) << error.text;
    EXPECT_EQ(test::ReadAll(path),
              "; mine\r\n[System]\r\nRClickOnFolders=0\r\nRClickOnFoldersCheck=0\r\n"
              "[Unknown]\r\nz=9\r\n[Create]\r\nExcludeTypes=#?.DIZ#?.NFO\r\n");
    // A save goes through a temporary file beside the target, which must be gone once it has taken
    // the target's place.
    EXPECT_FALSE(test::Exists(path + ".tmp"));

    IniFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.ReadInteger("Unknown", "z", 0), 9);
    EXPECT_EQ(again.ReadString("Create", "ExcludeTypes", ""), "#?.DIZ#?.NFO");
    EXPECT_EQ(again.Text(), ini.Text());
}

// Save does not create the folder; it returns false and fills in the error.
TEST(IniFileOnDisk, SavingIntoAMissingFolderFails) {
    test::TempDir dir;
    IoError error;
    EXPECT_FALSE(IniFile().Save(dir / "no such folder\\Dovel.dat", &error));
    EXPECT_NE(error.code, 0u);
}

// Up to kMaxFileSize a file loads whole; one byte more and it is refused with words that say so,
// the contents stay empty and a save over it is never attempted by the settings code (its
// callers save only after a load that went through).
TEST(IniFileOnDisk, LoadsAFileUpToTheSizeLimitAndRefusesALargerOne) {
    test::TempDir dir;
    // Each line already ends in CR LF, so Text() must give back exactly the same bytes.
    std::string text = "[S]\r\n";
    // Stopping 200 bytes short leaves room for the last key and the filler line, because one pass
    // adds less than that.
    while (text.size() < IniFile::kMaxFileSize - 200)
        text.append("k").append(std::to_string(text.size())).append("=").append(100, 'v').append("\r\n");
    text += "last=end\r\n";
    // A comment line of semicolons fills the file to the exact limit; the 2 is for its own CR LF.
    // Comments are not keys, so the filler changes no value.
    text.append(IniFile::kMaxFileSize - text.size() - 2, ';').append("\r\n");
    ASSERT_EQ(text.size(), IniFile::kMaxFileSize);
    dir.Write("big.ini", text);
    IniFile ini;
    ASSERT_TRUE(ini.Load(dir / "big.ini"));
    EXPECT_EQ(ini.ReadString("S", "last", ""), "end");
    EXPECT_EQ(ini.Text(), text);

    // The same object is used again while it still holds the first file, so the check of "last"
    // proves that a refused load also empties it.
    dir.Write("big.ini", text + ";");
    IoError error;
    EXPECT_FALSE(ini.Load(dir / "big.ini", &error));
    EXPECT_NE(error.text.find("larger than"), std::string::npos) << error.text;
    EXPECT_FALSE(ini.HasKey("S", "last"));
}

// Passes everything to the platform's file system except the final rename, which fails.
class FailingReplaceFileSystem : public test::ForwardingFileSystem {
public:
    bool ReplaceFile(const std::string& from, const std::string&, IoError* error) override {
        // The real file system is asked at this moment because Save removes the temporary file
        // after the failure, so the test could not see it later.
        replaceAttempted = Inner().Attributes(from) != kInvalidAttributes;
        // The caller may pass no error object.
        if (error) *error = IoError{5, "Access is denied."};
        return false;
    }

    bool replaceAttempted = false;  // the temporary file existed when the rename was tried
};

TEST(IniFileOnDisk, AFailedRenameLeavesTheOldFileAndNoTemporary) {
    test::TempDir dir;
    const std::string path = dir / "Dovel.dat";
    const std::string old = "[System]\r\nUseSound=0\r\n";
    dir.Write("Dovel.dat", old);
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    ini.WriteBool("System", "UseSound", true);

    FailingReplaceFileSystem failing;
    IoError error;
    {
        // The failing file system is installed only for this block, so the checks after it read
        // the disk through the normal one.
        ScopedFileSystem scoped(failing);
        EXPECT_FALSE(ini.Save(path, &error));
    }
    EXPECT_TRUE(failing.replaceAttempted);
    EXPECT_EQ(error.code, 5u);
    EXPECT_EQ(error.text, "Access is denied.");
    EXPECT_EQ(test::ReadAll(path), old);
    // Save must clean up after itself when the rename fails, or a stale temporary would stay
    // beside the settings.
    EXPECT_FALSE(test::Exists(path + ".tmp"));

    // Without the fault the same save goes through.
    ASSERT_TRUE(ini.Save(path, &error));
    // The object still holds the change after the failed save, so saving again is enough and
    // nothing has to be written into it twice.
    EXPECT_EQ(test::ReadAll(path), "[System]\r\nUseSound=1\r\n");
}

}  // namespace
}  // namespace tarnel
