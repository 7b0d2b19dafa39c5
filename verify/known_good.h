// The known-good record store: per SFV file, one text file in the folder "Progress" beside the
// executable that vouches for the listed files already found good.
//
// A record is made for one SFV file, named by its full path: its first line is the owner line
// "SFV:" and that path (with '%', CR, LF and NUL written as "%25", "%0D", "%0A" and "%00"), a form
// no key line takes; the key lines follow (known_good_keys.h), each ending in CR LF. A record
// whose owner line names another path, or that has none (the older form, which held keys only),
// is no record for this SFV file: every file is read and the record written anew.
//
// The record's name is the folder name, "_" and the SFV file's name in lower case. When a record
// of that name belongs to another SFV file (a copy of the set, say, in a folder of the same name
// elsewhere), this one's record takes the name followed by "~" and eight hexadecimal digits of
// the CRC-32 of its full path, so both sets keep working records. A name too long for the file
// system is cut short and takes that checksum in place of its end. Records are written whole to
// a temporary file and renamed over the old one, in the form of the program's text files
// (core/text_file_form.h): in the code page when every character has a form there, so a build
// that held its text in the code page reads it, else as UTF-8 after a byte-order mark.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "verify/check_host.h"

namespace tarnel {

// 'C:\Downloads\Movie\CD1.SFV' gives 'movie_cd1.sfv'. A name that would not fit the file system
// (NameFitsFileSystem, with room for the second name's and a temporary file's endings) is cut
// short, never inside a UTF-8 sequence, and ends in KnownGoodPathChecksum instead: a folder and an
// SFV file of 250 bytes each give the name's first 229 bytes, "~" and eight digits (on POSIX).
std::string KnownGoodFileName(const std::string& sfvPath);
// The name of the record when a record of KnownGoodFileName belongs to another SFV file:
// 'movie_cd1.sfv~' and eight lower-case hexadecimal digits.
std::string SecondKnownGoodFileName(const std::string& sfvPath);
// "~" and the CRC-32 of the SFV file's full path (as the file system compares paths, in the code
// page where it fits) in eight lower-case hexadecimal digits.
std::string KnownGoodPathChecksum(const std::string& sfvPath);

class KnownGoodStore {
public:
    // `programFolder` ends in a backslash.
    KnownGoodStore(std::string programFolder, CheckHost& host);

    std::string StoreFolder() const { return programFolder_ + "Progress\\"; }
    std::string RecordPath(const std::string& sfvPath) const;
    std::string SecondRecordPath(const std::string& sfvPath) const;

    // The key lines of the record made for this SFV file (empty when there is none); the reading
    // error row when a record cannot be opened or read, with what was read so far.
    std::string LoadKnownGood(const std::string& sfvPath);
    // Writes the record of this SFV file, its owner line and the keys, replacing its earlier
    // record, never another SFV file's; the writing error row on failure.
    void SaveKnownGood(const std::string& sfvPath, const std::vector<std::string>& keys);
    // Removes the record of this SFV file, and a record of the older form under its name. After
    // a LoadKnownGood of this store that found no file under either name (and no save since) it
    // does nothing: a record another run wrote since vouches only for files it found good, as a
    // record written just after this call would.
    void DeleteKnownGood(const std::string& sfvPath);

private:
    enum class Owner { NoRecord, ThisSfv, OtherSfv, Unknown };

    Owner OwnerOf(const std::string& recordPath, const std::string& sfvPath) const;
    std::string SavePath(const std::string& sfvPath) const;
    void ErrorRow(const char* verb, const char* what, const std::string& systemText);

    std::string programFolder_;
    CheckHost& host_;
    std::optional<std::string> loadedNoneFor_;  // LoadKnownGood found no file under either name
};

}  // namespace tarnel
