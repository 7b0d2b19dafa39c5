#include "console/command_line.h"

#include <cstring>

namespace tarnel::console {

namespace {
const char* const kOptions[] = {"-TestFile",    "-TestFileS",     "-TestFolder",
                                "-TestFolderS", "-CreateSFVFile", "-CreateSFVFileS"};
}  // namespace

bool IsCreateOption(const std::string& option) {
    return option == "-CreateSFVFile" || option == "-CreateSFVFileS";
}

const char* UsageText() {
    return "usage: tarnel [--tsv] OPTION PATH\n"
           "  -TestFile PATH        check every entry of the SFV file PATH\n"
           "  -TestFileS PATH       check the entries of PATH that you pick\n"
           "  -TestFolder DIR       check every SFV file in DIR (and its subfolders)\n"
           "  -TestFolderS DIR      the same, picking the entries of each SFV file\n"
           "  -CreateSFVFile DIR    create SFV files for DIR (and its subfolders)\n"
           "  -CreateSFVFileS DIR   the same, picking the files of each SFV file\n"
           "  --tsv                 print one tab-separated line per result row\n";
}

bool ParseArguments(int argc, const char* const* argv, Arguments& args, std::string& problem) {
    int at = 1;
    if (at < argc && std::strcmp(argv[at], "--tsv") == 0) {
        args.tsv = true;
        ++at;
    }
    if (argc - at != 2) {
        problem = "expected one option and one path";
        return false;
    }
    args.option = argv[at];
    args.path = argv[at + 1];
    bool known = false;
    for (const char* option : kOptions) known = known || args.option == option;
    if (!known) {
        problem = "unknown option '" + args.option + "'";
        return false;
    }
    if (args.path.empty()) {
        problem = "the path is empty";
        return false;
    }
    return true;
}

}  // namespace tarnel::console
