#include "verify/recording_host.h"

namespace tarnel {

bool operator==(const FileRow& a, const FileRow& b) {
    return a.name == b.name && a.folder == b.folder && a.status == b.status && a.size == b.size &&
           a.colour == b.colour && a.error == b.error;
}

bool operator==(const SfvRow& a, const SfvRow& b) {
    return a.path == b.path && a.total == b.total && a.good == b.good && a.bad == b.bad &&
           a.missing == b.missing;
}

// The colour is written in hex, and the stream is set back to decimal because the caller goes on
// using it.
void PrintTo(const FileRow& row, std::ostream* out) {
    *out << "{name '" << row.name << "', folder '" << row.folder << "', status '" << row.status << "', size '"
         << row.size << "', colour 0x" << std::hex << row.colour << std::dec;
    if (!row.error.empty()) *out << ", error '" << row.error << "'";
    *out << "}";
}

void PrintTo(const SfvRow& row, std::ostream* out) {
    *out << "{'" << row.path << "', '" << row.total << "', '" << row.good << "', '" << row.bad << "', '"
         << row.missing << "'}";
}

}  // namespace tarnel

namespace tarnel::test {

void RecordingHost::AddFileRow(const FileRow& row) {
    calls.push_back("file");
    fileRows.push_back(row);
    // Runs after the row is stored, so a hook that tests fileRows.size() == 1 acts on the first
    // row.
    if (onFileRow) onFileRow(row);
}

void RecordingHost::AddSfvRow(const SfvRow& row) {
    calls.push_back("sfv");
    sfvRows.push_back(row);
}

std::string RecordingHost::PickEntries(const std::string& lines, PickerItems items) {
    calls.push_back("pick");
    pickCalls.push_back({lines, items});
    return picker ? picker(lines, items) : lines;
}

void RecordingHost::SetBusyCursor(bool busy) { calls.push_back(busy ? "busy" : "idle"); }

void RecordingHost::SfvStarted() { calls.push_back("started"); }

void RecordingHost::SfvFinished() { calls.push_back("finished"); }

void RecordingHost::PlaySound(SoundEvent event) {
    calls.push_back("sound");
    sounds.push_back(event);
}

void RecordingHost::LinesNotEntries(const std::string& listPath, size_t count) {
    calls.push_back("not entries");
    notEntryNotes.push_back(listPath + ": " + std::to_string(count));
}

// Separator rows count too: a check of one good file gives its status and then an empty string.
std::vector<std::string> RecordingHost::Statuses() const {
    std::vector<std::string> statuses;
    for (const FileRow& row : fileRows) statuses.push_back(row.status);
    return statuses;
}

}  // namespace tarnel::test
