// The console program's command line, parsed with getopt_long: options may come anywhere, short
// options bundle ("-cq"), "--" ends the options, and "-" as a path is standard input.
//   tarnel [OPTION]... -c FILE...       check each SFV file
//   tarnel [OPTION]... -r DIR...        check every SFV file in each folder
//   tarnel [OPTION]... --create DIR...  create SFV files
//   tarnel [--tsv] [--settings FILE] -TestFile PATH...   (and the other forms the Windows program
//                                                         shares, compared exactly)
//   tarnel --help | -h | [--settings FILE] --version
//
// Every option is one row of the table in command_line.cpp (its names, its argument, its help
// line and what it sets in Arguments): adding an option is adding a row and a field.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace tarnel::console {

enum class Action { Run, Help, Version };

enum class Command { None, CheckFiles, CheckFolders, Create };

// Settings: always, in the 24-bit colours of the settings file's rows.
enum class ColourChoice { Auto, Always, Never, Settings };

struct Arguments {
    Action action = Action::Run;
    Command command = Command::None;
    bool pick = false;
    bool tsv = false;
    bool json = false;
    bool quiet = false;   // only the rows that are not good, and the counts that are not complete
    bool silent = false;  // --status: nothing on standard output, only the exit status
    bool strict = false;  // --strict: files no list names (--unlisted) make the run incomplete
    ColourChoice colour = ColourChoice::Auto;
    std::vector<SettingOverride> overrides;  // --set KEY=VALUE, in the order given
    std::string settingsFile;                // native; empty: the settings file of the program's folders
    // The form the engine knows of the command, e.g. "-TestFile" or "-CreateSFVFileS".
    std::string option;
    std::vector<std::string> paths;  // native, at least one, each done in turn; "-" is standard input
};

bool IsCreateOption(const std::string& option);

// The usage text, the exit statuses included.
std::string UsageText();

// False with `problem` set for a command line the program does not accept.
bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem);

}  // namespace tarnel::console
