// A verifier ready to run against real files: a folder for the set (the SFV file is
// "set.sfv" in it), a program folder for the known-good store, a recording host, the run state
// and the live options, with helpers that write listed files and build the expected rows.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/crc32/crc32.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "test_support/temp_dir.h"
#include "verify/known_good.h"
#include "verify/known_good_keys.h"
#include "verify/recording_host.h"
#include "verify/verifier.h"

namespace tarnel::test {

// Row colours unlike the defaults, so a row that takes a default instead of the context's shows.
constexpr uint32_t kGoodColour = 0x0011AA11;
constexpr uint32_t kBadColour = 0x002222BB;
constexpr uint32_t kMissingColour = 0x00333333;

inline std::string ChecksumOf(const std::string& bytes) { return Hex8(Crc32Of(bytes.data(), bytes.size())); }

// The entry line that lists `name` with the checksum of `bytes`.
inline std::string EntryLine(const std::string& name, const std::string& bytes) {
    return name + " " + ChecksumOf(bytes);
}

// The same checksum with its last digit changed.
inline std::string WrongChecksumOf(const std::string& bytes) {
    std::string field = ChecksumOf(bytes);
    field.back() = field.back() == '0' ? '1' : '0';
    return field;
}

// Names in a folder, without "." and "..", sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<DirEntry> entries;
    Fs().ListFolder(folder, &entries);
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) {
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;
using FileRows = std::vector<FileRow>;
using SfvRows = std::vector<SfvRow>;

struct CheckBench {
    CheckBench() : ctx(run, host, options) {
        ctx.runOptions.programFolder = program.path();
        ctx.runOptions.colors.good = kGoodColour;
        ctx.runOptions.colors.bad = kBadColour;
        ctx.runOptions.colors.missing = kMissingColour;
    }

    // Writes a listed file into the set folder and returns its entry line.
    std::string GoodEntry(const std::string& name, const std::string& bytes) const {
        dir.Write(name, bytes);
        return EntryLine(name, bytes);
    }
    // Writes a listed file whose entry line lists another checksum.
    std::string BadEntry(const std::string& name, const std::string& bytes) const {
        dir.Write(name, bytes);
        return name + " " + WrongChecksumOf(bytes);
    }
    static std::string MissingEntry(const std::string& name) { return name + " 1A2B3C4D"; }

    void WriteSfv(const std::vector<std::string>& lines) const {
        std::string text = "; made by the test\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        dir.Write("set.sfv", text);
    }
    std::string SfvPath() const { return dir / "set.sfv"; }
    void Check(EntryChoice choice = EntryChoice::All) { VerifySfvFile({choice, SfvPath()}, ctx); }

    FileRow Row(const std::string& name, const std::string& status, const std::string& size, uint32_t colour,
                const std::string& error = "") const {
        return {name, dir.path(), status, size, colour, error};
    }
    static FileRow Separator() { return {"", "", "", "", kGoodColour}; }
    SfvRow Counts(int total, int good, int bad, int missing) const {
        return {SfvPath(), std::to_string(total), std::to_string(good), std::to_string(bad),
                std::to_string(missing)};
    }

    std::string StoreFolder() const { return program / "Progress\\"; }
    std::string RecordPath() const { return StoreFolder() + KnownGoodFileName(SfvPath()); }
    // The key of a file of the set as it stands, for the checksum its line expects.
    std::string KeyOf(const std::string& name, const std::string& checksum) const {
        return KnownGoodKey(*Fs().FindEntry(dir / name), checksum, name);
    }
    // The text of this set's record holding `keys`: its owner line, then the keys.
    std::string RecordText(const std::vector<std::string>& keys) const {
        std::string text = "SFV:" + SfvPath() + "\r\n";
        for (const std::string& key : keys) text += key + "\r\n";
        return text;
    }
    void WriteRecord(const std::vector<std::string>& keys) const {
        program.Write("Progress\\" + KnownGoodFileName(SfvPath()), RecordText(keys));
    }

    TempDir dir;
    TempDir program;
    RecordingHost host;
    RunState run;
    LiveOptions options;
    VerifyContext ctx;
};

}  // namespace tarnel::test
