#include "console/console_host.h"

#include <unistd.h>

#include "console/language.h"
#include "console/native_path.h"
#include "console/output_check.h"
#include "console/row_kind.h"
#include "console/safe_text.h"
#include "console/valid_utf8.h"

namespace tarnel::console {

namespace {

std::string TrueColour(uint32_t colour) {
    return "\033[38;2;" + std::to_string(colour & 0xFF) + ";" + std::to_string((colour >> 8) & 0xFF) + ";" +
           std::to_string((colour >> 16) & 0xFF) + "m";
}

// The terminal's own colours by verdict; messages and unfinished rows keep the terminal's.
const char* StandardColour(FileRowKind kind) {
    switch (kind) {
        case FileRowKind::Good:
            return "\033[32m";
        case FileRowKind::Bad:
        case FileRowKind::Unreadable:
            return "\033[31m";
        case FileRowKind::Missing:
        case FileRowKind::Unlisted:
            return "\033[33m";
        default:
            return "";
    }
}

// Columns a UTF-8 text takes on a terminal: wide (CJK) characters take two.
size_t DisplayWidth(const std::string& text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes add nothing; the lead byte decides the width. "é" (two bytes) counts
        // one column, "文" (three bytes) counts two.
        if ((byte & 0xC0) == 0x80) continue;
        width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

// A printf width would count bytes. "文件" has six bytes but takes four columns, so it gets four
// spaces to reach 8. Longer texts are not cut.
std::string PadTo(const std::string& text, size_t width) {
    const size_t have = DisplayWidth(text);
    return have >= width ? text : text + std::string(width - have, ' ');
}

bool IsCountRow(const SfvRow& row) { return KindOf(row) == SfvRowKind::Counts; }

}  // namespace

ConsoleHost::ConsoleHost(OutputStyle style, std::FILE* out) : style_(style), out_(out) {}

// The caller must hold `mutex_`; locking it again here would deadlock.
void ConsoleHost::ClearProgressLocked() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    progressShown_ = false;
}

void ConsoleHost::FlushLocked() {
    FlushOutput(out_);
    pacing_.Flushed();
}

void ConsoleHost::WakeOwner(bool needed) const {
    if (needed && wakeOwner) wakeOwner();
}

void ConsoleHost::ShowProgressLocked(const std::string& text) {
    // Rows still buffered would otherwise come out after the progress text, on its line.
    FlushLocked();
    ClearProgressLocked();
    if (text.empty()) return;
    std::fputs(SafeText(text).c_str(), stderr);
    std::fflush(stderr);
    progressShown_ = true;
}

void ConsoleHost::ShowProgress(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    ShowProgressLocked(text);
}

void ConsoleHost::ShowProgressFor(Clock::time_point start, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sfvStart_ == start) ShowProgressLocked(text);
}

std::optional<ConsoleHost::Clock::time_point> ConsoleHost::SfvStart() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sfvStart_;
}

std::optional<ConsoleHost::Clock::time_point> ConsoleHost::FlushDueRows(Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pacing_.FlushDue(now)) FlushLocked();
    return pacing_.NextLook(now);
}

bool ConsoleHost::Shows(const FileRow& row) const {
    if (style_.silent) return false;
    if (!style_.quiet) return true;
    const FileRowKind kind = KindOf(row);
    return kind != FileRowKind::Good && kind != FileRowKind::End;
}

bool ConsoleHost::Shows(const SfvRow& row) const {
    if (style_.silent) return false;
    return !style_.quiet || !IsCountRow(row) || row.total != row.good || row.total == "0";
}

void ConsoleHost::PrintReadable(const FileRow& row) {
    if (row.name.empty() && row.folder.empty()) {
        std::fputs("\n", out_);
        return;
    }
    std::string on;
    if (style_.palette == Palette::Standard) on = StandardColour(KindOf(row));
    if (style_.palette == Palette::Settings) on = TrueColour(row.colour);
    const std::string off = on.empty() ? "" : "\033[0m";
    const bool message = row.status.empty() && row.size.empty();
    // A message row's folder text is a path only for the rows that name a left-out folder.
    const std::string what = message ? LocalizedText(row.name) + " " + LocalizedText(ToNativePath(row.folder))
                                     : ToNativePath(row.folder + row.name);
    // Why a file is bad without a checksum: words after the row, only then.
    const std::string error = row.error.empty() ? "" : "  (" + SafeText(row.error) + ")";
    std::fprintf(out_, "%s%s %s%s%s%s%s\n", on.c_str(), PadTo(SafeText(LocalizedText(row.status)), 8).c_str(),
                 SafeText(what).c_str(), row.size.empty() ? "" : "  ", SafeText(row.size).c_str(), error.c_str(),
                 off.c_str());
}

void ConsoleHost::AddFileRow(const FileRow& row) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (KindOf(row) == FileRowKind::Unlisted) unlistedSeen_ = true;
    if (!Shows(row)) return;
    ClearProgressLocked();
    if (style_.json) {
        const std::string object = JsonFileRow(row);
        if (!object.empty()) std::fprintf(out_, "%s\n", object.c_str());
    } else if (style_.tsv) {
        // Why a file is bad without a checksum: an extra field, only then.
        const std::string tsvError = row.error.empty() ? "" : "\t" + SafeText(row.error);
        std::fprintf(out_, "F\t%s\t%s\t%s\t%s\t%s%s\n", row.Caption().c_str(), SafeText(row.name).c_str(),
                     SafeText(ToNativePath(row.folder)).c_str(), SafeText(row.status).c_str(),
                     SafeText(row.size).c_str(), tsvError.c_str());
    } else {
        PrintReadable(row);
    }
    const bool wake = RowWrittenLocked();
    lock.unlock();
    WakeOwner(wake);
}

void ConsoleHost::LinesNotEntries(const std::string& listPath, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    notEntriesList_ = listPath;
    notEntries_ = count;
    if (style_.silent) return;  // a warning, not an error: --status prints none
    FlushLocked();              // after the rows before it
    std::fprintf(stderr, TrPlural("tarnel: %s: %zu line is not an entry\n", "tarnel: %s: %zu lines are not entries\n", count),
                 SafeText(ToNativePath(listPath)).c_str(), count);
}

void ConsoleHost::FolderLeftOut(const std::string& folder, const std::string& name, const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    ClearProgressLocked();
    FlushLocked();  // after the rows before it
    // The name as listed: a backslash in it is a character of the name here.
    std::fprintf(stderr, Tr("tarnel: %s%s: not searched: %s\n"), SafeText(ToNativePath(folder)).c_str(),
                 SafeText(name).c_str(), SafeText(LocalizedText(reason)).c_str());
}

void ConsoleHost::ListNotRead(const std::string& listPath, const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    unreadList_ = listPath;
    unreadReason_ = reason;
}

std::string ConsoleHost::ReportListError(const SfvRow& row) {
    std::string reason = row.path == unreadList_ ? unreadReason_ : std::string();
    if (reason.empty()) reason = row.total + " " + row.good + " " + row.bad + " " + row.missing;
    FlushLocked();
    std::fprintf(stderr, "tarnel: %s: %s\n", SafeText(ToNativePath(row.path)).c_str(), SafeText(reason).c_str());
    unreadList_.clear();
    unreadReason_.clear();
    return reason;
}

void ConsoleHost::AddSfvRow(const SfvRow& row) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row.total != row.good || !IsCountRow(row)) allComplete_ = false;
    ClearProgressLocked();
    const SfvRowKind kind = KindOf(row);
    // A row that is neither a count nor the SFV file's error row is a message of the program.
    const std::string path =
        SafeText(kind == SfvRowKind::Message ? ValidUtf8(row.path) : ToNativePath(row.path));
    totals_.Add(row);
    // Errors go to standard error; the tab-separated and JSON rows keep theirs as well.
    const std::string reason = kind == SfvRowKind::Error ? ReportListError(row) : std::string();
    const uint64_t notEntries = row.path == notEntriesList_ ? notEntries_ : 0;
    if (kind == SfvRowKind::Counts) notEntriesList_.clear();
    if (style_.json) {
        if (Shows(row)) std::fprintf(out_, "%s\n", JsonSfvRow(row, reason, notEntries).c_str());
    } else if (kind == SfvRowKind::Message && !style_.tsv) {
        FlushLocked();
        std::fprintf(stderr, "tarnel: %s\n", SafeText(LocalizedText(ValidUtf8(row.path))).c_str());
    } else if (Shows(row) && (kind != SfvRowKind::Error || style_.tsv)) {
        PrintSfvRow(row, path);
    }
    // Each SFV file's rows go out, and are checked, once they are all written.
    FlushLocked();
    if (IsCountRow(row) && row.total == "0") {
        nothingChecked_ = true;
        std::fprintf(stderr, Tr("tarnel: %s: no entries checked\n"), path.c_str());
    }
}

void ConsoleHost::PrintSfvRow(const SfvRow& row, const std::string& path) {
    const std::string total = SafeText(row.total);
    const std::string good = SafeText(row.good);
    const std::string bad = SafeText(row.bad);
    const std::string missing = SafeText(row.missing);
    if (style_.tsv) {
        std::fprintf(out_, "S\t%s\t%s\t%s\t%s\t%s\t%s\n", row.Caption().c_str(), path.c_str(), total.c_str(),
                     good.c_str(), bad.c_str(), missing.c_str());
    } else if (IsCountRow(row)) {
        std::fprintf(out_,
                     TrPlural("%s: %s file, %s good, %s bad, %s missing\n", "%s: %s files, %s good, %s bad, %s missing\n",
                              std::stoul(row.total)),
                     path.c_str(), total.c_str(), good.c_str(), bad.c_str(), missing.c_str());
    } else {
        std::fprintf(out_, "%s: %s %s %s %s\n", path.c_str(), total.c_str(), good.c_str(), bad.c_str(),
                     missing.c_str());
    }
}

void ConsoleHost::PrintTotal() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (style_.silent) return;
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonTotal(totals_).c_str());
    } else if (!style_.tsv && totals_.lists + totals_.errors >= 2 && !(style_.quiet && allComplete_)) {
        ClearProgressLocked();
        const std::string lists = std::to_string(totals_.lists), files = std::to_string(totals_.total);
        const std::string good = std::to_string(totals_.good), bad = std::to_string(totals_.bad);
        const std::string missing = std::to_string(totals_.missing), errors = std::to_string(totals_.errors);
        std::fprintf(out_, TrPlural("total: %s SFV file, ", "total: %s SFV files, ", totals_.lists), lists.c_str());
        std::fprintf(out_, TrPlural("%s file, %s good, %s bad, %s missing", "%s files, %s good, %s bad, %s missing",
                                    totals_.total),
                     files.c_str(), good.c_str(), bad.c_str(), missing.c_str());
        if (totals_.errors > 0) std::fprintf(out_, TrPlural(", %s not read", ", %s not read", totals_.errors), errors.c_str());
        std::fputs("\n", out_);
    }
    FlushLocked();
}

// Runs without the lock, as do the two notices below, so that a callback may call ShowProgress,
// which takes `mutex_` itself.
std::string ConsoleHost::PickEntries(const std::string& lines, PickerItems items) {
    return picker ? picker(lines, items) : lines;
}

void ConsoleHost::SfvStarted() {
    std::unique_lock<std::mutex> lock(mutex_);
    sfvStart_ = Clock::now();
    // The main thread shows the progress line a second from now: it must know of the start.
    const bool wake = style_.progress && pacing_.NeedsLook();
    lock.unlock();
    WakeOwner(wake);
}

void ConsoleHost::SfvFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    sfvStart_.reset();
    ClearProgressLocked();
}

}  // namespace tarnel::console
