// Checksum lists beside SFV files: the lists coreutils' md5sum, sha1sum and sha2 tools write and
// read, in their two forms, and how a list's form and algorithm are told.
//
//   plain form   "HEX  name" or "HEX *name" (the binary marker), and "HEX name" as they read it;
//   tagged form  "SHA256 (name) = HEX", as "--tag" writes it.
//
// A line that starts with a backslash holds an escaped name: "\\" is a backslash, "\n" a line
// feed, "\r" a carriage return. Leading blanks are skipped, '#' starts a comment. The algorithm of
// each line is told by its tag or, untagged, by the number of its digits (32 MD5, 40 SHA-1,
// 56 SHA-224, 64 SHA-256, 96 SHA-384, 128 SHA-512), so a list that mixes them checks each line
// by its own. The reader holds each entry as the engine holds an SFV entry: the name, one space
// and the digits (core/sfv.h), so every later step (names, sizes, the picker, the known-good key)
// takes it as it takes an SFV entry; the checksum's kind is the length of its digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "core/sfv.h"
#include "platform/digest.h"

namespace tarnel {

enum class ListForm { Sfv, Digests };

// What a list's file name says of it: ".md5", ".sha1", ".sha224", ".sha256", ".sha384",
// ".sha512" (also with "sum" or "sums" after them) and "MD5SUMS", "SHA256SUMS", ... (also with
// ".txt" after them), in any letter case, are digest lists of that kind; every other name is an
// SFV file's.
struct ListName {
    ListForm form = ListForm::Sfv;
    std::optional<DigestKind> kind;  // the digest kind the name says
};
ListName ListNameOf(std::string_view fileName);

// The extension of a digest list of the kind as the creation run names it (".sha256").
std::string DigestListExtension(DigestKind kind);

// One line of a digest list (CRs already dropped): an entry turned into the engine's line form,
// a comment, or no entry.
LineKind DigestLineKind(std::string& line);

// The checksum kind of an entry line: empty for CRC-32 (eight digits), else the digest's kind.
std::optional<DigestKind> EntryDigestKind(std::string_view entryLine);

// What reading a list found besides its entries.
struct ListReading {
    ListForm form = ListForm::Sfv;
    size_t notEntries = 0;  // non-empty lines that were no entry and no comment
};

// Reads a list of either form: a digest list by its name, a ".sfv" file as an SFV file, and a
// file named neither way (a "CHECKSUMS" file) line by line as either, a digest line first.
// Entries and sizes as ReadSfvFile gives them (sizes as `sizing` says).
// `opened` as ReadListFile takes it.
SfvReadResult ReadChecksumList(const std::string& listPath, EntryList& entries, RunState& run,
                               ListReading* reading = nullptr, std::string* errorText = nullptr,
                               std::unique_ptr<OpenFile> opened = nullptr, Sizing sizing = Sizing::WhileRead);

// The name as coreutils writes it in a plain-form line: in a name holding a backslash, line feed
// or carriage return (NeedsEscape) these are escaped, and the line then starts with a backslash.
std::string EscapedListName(std::string_view name);
bool NeedsEscape(std::string_view name);

}  // namespace tarnel
