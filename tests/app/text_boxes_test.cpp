// The disclaimer's form, the about text's line pattern and the text window's layout.
#include "app/text_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

// Cuts at CR LF pairs alone, so a lone CR or LF stays inside its line, where the tests can still
// find it. The rest after the last pair is added too: n pairs give n + 1 lines, and an empty text
// gives one empty line.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
        lines.push_back(text.substr(start, at - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(DisclaimerText, TwoParagraphsOfTwelveCapitalLines) {
    const std::string text = DisclaimerText();
    // The size includes the 24 line ends of two bytes each between the 25 lines.
    EXPECT_EQ(1228u, text.size());
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(25u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(i == 12, lines[i].empty()) << "line " << i + 1;
        EXPECT_LE(lines[i].size(), 58u) << "line " << i + 1;
        EXPECT_EQ(std::string::npos, lines[i].find('\n')) << "line " << i + 1;
        EXPECT_EQ(std::string::npos, lines[i].find('\r')) << "line " << i + 1;
        for (char c : lines[i]) {
            // Printable ASCII without small letters. Bytes from 0x80 up fail whether char is
            // signed or not: they are either negative or above 0x7F.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F && !(c >= 'a' && c <= 'z')) << "line " << i + 1 << ": " << c;
        }
    }
}

TEST(AboutBoxText, TenPiecesWithEmptyLinesAfterTheFirstSecondEighthAndNinth) {
    const std::vector<std::string> lines = SplitCrLf(AboutBoxText());
    // P1, "", P2, "", P3, P4, P5, P6, P7, P8, "", "", P9, "", P10
    ASSERT_EQ(15u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // The comparison works both ways, so the ten pieces must also not be empty.
        const bool empty = i == 1 || i == 3 || i == 10 || i == 11 || i == 13;
        EXPECT_EQ(empty, lines[i].empty()) << "line " << i + 1 << ": " << lines[i];
    }
}

TEST(LayOutTextWindow, SizesTheWindowFromTheLabelAndPlacesTheButton) {
    struct Case {
        int labelWidth, labelHeight;
        int windowWidth, windowHeight, buttonLeft, buttonTop;
    };
    // For the first row 400 + 15 = 415, whose half, 207, less half the button's 50 gives 182; 325
    // + 70 = 395 and 325 + 17 = 342. An empty label gives 7 - 25 = -18: the left edge is not held
    // at zero.
    const Case cases[] = {
        {400, 325, 415, 395, 182, 342},  // odd window width: the integer part of its half
        {401, 300, 416, 370, 183, 317},
        {0, 0, 15, 70, -18, 17},
    };
    for (const Case& c : cases) {
        const TextWindowLayout layout = LayOutTextWindow(c.labelWidth, c.labelHeight);
        EXPECT_EQ(c.windowWidth, layout.windowWidth) << c.labelWidth;
        EXPECT_EQ(c.windowHeight, layout.windowHeight) << c.labelWidth;
        EXPECT_EQ(c.buttonLeft, layout.button.left) << c.labelWidth;
        EXPECT_EQ(c.buttonTop, layout.button.top) << c.labelWidth;
        EXPECT_EQ(50, layout.button.width);
        EXPECT_EQ(20, layout.button.height);
        EXPECT_EQ(5, layout.label.left);
        EXPECT_EQ(10, layout.label.top);
        EXPECT_EQ(c.labelWidth, layout.label.width);
        EXPECT_EQ(c.labelHeight, layout.label.height);
    }
}

}  // namespace
}  // namespace tarnel
