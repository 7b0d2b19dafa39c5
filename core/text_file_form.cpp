/*
 * Converts between engine text and file bytes, trying the code page first when writing.
 */
#include "core/text_file_form.h"

#include <optional>

#include "core/unicode_text.h"
#include "platform/text_encoding.h"

namespace tarnel {

std::string TextFileBytes(std::string_view engineText) {
    if (std::optional<std::string> inCodePage = CodePageTextFromEngine(engineText)) return *inCodePage;
    return std::string(kUtf8Mark) + std::string(engineText);
}

std::string EngineTextOfTextFile(std::string_view bytes) {
    TextDecoder decoder;
    std::string text;
    decoder.Feed(bytes, text);
    decoder.Finish(text);
    // The form is asked only after Finish, since a file of a byte or two may be decided there.
    return decoder.form() == TextForm::Unmarked ? EngineTextFromCodePage(text) : text;  // UTF-8 already
}

}  // namespace tarnel
