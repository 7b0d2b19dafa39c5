// The console's texts in the user's language, through GNU gettext (text domain "tarnel").
//
// English is the program's own language: every text is written in English in the code and looked
// up in the catalogue of the user's locale (LC_ALL, LC_MESSAGES, LANG); a text the catalogue does
// not hold is printed in English. The catalogues are built from console/po/<lang>.po and found in
// the folder "locale" beside the program (portable use), else in "../share/locale" from it (an
// installed program, or the build tree). The Chinese catalogue (zh_CN) gives the texts the
// console printed before it spoke English, byte for byte.
//
// The engine's texts that reach the console (status words, messages, questions) are the Windows
// program's Chinese; LocalizedText turns each into its English form and then into the user's
// language. The --tsv rows and everything written into files keep the engine's texts.
#pragma once

#include <string>

namespace tarnel::console {

// Takes the locale from the environment and binds the text domain.
void SetUpLanguage();

// `english` in the user's language.
[[gnu::format_arg(1)]] const char* Tr(const char* english);
// The form for `count` of a text with a singular and a plural.
[[gnu::format_arg(1)]] [[gnu::format_arg(2)]] const char* TrPlural(const char* singular, const char* plural,
                                                                   unsigned long count);

// An engine text as the console shows it: its English form in the user's language; a text that
// is not one of the engine's own (a name, a path) unchanged.
std::string LocalizedText(const std::string& engineText);

// `format` with its first "%s" replaced by `first` and its second by `second` (no other
// conversion: a value holding "%" is taken as it is).
std::string FillIn(const char* format, const std::string& first, const std::string& second = {});

// Marks a text for the catalogue where it is only named; Tr looks it up where it is printed.
constexpr const char* Untranslated(const char* english) { return english; }

}  // namespace tarnel::console
