// SFV syntax and the SFV reader.
//
// An entry line is a name, one space and eight hexadecimal digits (either case); a line of
// exactly eight hexadecimal digits is an entry with an empty name. Lines end at LF; every CR is
// dropped wherever it stands. Comment lines start with ';'.
//
// A file that starts with a UTF-8 or UTF-16 (LE or BE) byte-order mark is read as that text and
// its entries are handed out in the engine's form of names (platform/text_encoding.h). A file
// without a mark reads as text in the code page of unmarked text (on POSIX its bytes; on Windows
// the ANSI code page, converted to UTF-8), except that on Windows one whose entry lines are valid
// UTF-8 but not valid in the ANSI code page is read as UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/entry_list.h"
#include "core/run_state.h"
#include "platform/file_system.h"

namespace tarnel {

// The longest line an entry of a list can be: a name as long as the longest Windows path (32,767
// UTF-16 code units, each at most three bytes in UTF-8) twice over (a digest list's escaped form
// doubles each backslash), and 256 bytes for the checksum and its syntax (a tag, 128 digits).
// Lines are measured as the reader splits them (after a byte-order mark's decoding, without CRs,
// before a code page's conversion, which never makes a name shorter). A longer line names no
// file any system can open: the reader drops it as it reads (a line that is no entry), holding
// no more of it than this.
constexpr size_t kLongestEntryLine = 2 * 32767 * 3 + 256;

bool IsSfvEntryLine(std::string_view line);

// The name of an entry line: the line without its last nine characters (empty for a line of
// eight characters). Entries of other checksum lists are held in the same form, the name, one
// space and the checksum's digits (core/checksum_list.h): the name is the line up to its last
// space, which for an SFV line is the same cut.
std::string SfvEntryName(std::string_view line);

// The checksum field: the last eight characters of an SFV entry line, the digits after the last
// space of another list's entry.
std::string_view SfvEntryChecksum(std::string_view line);

// True when an entry name names nothing inside the SFV file's folder (core/entry_name.h): a ".."
// element that climbs above it once ".." and "." are resolved on the text, a leading separator, or
// a colon that ends an element in the platform's syntax (on Windows any colon, a drive or a
// stream; on POSIX only a leading "Z:", the drive the file layer maps); '/' counts as a separator
// too. A name holding a NUL byte counts as well: the system would read it cut short, as the name
// of another file. Such entries are never opened, renamed, marked or sized; the verifier reports
// them missing.
bool EntryNameLeavesFolder(std::string_view name);

// Size of the named file from its directory entry; 0 for a folder or a path that matches
// nothing. 64-bit, so files of 4 GiB and more count their real size.
uint64_t ListedFileSize(const std::string& path);

enum class SfvReadResult { Read, NotOpened, ReadError };

// What one line of a list is to its reader. An entry is turned, in place, into the entry line
// the engine holds.
enum class LineKind { Entry, Comment, NotEntry };
using LineReader = std::function<LineKind(std::string& line)>;
// The SFV file's own rule: ';' starts a comment, an entry passes IsSfvEntryLine.
LineKind SfvLineKind(std::string& line);

// Whether reading a list also sizes the files of its entries into `BytesTotal` (SizeEntries), or
// leaves that to its caller (a check whose helpers size them while it goes on).
enum class Sizing { WhileRead, ByCaller };

// Reads a list of any line form as ReadSfvFile reads an SFV file (the same blocks, text forms,
// line ends and sizing), each non-empty line judged by `reader`. `notEntries` (when given) gets
// the number of non-empty lines that were neither an entry nor a comment. `opened`, when given,
// is the list already open for reading (the handle of its in-use test), read from its start in
// place of an open of `listPath`.
SfvReadResult ReadListFile(const std::string& listPath, const LineReader& reader, EntryList& entries,
                           RunState& run, std::string* errorText = nullptr, size_t* notEntries = nullptr,
                           std::unique_ptr<OpenFile> opened = nullptr, Sizing sizing = Sizing::WhileRead);

// Adds the sizes of the listed files of the entries from `first` on to `run.BytesTotal`, one
// lookup each (ListedFileSize); none once `run.StopFlag` is set (a stopped run's check will not
// reach them, and a long list on a slow disk would hold a closing program for as long as their
// lookups take).
void SizeEntries(const std::string& folder, const EntryList& entries, size_t first, RunState& run);

// The path an entry line's file is looked up by in `folder` (EntryFileName, through `fs`); empty for
// an entry that is never looked up.
std::string EntryLookupPath(FileSystem& fs, const std::string& folder, std::string_view line);

// Appends the entry lines of the SFV file to `entries` and the sizes of the listed files to
// `run.BytesTotal` (no more sizes once `run.StopFlag` is set). Read in 40,000-byte blocks; the result does not depend on the block size.
// Lines longer than kLongestEntryLine are dropped, so the memory the reading takes is the
// entries kept (packed, core/entry_list.h) and a few blocks, however long or many the file's
// lines.
// On NotOpened nothing else is changed; on NotOpened and ReadError `errorText` holds the
// platform's words.
SfvReadResult ReadSfvFile(const std::string& sfvPath, EntryList& entries, RunState& run,
                          std::string* errorText = nullptr);

// Splits SFV bytes into lines (LF ends a line, CR dropped) and keeps the entry lines of
// kLongestEntryLine bytes at most.
void ParseSfvText(std::string_view bytes, EntryList& entries);

}  // namespace tarnel
