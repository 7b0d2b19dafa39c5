// How the name of an SFV entry finds its file in the SFV file's folder: on both builds as Windows
// finds it through a classic path.
//
// The name is split at '\' and '/'. Empty and "." elements are dropped and ".." takes back the
// element before it, on the text alone, as Windows does to a path before it looks anything up
// (so "sub\..\here.bin" is "here.bin" whatever "sub" is, and no link on the way is followed to
// find its parent). A name whose ".." would climb above the folder, that names the folder itself
// ("sub\.."), begins with a separator, holds a colon that ends an element (a drive or a Windows
// stream, see ColonEndsElement) or holds a NUL byte (the system would read it cut short, as the
// name of another file) names nothing inside the folder: it is never looked up, opened, renamed,
// marked or sized.
//
// Then, as Windows looks up a classic path, the blanks and dots at the end of the last element
// and one dot at the end of every other element are dropped ("file1.mp3    " finds "file1.mp3"),
// except where names keep them (POSIX) and the name exactly as written names a file there. A form
// that would drop an element whole (". ", "sub\...") is not taken: the name is looked up as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tarnel {

// The name with its elements resolved and joined by '\' (a separator at its end kept), or nullopt
// when it names nothing inside the folder. "" for an empty name.
std::optional<std::string> ResolvedEntryName(std::string_view name);

// A resolved name with the blanks and dots Windows drops from a classic path dropped; the name
// unchanged when dropping them would leave an element empty or made of dots alone.
std::string ClassicLookupName(const std::string& resolved);

// The name relative to `folder` (ending in a separator) by which the entry's file is looked up
// and acted on, or nullopt when the entry names nothing inside the folder. Looks at the disk only
// for a name that Windows would find under another name, where names keep their trailing blanks.
std::optional<std::string> EntryFileName(const std::string& folder, std::string_view name);
// The same, looking through `fs` (a thread that must not read the file system in use, Fs()).
std::optional<std::string> EntryFileName(FileSystem& fs, const std::string& folder, std::string_view name);

}  // namespace tarnel
