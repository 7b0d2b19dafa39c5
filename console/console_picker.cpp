#include "console/console_picker.h"

#include <charconv>

#include "app/picker_logic.h"
#include "console/language.h"
#include "console/language.h"
#include "console/safe_text.h"
#include "core/text.h"

namespace tarnel::console {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole decimal number in 1..count.
std::optional<size_t> ItemNumber(std::string_view text, size_t count) {
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "3x" fails, as do an empty text and a number too
    // large for size_t. The range check keeps the later index `item - 1` inside the flags.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > count) {
        return std::nullopt;
    }
    return value;
}

// One line of `in` without its line end; nullopt at the end of the input or on a read error.
std::optional<std::string> ReadLine(std::FILE* in) {
    std::string line;
    char block[256];
    while (std::fgets(block, sizeof block, in) != nullptr) {
        line += block;
        // The newline stays on the returned text; PickLinesOnConsole trims it off.
        if (!line.empty() && line.back() == '\n') return line;
    }
    // A failed read cancels; the stream's error is cleared, so a later picker can read again.
    if (std::ferror(in)) {
        std::clearerr(in);
        return std::nullopt;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

std::optional<std::vector<bool>> ParseSelection(std::string_view text, size_t count, std::string* problem) {
    std::vector<bool> chosen(count, false);
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ',' || IsBlank(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ',' && !IsBlank(text[end])) ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;

        const size_t dash = word.find('-');
        const std::optional<size_t> first = ItemNumber(word.substr(0, dash), count);
        const std::optional<size_t> last =
            dash == std::string_view::npos ? first : ItemNumber(word.substr(dash + 1), count);
        if (!first || !last || *last < *first) {
            if (problem) {
                *problem = FillIn(Tr("'%s' is not a number or range of 1 to %s"), std::string(word),
                                  std::to_string(count));
            }
            return std::nullopt;
        }
        for (size_t item = *first; item <= *last; ++item) chosen[item - 1] = true;
    }
    return chosen;
}

std::string PickLinesOnConsole(const std::string& lines, PickerItems shows, std::FILE* in, std::FILE* out,
                               const std::function<bool()>& beforeRead) {
    // Views into `lines`: a list of a million entries is not copied line by line.
    std::vector<std::string_view> items;
    ForEachLine(lines, [&items](std::string_view line) {
        items.push_back(line);
        return true;
    });
    if (items.empty()) return std::string();

    const int width = static_cast<int>(std::to_string(items.size()).size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::fprintf(out, "%*zu  %s\n", width, i + 1, SafeText(PickerShownText(items[i], shows)).c_str());
    }
    while (true) {
        std::fputs(Tr("Pick by number (e.g. 1-3,5; empty line: all; q: cancel): "), out);
        std::fflush(out);
        const std::optional<std::string> answer =
            !beforeRead || beforeRead() ? ReadLine(in) : std::optional<std::string>();
        if (!answer) {
            std::fputc('\n', out);
            return std::string();
        }
        const std::string_view text = Trim(*answer);
        if (text == "q" || text == "Q") return std::string();

        std::optional<std::vector<bool>> chosen;
        std::string problem;
        if (text.empty()) {
            chosen.emplace(items.size(), true);
        } else {
            chosen = ParseSelection(text, items.size(), &problem);
        }
        if (!chosen) {
            std::fprintf(out, "%s\n", SafeText(problem).c_str());
            continue;
        }
        std::string kept;
        for (size_t i = 0; i < items.size(); ++i) {
            if ((*chosen)[i]) kept.append(items[i]).append("\r\n");
        }
        return kept;
    }
}

}  // namespace tarnel::console
