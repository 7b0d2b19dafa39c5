/*
 * Turns colour text from the settings into a 32-bit value and back. Reading tries the name table
 * first and then the integer syntax of settings/ini_file; writing produces only the number, so a
 * colour read by name is stored as an integer.
 */
#include "settings/color_names.h"

#include <array>

#include "core/text.h"
#include "settings/ini_file.h"

namespace tarnel {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t value;
};

// The high bit sets a system colour index apart from a plain 0x00BBGGRR value.
constexpr uint32_t kSystemColor = 0x80000000u;

// The size must equal the number of rows: with fewer rows, the remaining entries would have an
// empty name and the value 0.
constexpr std::array<NamedColor, 41> kNamedColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    // The system colours, by their COLOR_ index.
    {"clScrollBar", kSystemColor + 0},
    {"clBackground", kSystemColor + 1},
    {"clActiveCaption", kSystemColor + 2},
    {"clInactiveCaption", kSystemColor + 3},
    {"clMenu", kSystemColor + 4},
    {"clWindow", kSystemColor + 5},
    {"clWindowFrame", kSystemColor + 6},
    {"clMenuText", kSystemColor + 7},
    {"clWindowText", kSystemColor + 8},
    {"clCaptionText", kSystemColor + 9},
    {"clActiveBorder", kSystemColor + 10},
    {"clInactiveBorder", kSystemColor + 11},
    {"clAppWorkSpace", kSystemColor + 12},
    {"clHighlight", kSystemColor + 13},
    {"clHighlightText", kSystemColor + 14},
    {"clBtnFace", kSystemColor + 15},
    {"clBtnShadow", kSystemColor + 16},
    {"clGrayText", kSystemColor + 17},
    {"clBtnText", kSystemColor + 18},
    {"clInactiveCaptionText", kSystemColor + 19},
    {"clBtnHighlight", kSystemColor + 20},
    {"cl3DDkShadow", kSystemColor + 21},
    {"cl3DLight", kSystemColor + 22},
    {"clInfoText", kSystemColor + 23},
    {"clInfoBk", kSystemColor + 24},
}};

}  // namespace

std::optional<uint32_t> StringToColor(std::string_view text) {
    for (const NamedColor& color : kNamedColors) {
        if (SameTextIgnoreCase(text, color.name)) return color.value;
    }
    const std::optional<int32_t> number = ParseIntegerText(text);
    if (!number) return std::nullopt;
    // The cast keeps the bit pattern: "-2147483643" becomes 0x80000005, the value of clWindow.
    return static_cast<uint32_t>(*number);
}

// The signed form matters for system colours: printed unsigned, they would exceed the decimal
// range ParseIntegerText accepts.
std::string ColorToString(uint32_t color) { return std::to_string(static_cast<int32_t>(color)); }

}  // namespace tarnel
