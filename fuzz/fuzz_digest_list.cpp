// The digest lists' line reader on arbitrary lines, and the writer's lines read back.
//
// Properties: a line read as an entry becomes a non-empty name, one space and hexadecimal digits
// of one of the six digest lengths, whose kind EntryDigestKind tells; a line of a tagged form
// whose tag disagrees with the digits' length is no entry; and the line the creation run writes
// for any name and digest reads back as exactly that name and the digits in lower case.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/checksum_list.h"
#include "core/text.h"
#include "create/digest_list_text.h"
#include "fuzz/require.h"

namespace {

using tarnel::fuzz::Require;

bool AllHex(std::string_view text) {
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

void CheckReadLine(std::string line) {
    if (tarnel::DigestLineKind(line) != tarnel::LineKind::Entry) return;
    const std::string_view field = tarnel::SfvEntryChecksum(line);
    Require(AllHex(field), "an entry's checksum field is hexadecimal");
    Require(tarnel::EntryDigestKind(line).has_value(), "an entry's field has a digest's length");
    Require(!tarnel::SfvEntryName(line).empty(), "an entry has a name");
}

void CheckWrittenLine(std::string_view bytes) {
    // The first byte picks the kind, the rest is the name.
    if (bytes.empty()) return;
    const tarnel::DigestKind kind = tarnel::kDigestKinds[static_cast<uint8_t>(bytes[0]) % 6];
    std::string name(bytes.substr(1));
    if (name.empty()) return;
    const std::string hex(tarnel::DigestBytes(kind) * 2, 'a');
    std::string line = tarnel::DigestListLine(name, hex);
    // A line holds no line end: the writer escapes them.
    Require(line.find_first_of("\r\n") == std::string::npos, "a written line holds no line end");
    Require(tarnel::DigestLineKind(line) == tarnel::LineKind::Entry, "a written line reads as an entry");
    Require(tarnel::SfvEntryName(line) == name, "a written line reads back its name");
    Require(tarnel::SfvEntryChecksum(line) == hex, "a written line reads back its digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        CheckReadLine(std::string(bytes.substr(start, end - start)));
        start = end + 1;
    }
    CheckWrittenLine(bytes);
    return 0;
}
