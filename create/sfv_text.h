// The texts of a written SFV file and of the creation run's boxes, as pure functions.
//
// Every line of a written SFV file ends in CR LF. Its head is two banner lines and ";", then
// optionally the lines of an included text file and ";", then optionally one information line
// per file and ";"; then one entry line per file. Everything but the entries begins with ";", so
// the file reads back as exactly its entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_system.h"

namespace tarnel {

// The extensions that give an SFV file its name, compared in upper case; each is four
// characters long, dot included.
inline constexpr std::array<std::string_view, 5> kNamingExtensions = {".RAR", ".EXE", ".ZIP", ".M3U", ".001"};

// `name` with ".sfv" appended, unless its extension already is ".sfv" in any case (an empty name
// stays empty). One rule for the writer and the settings prompt (settings/settings.cpp).
std::string WithSfvExtension(const std::string& name);

// The name of a folder's SFV file when no default name is set: the first of the sorted names
// with a naming extension, without its last four characters, plus ".sfv"; when none has one,
// the folder's own name (its last element) plus ".sfv".
std::string SfvNameFromFiles(const std::vector<std::string>& sortedNames, const std::string& folder);

// "; " + banner + short date + " at " + long time: the first head line, without its line end.
std::string FirstHeadLine(const std::string& banner, const CalendarTime& now);

// The information line of a file: its size right-aligned in nine characters, two blanks, its
// creation time as stored (short date, a blank and the long time; the time is left out at
// exactly midnight), two blanks, and its name as the directory reports it.
std::string FormatFileInfoLine(const DirEntry& entry);
// The information line of the file at `path`; empty when the directory lookup finds nothing.
std::string FileInfoLine(const std::string& path);

// The lines of an included text file: SplitLines of the text before its first Ctrl-Z (byte 26).
std::vector<std::string> NfoLines(std::string_view text);

// The bytes of a written SFV file: `head` (the banner lines), the block of the included text file
// (its lines as comment lines and ";", when `included` holds its bytes), then `rest` (information
// and entry lines). When every character of `head` and `rest` has a form in the code page of
// unmarked text, they are written in it and the included text as its bytes, exactly as a build
// that knew only the code page wrote them; otherwise the file is UTF-8 after its byte-order mark,
// the included text read as a text file (platform/text_encoding.h; core/text_file_form.h). On
// POSIX that code page is the bytes themselves, so the bytes are written as they are.
std::string SfvFileBytes(const std::string& head, const std::optional<std::string>& included,
                         const std::string& rest);

// The entry line of a file: the name, one blank and eight upper-case hexadecimal digits.
std::string EntryLine(const std::string& name, uint32_t crc);

// What a stopped run says of the list it ended early: "stopped after N of M files". The list
// ends with it as a comment line (StoppedRunLine: after ';' in an SFV file, '#' in a digest list),
// which every reader passes over, and the list of created files shows it after the list's path.
std::string StoppedRunNote(size_t done, size_t total);
std::string StoppedRunLine(const std::string& note, char commentMark);

// The text of the box that lists the created SFV files; `stoppedNote`, when not empty, belongs to
// the last of them (only the last file a run wrote can have been stopped).
std::string CreatedFilesText(const std::vector<std::string>& paths, const std::string& stoppedNote = "");

// The names a picker gave back (a JoinLines text): SplitLines, less the empty lines, which name
// no file.
std::vector<std::string> PickedNames(std::string_view text);

}  // namespace tarnel
