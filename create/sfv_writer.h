// Writing the SFV file of one folder during a creation run.
//
// The names are sorted by the user's locale without regard to case; that order serves the
// naming rule, the information lines and the entries. A default name from the settings names
// every folder's file; otherwise the first name with a naming extension does, or the folder's
// own name. An existing file of that name is overwritten only when the user says so; otherwise
// the user types another name or cancels the folder.
//
// The file is created (or truncated) once its name is settled, its text is built in memory while
// the checksums are computed, and it is written whole at the end. A file that cannot be opened or
// read is left out (never listed with a false checksum) and reported by the run at its end; the
// file whose read a halt cut short is left out too, and so is a name holding a line break (an
// entry line cannot carry it), reported with the reason kUnlistableNameReason. When the SFV file
// cannot be written whole, the error is shown and the incomplete file is removed, because a list
// missing some of the folder's files would pass a later check that it should fail.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "create/create_settings.h"
#include "create/creation_ui.h"

namespace tarnel {

// The state of one creation run that the writer reads and changes.
struct CreationState {
    CreateSettings settings;  // read at the start; a default name gets ".sfv" appended once
    std::string banner1;
    std::string banner2;
    CrcVariant variant = CrcVariant::Halves;
    RunState run;                 // only HaltFlag is used: it cuts the current read short
    bool abortRequested = false;  // no further entries, files or folders
    std::vector<std::string> createdFiles;
    std::vector<UnreadFile> unreadFiles;
};

enum class WriteOutcome {
    NothingToWrite,  // no names: nothing asked, nothing written
    Cancelled,       // the user cancelled the new name of a clashing file
    Written,
    Failed,  // an input/output error was shown; the run stops
};

struct SfvWriterContext {
    CreationUi& ui;
    CreationState& state;
    std::function<void()> yield;  // lets pending events run, the Escape questions included
};

// The reason reported for a file whose name holds CR or LF.
extern const char* const kUnlistableNameReason;

// Writes the SFV file of `folder` (a full path ending in a backslash) for the bare file names
// `names`.
WriteOutcome WriteSfvFile(const std::string& folder, std::vector<std::string> names,
                          SfvWriterContext& context);

}  // namespace tarnel
