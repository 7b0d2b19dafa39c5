// The keyed scramble of the program's stored texts.
//
// A stored text is the Base64 form of bytes that eleven chained passes over a key stream turn
// into the plain text. The key stream comes from a 32-bit linear congruential generator seeded
// with key + length; every call has a generator of its own, so calls on different threads and in
// any order give the same results. Cost: linear in the length (eleven passes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The plain text of `stored` (bytes in the program's code page); nullopt when `stored` is not a
// Base64 text of a valid length (the failure kBase64FormatError of app/base64.h).
std::optional<std::string> DecipherText(std::string_view stored, int32_t key);

// The stored form of `plain`: DecipherText(EncipherText(plain, key), key) == plain.
std::string EncipherText(std::string_view plain, int32_t key);

// The step between two passes: the last 2 * (L / 3) + 1 bytes move to the front, the others
// follow in their order (L = 2 swaps the bytes; L = 4 turns 1 2 3 4 into 2 3 4 1).
std::string MoveTailToFront(std::string_view bytes);

}  // namespace tarnel
