// The Base64 decoder and the stored-text cipher on arbitrary bytes.
//
// Input: four bytes of key, then the text.
//
// Properties: Base64Decode refuses exactly the texts whose length is not a multiple of four and
// otherwise gives three bytes per group, fewer in the last one by its "=" marks; decoding an
// encoded text gives its bytes back; deciphering an enciphered text gives it back; and as the
// cipher is a one-to-one map of byte strings of one length, deciphering any decodable text and
// enciphering the result gives the text's canonical Base64 form back.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "app/base64.h"
#include "app/decipher.h"

namespace {

using tarnel::fuzz::Require;

size_t DecodedSize(std::string_view text) {
    if (text.empty()) return 0;
    size_t size = text.size() / 4 * 3;
    if (text[text.size() - 2] == '=') return size - 2;
    if (text[text.size() - 1] == '=') return size - 1;
    return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t key;
    std::memcpy(&key, data, sizeof key);
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    const std::optional<std::string> decoded = tarnel::Base64Decode(text);
    Require(decoded.has_value() == (text.size() % 4 == 0), "only a length that is no multiple of four fails");
    if (decoded) Require(decoded->size() == DecodedSize(text), "three bytes a group, less the marks");

    Require(tarnel::Base64Decode(tarnel::Base64Encode(text)) == std::string(text), "decode undoes encode");
    const std::string stored = tarnel::EncipherText(text, key);
    Require(tarnel::DecipherText(stored, key) == std::string(text), "decipher undoes encipher");

    const std::optional<std::string> plain = tarnel::DecipherText(text, key);
    Require(plain.has_value() == decoded.has_value(), "deciphering fails as decoding does");
    if (plain) {
        Require(plain->size() == decoded->size(), "the plain text is as long as the bytes");
        Require(tarnel::EncipherText(*plain, key) == tarnel::Base64Encode(*decoded),
                "enciphering the plain text gives the canonical stored form");
    }
    return 0;
}
