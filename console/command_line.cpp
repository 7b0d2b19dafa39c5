#include "console/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/language.h"
#include "core/text.h"
#include "create/digest_list_text.h"

namespace tarnel::console {

namespace {

enum class Takes { Nothing, Value, OptionalValue };

// One option: its names, its value, its help line and what it sets.
struct OptionRow {
    const char* longName;
    char shortName;         // 0: none
    Takes takes;
    const char* valueName;  // the value's name in the help ("KEY=VALUE")
    const char* help;
    // Sets what the option means; false with `problem` set for a value it does not accept.
    bool (*apply)(Arguments& args, const char* value, std::string& problem);
    bool standsAlone;       // --help, --version, --settings: not part of a run's request
};

bool SetCommand(Arguments& args, Command command, std::string& problem) {
    if (args.command != Command::None && args.command != command) {
        problem = Tr("only one of -c, -r and --create (or of the -TestFile forms) can be given");
        return false;
    }
    args.command = command;
    return true;
}

bool SetColour(Arguments& args, const char* value, std::string& problem) {
    const std::string_view when = value ? value : "always";
    if (when == "auto") {
        args.colour = ColourChoice::Auto;
    } else if (when == "always") {
        args.colour = ColourChoice::Always;
    } else if (when == "never") {
        args.colour = ColourChoice::Never;
    } else if (when == "settings") {
        args.colour = ColourChoice::Settings;
    } else {
        problem = FillIn(Tr("--color takes auto, always, never or settings, not '%s'"), std::string(when));
        return false;
    }
    return true;
}

bool AddOverride(Arguments& args, const char* value, std::string& problem) {
    const std::string_view text = value;
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
        problem = FillIn(Tr("--set takes KEY=VALUE, not '%s'"), std::string(text));
        return false;
    }
    SettingOverride override{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
    problem = SettingOverrideProblem(override);
    if (!problem.empty()) return false;
    args.overrides.push_back(std::move(override));
    return true;
}

// --type, --unlisted and --all-lists stand for settings keys, for this run.
bool SetListType(Arguments& args, const char* value, std::string& problem) {
    bool known = false;
    ListTypeKind(value, &known);
    if (!known) {
        problem = "--type takes sfv, md5, sha1, sha224, sha256, sha384 or sha512, not '" + std::string(value) + "'";
        return false;
    }
    args.overrides.push_back({"ListType", value});
    return true;
}

bool SetSettingsFile(Arguments& args, const char* value, std::string& problem) {
    if (*value == '\0') {
        problem = Tr("--settings needs a file");
        return false;
    }
    args.settingsFile = value;
    return true;
}

const OptionRow kOptionTable[] = {
    {"check", 'c', Takes::Nothing, nullptr, "check each SFV FILE (- reads one from standard input)",
     [](Arguments& a, const char*, std::string& p) { return SetCommand(a, Command::CheckFiles, p); }, false},
    {"recursive", 'r', Takes::Nothing, nullptr, "check every SFV file in each DIR and its subfolders",
     [](Arguments& a, const char*, std::string& p) { return SetCommand(a, Command::CheckFolders, p); }, false},
    {"create", 0, Takes::Nothing, nullptr, "create SFV files for each DIR and its subfolders",
     [](Arguments& a, const char*, std::string& p) { return SetCommand(a, Command::Create, p); }, false},
    {"pick", 0, Takes::Nothing, nullptr, "pick the entries to check (or files to list) by number",
     [](Arguments& a, const char*, std::string&) { return a.pick = true; }, false},
    {"quiet", 'q', Takes::Nothing, nullptr, "print only files not good and counts not complete",
     [](Arguments& a, const char*, std::string&) { return a.quiet = true; }, false},
    {"status", 0, Takes::Nothing, nullptr, "print nothing on standard output, only exit",
     [](Arguments& a, const char*, std::string&) { return a.silent = true; }, false},
    {"set", 'o', Takes::Value, "KEY=VALUE", "use VALUE for the settings key KEY, this run only",
     AddOverride, false},
    {"color", 0, Takes::OptionalValue, "WHEN", "colour rows: auto, always, never or settings",
     SetColour, false},
    {"type", 0, Takes::Value, "TYPE", "--create writes TYPE lists: sfv, md5, sha1, sha224, sha256, sha384, sha512",
     SetListType, false},
    {"all-lists", 0, Takes::Nothing, nullptr, "folders: check the MD5 and SHA lists too, not only SFV files",
     [](Arguments& a, const char*, std::string&) {
         a.overrides.push_back({"TestOtherLists", "1"});
         return true;
     },
     false},
    {"unlisted", 0, Takes::Nothing, nullptr, "report the files of each list's folder tree that no list names",
     [](Arguments& a, const char*, std::string&) {
         a.overrides.push_back({"ReportUnlisted", "1"});
         return true;
     },
     false},
    {"strict", 0, Takes::Nothing, nullptr, "files no list names make the exit status 1",
     [](Arguments& a, const char*, std::string&) { return a.strict = true; }, false},
    {"json", 0, Takes::Nothing, nullptr, "print one JSON object per result row, and the totals",
     [](Arguments& a, const char*, std::string&) { return a.json = true; }, false},
    {"tsv", 0, Takes::Nothing, nullptr, "print one tab-separated line per result row",
     [](Arguments& a, const char*, std::string&) { return a.tsv = true; }, false},
    {"settings", 0, Takes::Value, "FILE", "read the settings from FILE", SetSettingsFile, true},
    {"help", 'h', Takes::Nothing, nullptr, "print this text",
     [](Arguments& a, const char*, std::string&) {
         a.action = Action::Help;
         return true;
     },
     true},
    {"version", 0, Takes::Nothing, nullptr, "print the version and the folders of settings and records",
     [](Arguments& a, const char*, std::string&) {
         a.action = Action::Version;
         return true;
     },
     true},
};

constexpr int kLongOnlyBase = 256;  // getopt_long's value of a long-only option: this + its row

// The forms the Windows program shares; compared exactly, letter case included.
struct SharedForm {
    const char* word;
    Command command;
    bool pick;
    const char* help;
};

const SharedForm kSharedForms[] = {
    {"-TestFile", Command::CheckFiles, false, "check every entry of each SFV file"},
    {"-TestFileS", Command::CheckFiles, true, "check the entries of each SFV file that you pick"},
    {"-TestFolder", Command::CheckFolders, false, "check every SFV file in each DIR (and its subfolders)"},
    {"-TestFolderS", Command::CheckFolders, true, "the same, picking the entries of each SFV file"},
    {"-CreateSFVFile", Command::Create, false, "create SFV files for each DIR (and its subfolders)"},
    {"-CreateSFVFileS", Command::Create, true, "the same, picking the files of each SFV file"},
};

const SharedForm* SharedFormOf(std::string_view word) {
    for (const SharedForm& form : kSharedForms) {
        if (word == form.word) return &form;
    }
    return nullptr;
}

// A word that is one of the shared forms but for letter case ("-testfile").
const SharedForm* MistypedSharedForm(std::string_view word) {
    for (const SharedForm& form : kSharedForms) {
        if (AsciiLower(std::string(word)) == AsciiLower(form.word)) return &form;
    }
    return nullptr;
}

std::string EngineOption(Command command, bool pick) {
    for (const SharedForm& form : kSharedForms) {
        if (form.command == command && form.pick == pick) return form.word;
    }
    return {};
}

std::string ShortOptions() {
    // "-": every path comes back in order as value 1, whatever POSIXLY_CORRECT says; ":" tells a
    // missing value from an unknown option.
    std::string text = "-:";
    for (const OptionRow& row : kOptionTable) {
        if (row.shortName == 0) continue;
        text += row.shortName;
        if (row.takes == Takes::Value) text += ":";
        if (row.takes == Takes::OptionalValue) text += "::";
    }
    return text;
}

std::vector<option> LongOptions() {
    std::vector<option> options;
    for (size_t i = 0; i < std::size(kOptionTable); ++i) {
        const OptionRow& row = kOptionTable[i];
        const int hasArg = row.takes == Takes::Nothing         ? no_argument
                           : row.takes == Takes::Value         ? required_argument
                                                               : optional_argument;
        const int value = row.shortName != 0 ? row.shortName : kLongOnlyBase + static_cast<int>(i);
        options.push_back({row.longName, hasArg, nullptr, value});
    }
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

const OptionRow* RowOf(int value) {
    if (value >= kLongOnlyBase && value < kLongOnlyBase + static_cast<int>(std::size(kOptionTable))) {
        return &kOptionTable[value - kLongOnlyBase];
    }
    for (const OptionRow& row : kOptionTable) {
        if (row.shortName != 0 && row.shortName == value) return &row;
    }
    return nullptr;
}

std::string HelpLine(const OptionRow& row) {
    std::string names = row.shortName != 0 ? std::string("  -") + row.shortName + ", --" : "      --";
    names += row.longName;
    if (row.takes == Takes::Value) names += std::string(" ") + row.valueName;
    if (row.takes == Takes::OptionalValue) names += std::string("[=") + row.valueName + "]";
    const size_t column = 24;
    names += names.size() < column ? std::string(column - names.size(), ' ') : "  ";
    return names + Tr(row.help) + "\n";
}

// The command line without the shared forms, which getopt_long would read as bundled letters;
// they set the command here. Nothing after "--" is looked at.
bool TakeSharedForms(int argc, const char* const* argv, Arguments& args, std::vector<char*>& rest,
                     int& requestWords, std::string& problem) {
    rest.push_back(const_cast<char*>(argv[0]));
    bool optionsEnded = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view word = argv[at];
        if (word == "--") optionsEnded = true;
        const SharedForm* form = optionsEnded ? nullptr : SharedFormOf(word);
        if (form == nullptr) {
            if (!optionsEnded && word.size() > 2 && word[0] == '-' && word[1] != '-' && MistypedSharedForm(word)) {
                problem = FillIn(Tr("unknown option '%s' (did you mean '%s'?)"), std::string(word),
                                 MistypedSharedForm(word)->word);
                return false;
            }
            rest.push_back(const_cast<char*>(argv[at]));
            continue;
        }
        if (!SetCommand(args, form->command, problem)) return false;
        args.pick = args.pick || form->pick;
        args.option = form->word;
        ++requestWords;
    }
    return true;
}

std::string UnknownOptionProblem(const char* word, int shortName) {
    if (shortName != 0 && !(std::strlen(word) > 1 && word[1] == '-')) {
        return FillIn(Tr("unknown option '%s'"), std::string("-") + static_cast<char>(shortName));
    }
    return FillIn(Tr("unknown option '%s'"), word);
}

bool ParseOptions(std::vector<char*>& words, Arguments& args, int& requestWords, std::string& problem) {
    const std::string shortOptions = ShortOptions();
    const std::vector<option> longOptions = LongOptions();
    optind = 0;  // a fresh scan (glibc), also when parsing again in one process
    opterr = 0;
    const int count = static_cast<int>(words.size());
    words.push_back(nullptr);
    for (;;) {
        const int value = getopt_long(count, words.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (value == -1) break;
        const char* word = words[optind - 1];
        if (value == 1) {
            if (*optarg == '\0') {
                problem = Tr("a path is empty");
                return false;
            }
            args.paths.emplace_back(optarg);
            ++requestWords;
            continue;
        }
        if (value == '?') {
            problem = UnknownOptionProblem(word, optopt);
            return false;
        }
        const OptionRow* row = value == ':' ? RowOf(optopt) : RowOf(value);
        if (value == ':' || row == nullptr) {
            problem = FillIn(Tr("option '%s' needs a value"), row ? "--" + std::string(row->longName) : std::string(word));
            return false;
        }
        if (!row->apply(args, optarg, problem)) return false;
        if (!row->standsAlone) ++requestWords;
    }
    // Whatever follows "--" is a path.
    for (int at = optind; at < count; ++at) {
        if (*words[at] == '\0') {
            problem = Tr("a path is empty");
            return false;
        }
        args.paths.emplace_back(words[at]);
        ++requestWords;
    }
    return true;
}

}  // namespace

bool IsCreateOption(const std::string& option) {
    return option == "-CreateSFVFile" || option == "-CreateSFVFileS";
}

std::string UsageText() {
    std::string text = Tr("usage: tarnel [OPTION]... -c FILE...\n"
                          "       tarnel [OPTION]... -r DIR...\n"
                          "       tarnel [OPTION]... --create DIR...\n"
                          "       tarnel --help | [--settings FILE] --version\n"
                          "Options may come anywhere; -- ends them.\n");
    for (const OptionRow& row : kOptionTable) text += HelpLine(row);
    text += Tr("The forms the Windows program shares (compared exactly, letter case included):\n");
    for (const SharedForm& form : kSharedForms) {
        std::string names = std::string("  ") + form.word + (form.command == Command::CheckFiles ? " PATH..." : " DIR...");
        names += names.size() < 24 ? std::string(24 - names.size(), ' ') : "  ";
        text += names + Tr(form.help) + "\n";
    }
    text += Tr("exit status: 0 every SFV file checked complete or created with every file;\n"
               "  1 bad or missing files, an error, a stopped run, files left out, or nothing\n"
               "  checked or created; 2 a usage error\n");
    return text;
}

bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem) {
    std::vector<char*> words;
    int requestWords = 0;  // words that ask for a run: commands, paths, run options
    if (!TakeSharedForms(argc, argv, args, words, requestWords, problem)) return false;
    if (!ParseOptions(words, args, requestWords, problem)) return false;
    if (args.action == Action::Help) {
        if (argc == 2) return true;
        problem = Tr("--help takes nothing else");
        return false;
    }
    if (args.action == Action::Version) {
        if (requestWords == 0) return true;
        problem = Tr("--version takes only --settings");
        return false;
    }
    if (args.command == Command::None) {
        problem = args.paths.empty() ? Tr("expected an option and a path")
                                     : Tr("expected -c, -r or --create (or a -TestFile form) before the paths");
        return false;
    }
    if (args.tsv && args.json) {
        problem = Tr("--tsv and --json cannot be given together");
        return false;
    }
    args.option = EngineOption(args.command, args.pick);
    if (args.command == Command::CheckFiles && args.pick &&
        std::find(args.paths.begin(), args.paths.end(), "-") != args.paths.end()) {
        problem = Tr("a list read from standard input cannot be picked from (the answers come from there)");
        return false;
    }
    if (args.paths.empty()) {
        problem = Tr("expected a path");
        return false;
    }
    return true;
}

}  // namespace tarnel::console
