// Build tool: turns the plain texts of tools/stored_texts.txt into the program's stored forms.
//
//   encipher_texts --input TEXTS --stored-header OUT --plain-header OUT
//                  [--set NAME=VALUE]...
//
// TEXTS holds one record per text: an identifier, a signed 32-bit key and the text in double
// quotes (UTF-8; escapes \\ \" \r \n \t). Further quoted pieces on the same line, or on following
// lines that start with blanks and a quote, are appended. "@NAME@" is replaced by the value given
// with --set NAME=VALUE. The texts stay UTF-8, the engine's text on both builds.
//
// The stored header holds, per identifier, a constant k<Identifier> with the Base64 stored form
// and the key, and is what the program compiles. The plain header holds the plain texts (in the
// same form) for the tests only. Every stored form is deciphered again and compared before
// anything is written.

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/decipher.h"

namespace {

struct Record {
    std::string identifier;
    int32_t key = 0;
    std::string text;
    int line = 0;
};

struct Options {
    std::string input;
    std::string storedHeader;
    std::string plainHeader;
    std::map<std::string, std::string> values;
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

// Reads the quoted pieces from `pos` to the end of the line and appends them to `text`.
void ReadQuotedPieces(std::string_view line, size_t pos, std::string& text, const std::string& where) {
    bool any = false;
    for (SkipBlanks(line, pos); pos < line.size(); SkipBlanks(line, pos)) {
        if (line[pos] != '"') Fail(where + "expected a quoted text");
        ++pos;
        bool closed = false;
        while (pos < line.size()) {
            const char c = line[pos++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (pos == line.size()) break;
            switch (line[pos++]) {
                case '\\':
                    text.push_back('\\');
                    break;
                case '"':
                    text.push_back('"');
                    break;
                case 'r':
                    text.push_back('\r');
                    break;
                case 'n':
                    text.push_back('\n');
                    break;
                case 't':
                    text.push_back('\t');
                    break;
                default:
                    Fail(where + "unknown escape");
            }
        }
        if (!closed) Fail(where + "unterminated text");
        any = true;
    }
    if (!any) Fail(where + "expected a quoted text");
}

std::vector<Record> ReadRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    std::vector<Record> records;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = Where(path, number);
        size_t pos = 0;
        SkipBlanks(line, pos);
        if (pos == line.size() || line[pos] == '#') continue;
        if (line[pos] == '"') {
            if (pos == 0 || records.empty()) Fail(where + "a continuation needs a record before it");
            ReadQuotedPieces(line, pos, records.back().text, where);
            continue;
        }
        Record record;
        record.line = number;
        if (pos != 0 || !IsIdentifierStart(line[pos])) Fail(where + "expected an identifier");
        while (pos < line.size() && IsIdentifierChar(line[pos])) record.identifier.push_back(line[pos++]);
        SkipBlanks(line, pos);
        const char* keyEnd = line.data() + line.size();
        const auto parsed = std::from_chars(line.data() + pos, keyEnd, record.key);
        if (parsed.ec != std::errc() || (parsed.ptr != keyEnd && !IsBlank(*parsed.ptr))) {
            Fail(where + "expected a signed 32-bit key");
        }
        pos = static_cast<size_t>(parsed.ptr - line.data());
        ReadQuotedPieces(line, pos, record.text, where);
        records.push_back(std::move(record));
    }
    return records;
}

// Replaces every "@NAME@" (NAME of capital letters and "_") with its value; other "@" stay.
std::string Substitute(const std::string& text, const Options& options, const std::string& where) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = text.find('@', pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        const size_t close = text.find('@', at + 1);
        const std::string name = close == std::string::npos ? "" : text.substr(at + 1, close - at - 1);
        const bool placeholder =
            !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
        if (!placeholder) {
            out.push_back('@');
            pos = at + 1;
            continue;
        }
        const auto value = options.values.find(name);
        if (value == options.values.end()) Fail(where + "no value given for @" + name + "@");
        out += value->second;
        pos = close + 1;
    }
    out.append(text, pos);
    return out;
}

// A C++ string literal of the bytes: printable ASCII as it is, everything else as three-digit
// octal escapes (which cannot swallow a following digit).
std::string Literal(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
            out.push_back(c);
        } else {
            out.push_back('\\');
            out.push_back(static_cast<char>('0' + (byte >> 6)));
            out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
            out.push_back(static_cast<char>('0' + (byte & 7)));
        }
    }
    out.push_back('"');
    return out;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) Fail("cannot write " + path);
}

constexpr char kHeading[] =
    "// Generated by tools/encipher_texts from tools/stored_texts.txt at build time; do not edit.\n"
    "#pragma once\n\n"
    "#include <cstdint>\n"
    "#include <string_view>\n\n";

Options ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Fail(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "--input") {
            options.input = next();
        } else if (argument == "--stored-header") {
            options.storedHeader = next();
        } else if (argument == "--plain-header") {
            options.plainHeader = next();
        } else if (argument == "--set") {
            const std::string pair = next();
            const size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) Fail("--set needs NAME=VALUE");
            options.values[pair.substr(0, equals)] = pair.substr(equals + 1);
        } else {
            Fail("unknown argument " + argument);
        }
    }
    if (options.input.empty() || options.storedHeader.empty() || options.plainHeader.empty()) {
        Fail(
            "usage: encipher_texts --input TEXTS --stored-header OUT --plain-header OUT "
            "[--set NAME=VALUE]...");
    }
    return options;
}

void Run(const Options& options) {
    std::vector<Record> records = ReadRecords(options.input);
    std::set<std::string> identifiers;
    std::set<int32_t> keys;
    std::ostringstream stored;
    std::ostringstream plain;
    stored << kHeading << "namespace tarnel::stored_texts {\n\n"
           << "struct StoredText {\n    std::string_view stored;\n    int32_t key;\n};\n\n";
    plain << kHeading << "namespace tarnel::stored_texts::plain {\n\n";
    for (Record& record : records) {
        const std::string where = Where(options.input, record.line);
        if (!identifiers.insert(record.identifier).second) Fail(where + "identifier used twice");
        if (!keys.insert(record.key).second) Fail(where + "key used twice");
        std::string text = Substitute(record.text, options, where);
        if (text.find('\0') != std::string::npos) Fail(where + "text holds a zero byte");
        const std::string form = tarnel::EncipherText(text, record.key);
        if (tarnel::DecipherText(form, record.key) != text) Fail(where + "stored form does not decipher");
        stored << "inline constexpr StoredText k" << record.identifier << "{" << Literal(form) << ", "
               << record.key << "};\n";
        plain << "inline constexpr std::string_view k" << record.identifier << " = " << Literal(text)
              << ";\n";
    }
    stored << "\n}  // namespace tarnel::stored_texts\n";
    plain << "\n}  // namespace tarnel::stored_texts::plain\n";
    WriteFile(options.storedHeader, stored.str());
    WriteFile(options.plainHeader, plain.str());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Run(ParseArguments(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "encipher_texts: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
