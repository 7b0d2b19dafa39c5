// The INI reader and writer behind the settings file and the creation run's settings.
//
// The whole file is held in memory as its lines. Lines that are not understood (comments,
// blank lines, text without "="), unknown sections and unknown keys are kept as they are and
// where they are, so a rewrite changes only the values that were written. Section and key names
// compare without regard to ASCII letter case. When several sections (or keys in one section)
// share a name, the first one is read and written.
//
// The file is text in the code page, as every earlier build wrote it; values are converted at this
// edge (core/text_file_form.h): a value whose characters all have a form in the code page is
// written in it, any other as UTF-8 after a UTF-8 byte-order mark. A build that knew only the code
// page reads such a value as text that names no file it can find (a path; "DefaultFileName" it
// would take as a name of odd characters) and keeps it as it is; every other value it reads as
// before.
//
// Cost: loading and saving are linear in the file's size; a read or write is one hash look-up
// plus the length of the value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace tarnel {

// Reads an integer the way the settings file writes and accepts it: decimal with an optional
// leading "-" (or "+"), or hexadecimal after "$" or "0x" (a sign may come before the prefix).
// Hexadecimal takes up to 32 bits and keeps the bit pattern ("$FFFFFFFF" is -1); decimal must
// fit a signed 32-bit value. Nothing else is allowed: no blanks, no trailing text.
std::optional<int32_t> ParseIntegerText(std::string_view text);

class IniFile {
public:
    // Values longer than this are cut to it when read.
    static constexpr size_t kMaxValueLength = 2047;
    // Settings files larger than this (4 MiB) are not read: a few kilobytes is what the program
    // writes, and a huge file would cost seconds and gigabytes to parse.
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Replaces the contents with the file at `path`. A file that does not exist gives an empty
    // IniFile and true. A file that exists but cannot be read, or is larger than kMaxFileSize,
    // gives an empty IniFile, false and the platform's error (or words saying it is too large).
    bool Load(const std::string& path, IoError* error = nullptr);

    // Replaces the contents with `text` (lines ending in CR LF or LF). Text that begins with a
    // byte-order mark (UTF-8, as Notepad saves it, or UTF-16) is read as that Unicode text, and
    // its lines are held as a file without the mark holds them (each value in the code page, or
    // after its own UTF-8 mark when it needs one), so it is written back in the usual form.
    void Parse(std::string_view text);

    // The whole text as Save writes it: every line ends in CR LF.
    std::string Text() const;

    // Writes Text() to a temporary file it creates new (path + ".tmp", or the next free name of
    // that series) and renames that over `path`, so the file on disk is always
    // either the old or the new one. On failure the temporary file is removed, the target is
    // untouched and the error is returned.
    bool Save(const std::string& path, IoError* error = nullptr) const;

    bool HasKey(std::string_view section, std::string_view key) const;

    // The value without blanks around it and without one pair of enclosing quotes, cut to
    // kMaxValueLength; `defaultValue` when the key is missing (an empty value is a value).
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The value read as ParseIntegerText does; `defaultValue` when missing or not an integer.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // An integer value: non-zero is true; `defaultValue` when missing or not an integer.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Sets a value: an existing key keeps its place and its name as spelled in the file; a new
    // key goes after the last non-blank line of its section; a new section goes at the end.
    // A value cannot span lines: CR and LF in it are written as blanks.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    struct Section;
    struct Line;

    void ParseLines(std::string_view text);
    // The lines of a marked file, read as engine text, in the form of an unmarked one.
    void BringIntoFileForm();
    const Line* FindLine(std::string_view section, std::string_view key) const;
    Section* FindSection(std::string_view section);
    const Section* FindSectionConst(std::string_view section) const;

    // The lines before the first section header, then the sections in file order.
    std::vector<std::unique_ptr<Section>> sections_;
    // Lower-cased section name -> index in sections_ of the first section with that name.
    std::unordered_map<std::string, size_t> sectionIndex_;
};

}  // namespace tarnel
