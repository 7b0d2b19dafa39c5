// The texts of the two boxes of the menu "关于": the English no-warranty disclaimer and the
// about text, with their titles, and the layout of the text window that shows either.
#pragma once

#include <string>

namespace tarnel {

extern const char* const kDisclaimerTitle;  // "免责声明.."
extern const char* const kAboutTitle;       // "关于这个小程序.."

// The disclaimer: 25 lines in capital letters joined by CR LF (none after the last), a paragraph
// of 12 lines, an empty line, a paragraph of 12 lines; 1228 characters.
std::string DisclaimerText();

// The about text: its ten stored pieces, deciphered on each call and joined by CR LF, with an
// empty line after the first, the second and the ninth piece and two after the eighth.
std::string AboutBoxText();

// Where the text window puts its parts, in pixels. The window's size is its outer size, frame
// included; the label and the button are placed in its client area.
struct TextWindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
struct TextWindowLayout {
    int windowWidth = 0;
    int windowHeight = 0;
    TextWindowRect label;
    TextWindowRect button;
};

constexpr int kTextLabelLeft = 5;
constexpr int kTextLabelTop = 10;

// The layout for a label that the text takes `labelWidth` x `labelHeight` pixels: the window is
// the label plus 15 wide and plus 70 high; the "OK" button, 50 x 20, sits at half the window's
// width (integer part) minus 25 and 53 pixels above the window's lower edge.
TextWindowLayout LayOutTextWindow(int labelWidth, int labelHeight);

}  // namespace tarnel
