// The console's side of a check: rows go to standard output, readable (coloured by outcome on a
// terminal) or as tab-separated lines; a progress line goes to standard error on a terminal.
//
// Threads: the worker makes every call but the picker itself (RowHandOff::Direct), the main
// thread shows the progress line, flushes rows that have waited (console/output_pacing.h) and
// runs the picker; everything is done under one lock. The rows are buffered and flushed at each
// SFV file's count row, before anything goes to standard error, and by the main thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "console/json_rows.h"
#include "console/output_pacing.h"
#include "verify/check_host.h"

namespace tarnel::console {

// The colours of the readable rows: none, the terminal's own green, red and yellow (readable on
// dark and light backgrounds alike), or the 24-bit colours of the settings file's rows.
enum class Palette { None, Standard, Settings };

struct OutputStyle {
    bool tsv = false;
    bool json = false;  // one JSON object per row (console/json_rows.h)
    Palette palette = Palette::None;
    bool quiet = false;      // only the rows that are not good, the messages and the counts that are not complete
    bool silent = false;     // no rows at all
    bool progress = false;   // a progress line is shown (standard error is a terminal)
};

class ConsoleHost : public CheckHost {
public:
    ConsoleHost(OutputStyle style, std::FILE* out);

    void AddFileRow(const FileRow& row) override;
    void AddSfvRow(const SfvRow& row) override;
    std::string PickEntries(const std::string& lines, PickerItems items) override;
    void SetBusyCursor(bool) override {}
    void SfvStarted() override;
    void SfvFinished() override;
    void PlaySound(SoundEvent) override {}
    // Warns on standard error: "tarnel: PATH: N lines are no entries".
    void LinesNotEntries(const std::string& listPath, size_t count) override;
    void ListNotRead(const std::string& listPath, const std::string& reason) override;
    // On standard error, beside the message row.
    void FolderLeftOut(const std::string& folder, const std::string& name, const std::string& reason) override;

    using Clock = std::chrono::steady_clock;

    // What the check command does for the picker (on the main thread); unset, the picker keeps
    // every line.
    std::function<std::string(const std::string& lines, PickerItems items)> picker;
    // Wakes the main thread (any thread, no lock held) when a row waits to be flushed, or a list
    // began while a progress line is shown, and the main thread does not look by itself.
    std::function<void()> wakeOwner;

    // Flushes the rows written so far, then replaces the progress line on standard error
    // (empty text clears it).
    void ShowProgress(const std::string& text);
    // The same for the list that began at `start`, when it is still being checked.
    void ShowProgressFor(Clock::time_point start, const std::string& text);
    // When the entries of the SFV file being checked began; nullopt between lists.
    std::optional<Clock::time_point> SfvStart();
    // Main thread: flushes the rows that have waited long enough at `now`; when to call again
    // (nullopt: once woken).
    std::optional<Clock::time_point> FlushDueRows(Clock::time_point now);

    // True while every summary row so far was complete and no error row came.
    bool AllComplete() const { return allComplete_; }
    // True once a count row had no entries (an SFV file without entry lines, a pick of none);
    // each such row is also named on standard error.
    bool NothingChecked() const { return nothingChecked_; }
    // True once a row named a file that no list names (--unlisted).
    bool UnlistedSeen() const { return unlistedSeen_; }

    // The end of the command: the total over its SFV files, as the last JSON object, or as one
    // readable line after several SFV files (with --quiet only when not all were complete).
    void PrintTotal();

private:
    void ClearProgressLocked();
    void ShowProgressLocked(const std::string& text);
    void FlushLocked();
    // After a row was written: true when the main thread must be woken to flush it.
    bool RowWrittenLocked() { return pacing_.Written(Clock::now()); }
    void WakeOwner(bool needed) const;
    bool Shows(const FileRow& row) const;
    bool Shows(const SfvRow& row) const;
    void PrintReadable(const FileRow& row);
    void PrintSfvRow(const SfvRow& row, const std::string& path);
    // "tarnel: PATH: REASON" on standard error for an SFV file's error row; the reason.
    std::string ReportListError(const SfvRow& row);

    OutputStyle style_;
    std::FILE* out_;
    std::mutex mutex_;
    OutputPacing pacing_;
    std::optional<Clock::time_point> sfvStart_;
    bool progressShown_ = false;
    bool allComplete_ = true;
    bool nothingChecked_ = false;
    bool unlistedSeen_ = false;
    // The reason the verifier gave for the list whose error row comes next.
    std::string unreadList_;
    std::string unreadReason_;
    // Lines that were no entries, for the list whose count row comes next.
    std::string notEntriesList_;
    uint64_t notEntries_ = 0;
    RowTotals totals_;
};

}  // namespace tarnel::console
