// The Base64 form of the program's stored texts.
//
// The decoder is deliberately lenient: it rejects only a length that is not a multiple of four,
// and every character outside "A-Za-z0-9+" (so "/" too, and a misplaced "=") counts as 63.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The message a caller shows when Base64Decode refuses a text.
inline constexpr std::string_view kBase64FormatError = "Base64: Incorrect string format";

// The bytes of `text`; nullopt (the failure kBase64FormatError) when its length is not a multiple
// of four. An empty text gives no bytes. The last group of four gives one byte when its third
// character is "=", two when only its fourth is, three otherwise.
std::optional<std::string> Base64Decode(std::string_view text);

// Standard Base64 with "=" padding; Base64Decode gives the bytes back.
std::string Base64Encode(std::string_view bytes);

}  // namespace tarnel
