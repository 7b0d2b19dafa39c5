/*
 * Turns argv into an Arguments in one walk from left to right: leading switches, then one option
 * word, then paths up to the end. ParseArguments stops at the first problem and puts its text in
 * `problem`; `args` may be partly filled by then. The option word is checked against kOptions
 * before a path is looked at.
 */
#include "console/command_line.h"

#include <string_view>

namespace tarnel::console {

namespace {

const char* const kOptions[] = {"-TestFile",    "-TestFileS",     "-TestFolder",
                                "-TestFolderS", "-CreateSFVFile", "-CreateSFVFileS"};

bool IsOption(const std::string& word) {
    for (const char* option : kOptions) {
        if (word == option) return true;
    }
    return false;
}

}  // namespace

bool IsCreateOption(const std::string& option) {
    return option == "-CreateSFVFile" || option == "-CreateSFVFileS";
}

const char* UsageText() {
    return "usage: tarnel [--tsv] [--settings FILE] OPTION PATH...\n"
           "       tarnel --help | [--settings FILE] --version\n"
           "  -TestFile PATH...     check every entry of each SFV file\n"
           "  -TestFileS PATH...    check the entries of each SFV file that you pick\n"
           "  -TestFolder DIR...    check every SFV file in each DIR (and its subfolders)\n"
           "  -TestFolderS DIR...   the same, picking the entries of each SFV file\n"
           "  -CreateSFVFile DIR... create SFV files for each DIR (and its subfolders)\n"
           "  -CreateSFVFileS DIR.. the same, picking the files of each SFV file\n"
           "  --tsv                 print one tab-separated line per result row\n"
           "  --settings FILE       read the settings from FILE\n"
           "  -h, --help            print this text\n"
           "  --version             print the version and the folders of settings and records\n"
           "exit status: 0 every SFV file checked complete or created with every file;\n"
           "  1 bad or missing files, an error, a stopped run, files left out, or nothing\n"
           "  checked or created; 2 a usage error\n";
}

bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem) {
    int at = 1;
    // These words count here only when they stand alone. "--help x" goes on to the walk below and
    // is reported as an unknown option.
    if (argc == 2) {
        const std::string_view only = argv[1];
        if (only == "--help" || only == "-h") {
            args.action = Action::Help;
            return true;
        }
        if (only == "--version") {
            args.action = Action::Version;
            return true;
        }
    }
    for (; at < argc; ++at) {
        const std::string_view word = argv[at];
        if (word == "--tsv") {
            args.tsv = true;
        } else if (word == "--settings" && at + 1 < argc && argv[at + 1][0] != '\0') {
            // The next word is taken whatever it looks like, so "--settings --tsv" names a file
            // "--tsv". When the switch is repeated, the last file wins.
            args.settingsFile = argv[++at];
        } else if (word == "--settings") {
            problem = "--settings needs a file";
            return false;
        } else {
            // The first other word ends the switches. In "-TestFile a.sfv --tsv" the last word is
            // therefore a second path.
            break;
        }
    }
    if (at >= argc) {
        problem = "expected an option and a path";
        return false;
    }
    // With --settings, the version names the settings file it would read.
    if (at + 1 == argc && std::string_view(argv[at]) == "--version" && !args.tsv) {
        // Accepted only as the last word and without --tsv; "--tsv --version" falls through to the
        // unknown option message.
        args.action = Action::Version;
        return true;
    }
    args.option = argv[at++];
    if (!IsOption(args.option)) {
        problem = "unknown option '" + args.option + "'";
        return false;
    }
    if (at >= argc) {
        problem = "expected a path after " + args.option;
        return false;
    }
    for (; at < argc; ++at) {
        // One empty path rejects the whole command line, even when the paths before it were
        // accepted.
        if (argv[at][0] == '\0') {
            problem = "a path is empty";
            return false;
        }
        args.paths.emplace_back(argv[at]);
    }
    return true;
}

}  // namespace tarnel::console
