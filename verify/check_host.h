// What the verifier and the check worker need of the user interface. The main window, the
// console and the tests' recording fakes implement it. Every call is synchronous: it returns
// once the window thread has done its part.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "verify/picker_items.h"

namespace tarnel {

// A row of the upper list: one listed file, a message, or a separator.
struct FileRow {
    FileRow() = default;
    FileRow(std::string rowName, std::string rowFolder, std::string rowStatus, std::string rowSize,
            uint32_t rowColour, std::string rowError = {})
        : name(std::move(rowName)),
          folder(std::move(rowFolder)),
          status(std::move(rowStatus)),
          size(std::move(rowSize)),
          colour(rowColour),
          error(std::move(rowError)) {}

    std::string name;
    std::string folder;
    std::string status;
    std::string size;
    uint32_t colour = 0;  // 0x00BBGGRR
    // Why a listed file is bad without a checksum (it is no file, or could not be opened or read
    // to its end); empty for every other row.
    std::string error;
    // A listed file's checksum as its line gives it, and the one its bytes gave where they were
    // read (empty when they were not: missing, unreadable, vouched for by the known-good record).
    std::string expected;
    std::string found;

    // The hidden caption: the colour as signed decimal text.
    std::string Caption() const { return std::to_string(static_cast<int32_t>(colour)); }
};

// A row of the lower list: one SFV file's counts, or a message.
struct SfvRow {
    std::string path;
    std::string total;
    std::string good;
    std::string bad;
    std::string missing;

    // The hidden caption: empty when the total and good texts are equal, else a single blank.
    std::string Caption() const { return total == good ? std::string() : std::string(" "); }
};

enum class SoundEvent { Bad, Missing, Done };

class CheckHost {
public:
    virtual ~CheckHost() = default;
    virtual void AddFileRow(const FileRow& row) = 0;
    virtual void AddSfvRow(const SfvRow& row) = 0;
    // The file picker over CR LF separated lines; returns the lines left checked (CR LF
    // separated, input order, unchanged) or an empty text on cancel.
    virtual std::string PickEntries(const std::string& lines, PickerItems items) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SfvStarted() = 0;
    virtual void SfvFinished() = 0;
    // Plays a sound to its end (the console has none).
    virtual void PlaySound(SoundEvent event) = 0;
    // A digest list held `count` non-empty lines that were neither an entry nor a comment. Called
    // before the list's rows; a host that has no place for the note ignores it.
    virtual void LinesNotEntries(const std::string& listPath, size_t count) {
        static_cast<void>(listPath);
        static_cast<void>(count);
    }
    // The list could not be read or was in use: the platform's words for why (the exclusive
    // open's or the read's error). Called before the list's error row; a host that has no place
    // for it ignores it.
    virtual void ListNotRead(const std::string& listPath, const std::string& reason) {
        static_cast<void>(listPath);
        static_cast<void>(reason);
    }
    // A folder scan did not enter the folder (or queue the SFV file) `name` of `folder` (a full
    // path ending in a backslash; the name as listed, which may hold a backslash on POSIX), for
    // `reason` (the words of its message row). Called after its message row; a host that has no place for it ignores it.
    virtual void FolderLeftOut(const std::string& folder, const std::string& name, const std::string& reason) {
        static_cast<void>(folder);
        static_cast<void>(name);
        static_cast<void>(reason);
    }
};

}  // namespace tarnel
