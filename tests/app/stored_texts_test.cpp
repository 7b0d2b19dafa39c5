/*
 * Checks the program's enciphered texts against their plain forms and against the version and
 * addresses expected of the build. Texts stored whole are compared through one table, while the
 * second banner and the about box are joined from several pieces and get tests of their own.
 * Further tests cover the joining without a home site, the encoding and the keys.
 */
#include "app/stored_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/base64.h"
#include "core/unicode_text.h"
#include "stored_texts/enciphered.h"
#include "stored_texts/plain.h"

namespace tarnel {
namespace {

namespace plain = stored_texts::plain;

// Ties the function the program calls to the stored form and the expected plain text. The view
// owns nothing, so it must point at constants that live as long as the table.
struct SingleText {
    const char* name;
    std::string (*decipher)();
    stored_texts::StoredText stored;
    std::string_view plain;
};

// This table serves both the deciphering and the UTF-8 test, so a new text that is stored whole is
// covered by both once it has a row here.
const SingleText kSingleTexts[] = {
    {"MainTitleText", MainTitleText, stored_texts::kMainTitle, plain::kMainTitle},
    {"HiddenColumnText", HiddenColumnText, stored_texts::kHiddenColumn, plain::kHiddenColumn},
    {"BannerText1", BannerText1, stored_texts::kBanner1, plain::kBanner1},
    {"UpdateInfoAddress", UpdateInfoAddress, stored_texts::kUpdateInfoAddress, plain::kUpdateInfoAddress},
    {"HomeSiteAddress", HomeSiteAddress, stored_texts::kHomeSiteAddress, plain::kHomeSiteAddress},
};

TEST(StoredTexts, EachDeciphersToItsPlainText) {
    for (const SingleText& text : kSingleTexts) {
        // Guards the comparison below, which two empty texts would pass as well.
        EXPECT_FALSE(text.plain.empty()) << text.name;
        EXPECT_EQ(text.decipher(), text.plain) << text.name;
        // Stored enciphered, not merely in Base64.
        EXPECT_NE(Base64Decode(text.stored.stored), std::string(text.plain)) << text.name;
    }
}

TEST(StoredTexts, AboutTextJoinsItsTenPieces) {
    // The line breaks are part of what is tested: an empty line after the first and second piece,
    // single breaks up to the eighth, then two empty lines. The address follows the ninth piece
    // directly, so that piece has to end with its own separator. Each piece is turned into a
    // std::string first because a string_view can't be joined with +.
    const std::string expected = std::string(plain::kAbout1) + "\r\n\r\n" + std::string(plain::kAbout2) +
                                 "\r\n\r\n" + std::string(plain::kAbout3) + "\r\n" +
                                 std::string(plain::kAbout4) + "\r\n" + std::string(plain::kAbout5) + "\r\n" +
                                 std::string(plain::kAbout6) + "\r\n" + std::string(plain::kAbout7) + "\r\n" +
                                 std::string(plain::kAbout8) + "\r\n\r\n\r\n" + std::string(plain::kAbout9) +
                                 TARNEL_EXPECTED_HOME_SITE_ADDRESS + "\r\n\r\n" +
                                 std::string(plain::kAbout10);
    EXPECT_EQ(AboutText(), expected);
}

TEST(StoredTexts, BannerNamesTheHomeSite) {
    EXPECT_EQ(BannerText2(), std::string(plain::kBanner2) + ", " + TARNEL_EXPECTED_HOME_SITE_ADDRESS);
}

// A build without a home site: the banner keeps its text without the address, and the about box
// drops the home site's line with its line breaks.
TEST(StoredTexts, WithoutAHomeSiteTheAddressIsLeftOut) {
    // These functions take the site as an argument, so the case without one can be tested in a
    // build that has one.
    EXPECT_EQ(BannerTextWithSite("Tarnel SFV checker and creator", ""), "Tarnel SFV checker and creator");
    EXPECT_EQ(BannerTextWithSite("Tarnel SFV checker and creator", "http://example.org/"),
              "Tarnel SFV checker and creator, http://example.org/");
    const std::array<std::string, 10> pieces{"1", "2", "3", "4", "5", "6", "7", "8", "Home: ", "10"};
    // The three breaks after "8" stay; "Home: " goes together with the two breaks that would
    // follow the address, so "10" comes straight after them.
    EXPECT_EQ(AboutTextWithSite(pieces, ""), "1\r\n\r\n2\r\n\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n\r\n\r\n10");
    EXPECT_EQ(AboutTextWithSite(pieces, "http://example.org/"),
              "1\r\n\r\n2\r\n\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n\r\n\r\nHome: http://example.org/\r\n\r\n10");
}

TEST(StoredTexts, CarryTheBuildSettings) {
    const std::string version = TARNEL_EXPECTED_VERSION;
    // Searching for the version with its "v" leaves the wording around it free to change. The
    // whole title is printed on failure.
    EXPECT_NE(MainTitleText().find("v" + version), std::string::npos) << MainTitleText();
    EXPECT_NE(AboutText().find("v" + version), std::string::npos);
    EXPECT_EQ(UpdateInfoAddress(), TARNEL_EXPECTED_UPDATE_INFO_ADDRESS);
    EXPECT_EQ(HomeSiteAddress(), TARNEL_EXPECTED_HOME_SITE_ADDRESS);
}

TEST(StoredTexts, AreTheEnginesUtf8) {
    // The literal is UTF-8 on both builds, as the stored texts are.
    EXPECT_EQ(HiddenColumnText(), "颜色");
    // Every text as the program deciphers it, the ones that name the home site whole.
    for (const SingleText& text : kSingleTexts) EXPECT_TRUE(IsValidUtf8(text.decipher())) << text.name;
    // These two are joined from pieces and have no row in the table, so they are checked
    // separately.
    EXPECT_TRUE(IsValidUtf8(BannerText2()));
    EXPECT_TRUE(IsValidUtf8(AboutText()));
}

// A set keeps equal keys once, so two texts sharing a key would leave 15 entries against the 16 in
// the list. The list is kept by hand and names each piece of the joined texts; a new stored text
// has to be added here to be checked.
TEST(StoredTexts, EveryTextHasItsOwnKey) {
    const stored_texts::StoredText all[] = {
        stored_texts::kMainTitle,
        stored_texts::kHiddenColumn,
        stored_texts::kBanner1,
        stored_texts::kBanner2,
        stored_texts::kUpdateInfoAddress,
        stored_texts::kHomeSiteAddress,
        stored_texts::kAbout1,
        stored_texts::kAbout2,
        stored_texts::kAbout3,
        stored_texts::kAbout4,
        stored_texts::kAbout5,
        stored_texts::kAbout6,
        stored_texts::kAbout7,
        stored_texts::kAbout8,
        stored_texts::kAbout9,
        stored_texts::kAbout10,
    };
    std::set<int32_t> keys;
    for (const auto& text : all) keys.insert(text.key);
    EXPECT_EQ(keys.size(), std::size(all));
}

}  // namespace
}  // namespace tarnel
