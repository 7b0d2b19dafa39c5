// A CheckHost that records every call, for the verifier's tests: the rows, the sounds, the
// cursor and notification calls in order, and the picker's inputs. The picker's answer and a
// hook run after each file row (to set run flags mid-check) are configurable.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "verify/check_host.h"

namespace tarnel {

bool operator==(const FileRow& a, const FileRow& b);
bool operator==(const SfvRow& a, const SfvRow& b);
void PrintTo(const FileRow& row, std::ostream* out);
void PrintTo(const SfvRow& row, std::ostream* out);

}  // namespace tarnel

namespace tarnel::test {

class RecordingHost : public CheckHost {
public:
    struct PickCall {
        std::string lines;
        PickerItems items;
    };

    void AddFileRow(const FileRow& row) override;
    void AddSfvRow(const SfvRow& row) override;
    std::string PickEntries(const std::string& lines, PickerItems items) override;
    void SetBusyCursor(bool busy) override;
    void SfvStarted() override;
    void SfvFinished() override;
    void PlaySound(SoundEvent event) override;
    void LinesNotEntries(const std::string& listPath, size_t count) override;

    // The status texts of the file rows, in order.
    std::vector<std::string> Statuses() const;

    // Answers PickEntries; when unset every line stays checked.
    std::function<std::string(const std::string& lines, PickerItems items)> picker;
    // Runs after each file row is stored.
    std::function<void(const FileRow& row)> onFileRow;

    std::vector<FileRow> fileRows;
    std::vector<SfvRow> sfvRows;
    std::vector<SoundEvent> sounds;
    std::vector<PickCall> pickCalls;
    // The notes of lines that were no entries: "path: count".
    std::vector<std::string> notEntryNotes;
    // Every call in order: "file", "sfv", "pick", "busy", "idle", "started", "finished", "sound".
    std::vector<std::string> calls;
};

}  // namespace tarnel::test
