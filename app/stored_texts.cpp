/*
 * Deciphers the stored texts on demand and assembles those made of several parts. Each accessor
 * passes its stored form and key through Decipher; the banner and about texts then go through the
 * two WithSite functions, which take plain strings and decide what an empty home site leaves out.
 * No deciphered text is kept between calls.
 */
#include "app/stored_texts.h"

#include <array>
#include <string_view>

#include "app/decipher.h"
#include "stored_texts/enciphered.h"

namespace tarnel {

namespace {

using stored_texts::StoredText;

// Padded Base64 comes in groups of four characters, so a length such as 10 shows a damaged stored
// form. The assertions below turn that into a build error.
constexpr bool HasBase64Length(const StoredText& text) { return text.stored.size() % 4 == 0; }

// A failed decipherment yields an empty string, which callers cannot tell from a text that is
// empty.
std::string Decipher(const StoredText& text) { return DecipherText(text.stored, text.key).value_or(""); }

// Keeps a piece together with the line breaks that follow it, so that leaving out the piece can
// leave out its breaks too.
struct AboutPiece {
    StoredText text;
    std::string_view breaksAfter;
};

// The order here is the order in the about box, and kSitePiece in AboutTextWithSite is an index
// into it: moving a piece means adjusting that constant.
constexpr std::array<AboutPiece, 10> kAboutPieces{{
    {stored_texts::kAbout1, "\r\n\r\n"},
    {stored_texts::kAbout2, "\r\n\r\n"},
    {stored_texts::kAbout3, "\r\n"},
    {stored_texts::kAbout4, "\r\n"},
    {stored_texts::kAbout5, "\r\n"},
    {stored_texts::kAbout6, "\r\n"},
    {stored_texts::kAbout7, "\r\n"},
    {stored_texts::kAbout8, "\r\n\r\n\r\n"},
    {stored_texts::kAbout9, "\r\n\r\n"},
    {stored_texts::kAbout10, ""},
}};

static_assert(HasBase64Length(stored_texts::kMainTitle) && HasBase64Length(stored_texts::kHiddenColumn) &&
              HasBase64Length(stored_texts::kBanner1) && HasBase64Length(stored_texts::kBanner2) &&
              HasBase64Length(stored_texts::kUpdateInfoAddress) &&
              HasBase64Length(stored_texts::kHomeSiteAddress));
static_assert([] {
    for (const AboutPiece& piece : kAboutPieces) {
        if (!HasBase64Length(piece.text)) return false;
    }
    return true;
}());

}  // namespace

std::string MainTitleText() { return Decipher(stored_texts::kMainTitle); }
std::string HiddenColumnText() { return Decipher(stored_texts::kHiddenColumn); }
std::string BannerText1() { return Decipher(stored_texts::kBanner1); }
std::string BannerText2() { return BannerTextWithSite(Decipher(stored_texts::kBanner2), HomeSiteAddress()); }
std::string UpdateInfoAddress() { return Decipher(stored_texts::kUpdateInfoAddress); }
std::string HomeSiteAddress() { return Decipher(stored_texts::kHomeSiteAddress); }

std::string AboutText() {
    std::array<std::string, 10> pieces;
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = Decipher(kAboutPieces[i].text);
    return AboutTextWithSite(pieces, HomeSiteAddress());
}

std::string BannerTextWithSite(const std::string& banner, const std::string& homeSite) {
    return homeSite.empty() ? banner : banner + ", " + homeSite;
}

std::string AboutTextWithSite(const std::array<std::string, 10>& pieces, const std::string& homeSite) {
    constexpr size_t kSitePiece = 8;  // the ninth
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i == kSitePiece) {
            // Skips the line breaks below as well, so the tenth piece then follows directly on the
            // breaks of the eighth.
            if (homeSite.empty()) continue;
            text += pieces[i] + homeSite;
        } else {
            text += pieces[i];
        }
        text += kAboutPieces[i].breaksAfter;
    }
    return text;
}

}  // namespace tarnel
