// Colour values of the settings file: 32-bit 0x00BBGGRR (red in the low byte), read as a colour
// name or an integer and written as the signed decimal integer of the value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// One of the 16 basic names ("clBlack" .. "clWhite") or the 25 system colour names
// ("clScrollBar" .. "clInfoBk", 0x80000000 plus the system colour index), compared without regard
// to ASCII case; otherwise an integer as ParseIntegerText reads it. nullopt when it is neither:
// the caller reports "'%s' 不是有效整数值".
std::optional<uint32_t> StringToColor(std::string_view text);

// The value as the settings file stores it: signed 32-bit decimal ("65280", "-2147483643").
std::string ColorToString(uint32_t color);

}  // namespace tarnel
