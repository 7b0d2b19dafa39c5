// The known-good record store: per SFV file, one text file in the folder "Progress" beside the
// executable listing the keys (time key + entry name) of the files already found good.
// Records are written whole to a temporary file and renamed over the old one.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "verify/check_host.h"

namespace tarnel {

// 'C:\Downloads\Movie\CD1.SFV' gives 'movie_cd1.sfv'.
std::string KnownGoodFileName(const std::string& sfvPath);

class KnownGoodStore {
public:
    // `programFolder` ends in a backslash.
    KnownGoodStore(std::string programFolder, CheckHost& host);

    std::string StoreFolder() const { return programFolder_ + "Progress\\"; }
    std::string RecordPath(const std::string& sfvPath) const;

    // The record's text (empty when there is none); the reading error row when it cannot be
    // opened or read, with what was read so far.
    std::string LoadKnownGood(const std::string& sfvPath);
    // Writes the keys, each followed by CR LF, replacing the old record; the writing error row
    // on failure.
    void SaveKnownGood(const std::string& sfvPath, const std::vector<std::string>& keys);
    void DeleteKnownGood(const std::string& sfvPath);

private:
    void ErrorRow(const char* verb, const char* what, const std::string& systemText);

    std::string programFolder_;
    CheckHost& host_;
};

// The loaded key list with a case-insensitive index, so lookups stay constant-time for large
// sets. Keeps insertion order for saving.
class KnownGoodKeys {
public:
    // Splits a record text at CR, LF or CR LF.
    void LoadText(const std::string& text);
    bool Contains(const std::string& key) const;
    // Adds the key unless an equal one (ignoring case) is there.
    void Add(const std::string& key);
    const std::vector<std::string>& Keys() const { return keys_; }

private:
    std::vector<std::string> keys_;
    std::unordered_set<std::string> index_;  // the keys, case-folded
};

}  // namespace tarnel
