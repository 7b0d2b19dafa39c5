// The program's own texts that it keeps only in enciphered form, deciphered on each call.
//
// The stored forms and their keys are made at build time from tools/stored_texts.txt (see
// tools/encipher_texts.cpp); the texts are UTF-8, the engine's text on both builds. All stored forms are
// checked when they are made, so these calls cannot fail.
#pragma once

#include <array>
#include <string>

namespace tarnel {

// The main window's idle caption; holds "v" followed by the running version.
std::string MainTitleText();
// The caption of the hidden first column of both lists.
std::string HiddenColumnText();
// The first banner line of a created SFV file is "; " + BannerText1() + date + " at " + time,
// so the text ends where the date follows; the second is "; " + BannerText2(), which names the
// home site when the build has one.
std::string BannerText1();
std::string BannerText2();
// The address the update check requests, and the home site it shows. Each is empty when the
// build names none.
std::string UpdateInfoAddress();
std::string HomeSiteAddress();
// The about box's text: its ten pieces joined with CR LF line breaks, an empty line after the
// first, second and ninth piece and two after the eighth. The ninth piece is the home site's
// line; without a home site it is left out with its line breaks.
std::string AboutText();

// The two texts that carry the home site, from their stored parts: the banner text, with ", "
// and the home site after it when there is one; and the about text from its ten pieces, the
// ninth followed by the home site, or left out when there is none.
std::string BannerTextWithSite(const std::string& banner, const std::string& homeSite);
std::string AboutTextWithSite(const std::array<std::string, 10>& pieces, const std::string& homeSite);

}  // namespace tarnel
