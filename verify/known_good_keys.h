// The keys of the known-good record: what the record vouches for, one listed file at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"

namespace tarnel {

// The key of a listed file found good: its last-write time and size as the directory lookup
// reports them, the checksum its entry line expects, and its name as the line writes it:
// "<$" 16 digits of the time (high half first) "$" 16 digits of the size "$" the 8 digits of the
// checksum "$>" name, upper-case hexadecimal. A file is known good for a line only when the key
// built from its directory entry and that line is in the record, so a changed time or size, or a
// line that expects another checksum, makes it be read.
std::string KnownGoodKey(const DirEntry& entry, std::string_view checksumField, std::string_view name);

// The loaded key list with an index in the form the file system compares names (without regard
// to case on Windows, exactly on POSIX), so lookups stay constant-time for large sets. Keeps
// insertion order for saving.
class KnownGoodKeys {
public:
    // Splits the key lines of a record at CR, LF or CR LF.
    void LoadText(const std::string& text);
    bool Contains(const std::string& key) const;
    // Adds the key unless an equal one is there. A key that cannot be stored as one line of the
    // record (it holds a CR, LF or NUL byte) is left out: its file is read on the next check.
    void Add(const std::string& key);
    const std::vector<std::string>& Keys() const { return keys_; }

private:
    std::vector<std::string> keys_;
    std::unordered_set<std::string> index_;  // the keys in comparison form
};

}  // namespace tarnel
