#include "core/text_file_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"

namespace tarnel {
namespace {

const std::string kMark(kUtf8Mark);
// Hangul and Thai, which code page 936 cannot write, and Chinese, which it can.
const std::string kHangulUtf8 = "\xED\x95\x9C\xEA\xB8\x80";
const std::string kThaiUtf8 = "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2";
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kChineseGbk = "\xD6\xD0\xCE\xC4";

// Engine text and the bytes a text file holds for it: written so, and read back as the text.
struct Form {
    const char* what;
    std::string engine;
    std::string file;
};

std::vector<Form> Forms() {
    std::vector<Form> forms = {{"ASCII", "C:\\sets\\movie.sfv", "C:\\sets\\movie.sfv"}, {"empty", "", ""}};
#if defined(_WIN32)
    // Code page 936, as the Win32 tests run under Wine.
    forms.push_back(
        {"Chinese: the code page", "Z:\\" + kChineseUtf8 + ".sfv", "Z:\\" + kChineseGbk + ".sfv"});
    forms.push_back({"Hangul: UTF-8 with its mark", "Z:\\" + kHangulUtf8, kMark + "Z:\\" + kHangulUtf8});
    forms.push_back(
        {"Thai beside Chinese: all of it UTF-8", kThaiUtf8 + kChineseUtf8, kMark + kThaiUtf8 + kChineseUtf8});
    forms.push_back(
        {"a lone surrogate: its three bytes after the mark", "a\xED\xA0\xBD", kMark + "a\xED\xA0\xBD"});
#else
    forms.push_back(
        {"UTF-8 names: their bytes", "/" + kHangulUtf8 + kThaiUtf8, "/" + kHangulUtf8 + kThaiUtf8});
    forms.push_back({"bytes that are no UTF-8: as they are", kChineseGbk, kChineseGbk});
#endif
    return forms;
}

TEST(TextFileFormTest, TextIsWrittenInTheCodePageWhenItFitsAndReadBack) {
    for (const Form& form : Forms()) {
        EXPECT_EQ(TextFileBytes(form.engine), form.file) << form.what;
        EXPECT_EQ(EngineTextOfTextFile(form.file), form.engine) << form.what;
    }
}

// Every Unicode form is read, whoever wrote it: UTF-8 and UTF-16 after their marks.
TEST(TextFileFormTest, MarkedTextReadsAsItsCharacters) {
    const std::string text = "a" + kHangulUtf8;
    const std::string utf16le = std::string(
        "\xFF\xFE"
        "a\0\x5C\xD5\x00\xAE",
        8);
    const std::string utf16be = std::string("\xFE\xFF\0a\xD5\x5C\xAE\x00", 8);
    EXPECT_EQ(EngineTextOfTextFile(kMark + text), text);
    EXPECT_EQ(EngineTextOfTextFile(utf16le), text);
    EXPECT_EQ(EngineTextOfTextFile(utf16be), text);
}

}  // namespace
}  // namespace tarnel
