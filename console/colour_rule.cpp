#include "console/colour_rule.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tarnel::console {

namespace {

bool TerminalWantsColour(int outputFd) {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    return isatty(outputFd) != 0;
}

}  // namespace

Palette PaletteFor(const Arguments& args, int outputFd) {
    if (args.tsv || args.json) return Palette::None;
    switch (args.colour) {
        case ColourChoice::Always:
            return Palette::Standard;
        case ColourChoice::Never:
            return Palette::None;
        case ColourChoice::Settings:
            return Palette::Settings;
        case ColourChoice::Auto:
            break;
    }
    return TerminalWantsColour(outputFd) ? Palette::Standard : Palette::None;
}

}  // namespace tarnel::console
