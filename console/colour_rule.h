// Whether the readable rows are coloured, and how: "always" and "never" as they say; "auto" only
// on a terminal, with NO_COLOR unset or empty and TERM other than "dumb"; "settings" always, in
// the settings file's colours. The tab-separated rows are never coloured.
#pragma once

#include "console/command_line.h"
#include "console/console_host.h"

namespace tarnel::console {

Palette PaletteFor(const Arguments& args, int outputFd);

}  // namespace tarnel::console
