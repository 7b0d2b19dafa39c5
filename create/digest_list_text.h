// The text of a digest list as coreutils' md5sum, sha1sum and sha2 tools write it and read it
// back with "-c": one line per file, the digits in lower case, two blanks and the name, LF at the
// end. A name holding a backslash, line feed or carriage return is escaped ("\\", "\n", "\r") and
// its line then begins with a backslash. No head, no comments: every line is an entry.
#pragma once

#include <string>

#include "platform/digest.h"

namespace tarnel {

// The line of a file, without its line end.
std::string DigestListLine(const std::string& name, const std::string& hexDigits);

// `name` with the list's extension (".sha256") appended, unless it ends in it already (any
// case); a name ending in ".sfv" (the name made after the files) loses that first.
std::string WithListExtension(const std::string& name, DigestKind kind);

// The digest kind a "ListType" value or a --type word names: "md5", "sha1", "sha224", "sha256",
// "sha384", "sha512" in any case; empty for "sfv" and for any other word (`known` tells them
// apart).
std::optional<DigestKind> ListTypeKind(const std::string& word, bool* known = nullptr);

}  // namespace tarnel
