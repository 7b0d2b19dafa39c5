#include "console/console_host.h"

#include <unistd.h>

#include "console/native_path.h"
#include "console/safe_text.h"
#include "console/valid_utf8.h"

namespace tarnel::console {

namespace {

std::string AnsiColour(uint32_t colour) {
    return "\033[38;2;" + std::to_string(colour & 0xFF) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
           std::to_string((colour >> 16) & 0xFF) + "m";
}

// Columns a UTF-8 text takes on a terminal: wide (CJK) characters take two.
size_t DisplayWidth(const std::string& text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

std::string PadTo(const std::string& text, size_t width) {
    const size_t have = DisplayWidth(text);
    return have >= width ? text : text + std::string(width - have, ' ');
}

bool IsCountRow(const SfvRow& row) {
    return !row.total.empty() && row.total.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

ConsoleHost::ConsoleHost(OutputStyle style, std::FILE* out) : style_(style), out_(out) {}

void ConsoleHost::ClearProgressLocked() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    progressShown_ = false;
}

void ConsoleHost::ShowProgress(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    if (text.empty()) return;
    std::fputs(SafeText(text).c_str(), stderr);
    std::fflush(stderr);
    progressShown_ = true;
}

void ConsoleHost::AddFileRow(const FileRow& row) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    const std::string folder = SafeText(ToNativePath(row.folder));
    // Why a file is bad without a checksum: an extra field, or words after the row, only then.
    const std::string reason = SafeText(row.error);
    const std::string tsvError = row.error.empty() ? "" : "\t" + reason;
    const std::string error = row.error.empty() ? "" : "  (" + reason + ")";
    if (style_.tsv) {
        std::fprintf(out_, "F\t%s\t%s\t%s\t%s\t%s%s\n", row.Caption().c_str(), SafeText(row.name).c_str(),
                     folder.c_str(), SafeText(row.status).c_str(), SafeText(row.size).c_str(),
                     tsvError.c_str());
    } else if (row.name.empty() && row.folder.empty()) {
        std::fputs("\n", out_);
    } else {
        const std::string on = style_.colour ? AnsiColour(row.colour) : "";
        const std::string off = style_.colour ? "\033[0m" : "";
        const bool message = row.status.empty() && row.size.empty();
        // A message row's folder text is a path only for the rows that name a left-out folder.
        const std::string what =
            message ? row.name + " " + ToNativePath(row.folder) : ToNativePath(row.folder + row.name);
        std::fprintf(out_, "%s%s %s%s%s%s%s\n", on.c_str(), PadTo(SafeText(row.status), 8).c_str(),
                     SafeText(what).c_str(), row.size.empty() ? "" : "  ", SafeText(row.size).c_str(),
                     error.c_str(), off.c_str());
    }
    if (style_.flushRows) std::fflush(out_);
}

void ConsoleHost::LinesNotEntries(const std::string& listPath, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    std::fprintf(stderr, "tarnel: %s: %zu line%s no entr%s\n", SafeText(ToNativePath(listPath)).c_str(), count,
                 count == 1 ? " is" : "s are", count == 1 ? "y" : "ies");
}

void ConsoleHost::AddSfvRow(const SfvRow& row) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    if (row.total != row.good || !IsCountRow(row)) allComplete_ = false;
    // A row that is neither a count nor the SFV file's error row is a message of the program.
    const std::string path =
        SafeText(IsCountRow(row) || row.total == "Error" ? ToNativePath(row.path) : ValidUtf8(row.path));
    const std::string total = SafeText(row.total);
    const std::string good = SafeText(row.good);
    const std::string bad = SafeText(row.bad);
    const std::string missing = SafeText(row.missing);
    if (style_.tsv) {
        std::fprintf(out_, "S\t%s\t%s\t%s\t%s\t%s\t%s\n", row.Caption().c_str(), path.c_str(), total.c_str(),
                     good.c_str(), bad.c_str(), missing.c_str());
    } else if (IsCountRow(row)) {
        std::fprintf(out_, "%s: %s files, %s good, %s bad, %s missing\n", path.c_str(), total.c_str(),
                     good.c_str(), bad.c_str(), missing.c_str());
    } else {
        std::fprintf(out_, "%s: %s %s %s %s\n", path.c_str(), total.c_str(), good.c_str(), bad.c_str(),
                     missing.c_str());
    }
    if (style_.flushRows) std::fflush(out_);
    if (IsCountRow(row) && row.total == "0") {
        nothingChecked_ = true;
        std::fprintf(stderr, "tarnel: %s: no entries checked\n", path.c_str());
    }
}

std::string ConsoleHost::PickEntries(const std::string& lines, PickerItems items) {
    return picker ? picker(lines, items) : lines;
}

void ConsoleHost::SfvStarted() {
    if (onSfvStarted) onSfvStarted();
}

void ConsoleHost::SfvFinished() {
    if (onSfvFinished) onSfvFinished();
}

}  // namespace tarnel::console
