// Writing the SFV file of one folder during a creation run.
//
// The names are sorted by the user's locale without regard to case; that order serves the
// naming rule, the information lines and the entries. A default name from the settings names
// every folder's file; otherwise the first name with a naming extension does, or the folder's
// own name. An existing file of that name is overwritten only when the user says so; otherwise
// the user types another name or cancels the folder.
//
// Once the name is settled a temporary file is created beside the SFV file; the text is built in
// memory while the checksums are computed, written to that file at the end, and the closed file
// is then renamed to the SFV file's name (replacing an existing file only when the user said so).
// Until that rename the folder holds no new or changed SFV file, so a run killed part way never
// leaves a list that misses some of the folder's files: such a list would pass a later check that
// it should fail. A file that cannot be opened or read is left out (never listed with a false
// checksum) and reported by the run at its end; the file whose read a halt cut short is left out
// too, and so is a name that an entry line cannot carry (a line break, a first ';', a backslash),
// reported with its reason. The file is written in the code page when every character of it has a
// form there, otherwise as UTF-8 with its byte-order mark (create/sfv_text.h, SfvFileBytes). When the SFV
// file cannot be written whole or renamed, the error is shown for the SFV file's path, the temporary file is
// removed and the SFV file is as it was.
//
// With `CreateSettings::listKind` set the list written is a digest list of that kind instead
// (create/digest_list_text.h): named with its extension, no head, information or included lines,
// names holding a line break escaped, and the folder's other digest lists left out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "create/create_settings.h"
#include "create/creation_ui.h"
#include "platform/file_system.h"

namespace tarnel {

// The state of one creation run that the writer reads and changes.
struct CreationState {
    CreateSettings settings;  // read at the start; a default name gets ".sfv" appended once
    std::string banner1;
    std::string banner2;
    CrcVariant variant = CrcVariant::Blocks65535;
    RunState run;                 // only HaltFlag is used: it cuts the current read short
    bool abortRequested = false;  // no further entries, files or folders
    std::vector<std::string> createdFiles;
    std::string stoppedNote;  // StoppedRunNote of the last created file, when the run stopped in it
    std::vector<std::string> emptySfvFiles;  // written, but without one entry line
    std::vector<UnreadFile> unreadFiles;
};

enum class WriteOutcome {
    NothingToWrite,  // no names: nothing asked, nothing written
    Cancelled,       // the user cancelled the new name of a clashing file
    Written,
    Interrupted,  // the run was ended from outside: no SFV file was written
    Failed,       // an input/output error was shown; the run stops
};

struct SfvWriterContext {
    CreationUi& ui;
    CreationState& state;
    std::function<void()> yield;  // lets pending events run, the Escape questions included
};

// The reasons reported for names an entry line cannot carry: one holding CR or LF, one beginning
// with ';' (a comment when read back), one holding a backslash (POSIX only: read back, it is a
// separator and the entry names another file).
extern const char* const kUnlistableNameReason;
extern const char* const kCommentNameReason;
extern const char* const kBackslashNameReason;
// Windows only: a name holding half of a surrogate pair (platform/wtf8.h).
extern const char* const kLoneSurrogateReason;

// Writes the SFV file of `folder` (a full path ending in a backslash) for the bare file names
// `names`: the folder is held first, and the list written through it.
WriteOutcome WriteSfvFile(const std::string& folder, std::vector<std::string> names,
                          SfvWriterContext& context);
// The same in the held `folder`: the files are read, and the temporary file made and renamed,
// by their bare names in that very folder, whatever its path leads to by now.
WriteOutcome WriteSfvFile(HeldFolder& folder, std::vector<std::string> names, SfvWriterContext& context);

}  // namespace tarnel
