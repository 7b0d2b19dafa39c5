// What a start of the Windows program is for, decided from its command line, and the request a
// second start hands to the running main window.
//
// Arguments are split the way the program has always split them: blanks (any byte up to 0x20)
// separate, double quotes group and are dropped, and an empty pair of quotes between arguments
// is passed over. Options compare exactly, letter case included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/check_worker.h"

namespace tarnel {

// The arguments of a command line, the program's own name (the first element) left out.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// A check request as the options, the forwarding codes and the main window know it.
struct CheckRequest {
    CheckTarget target = CheckTarget::SfvFile;
    EntryChoice choice = EntryChoice::All;
};

// "-TestFile", "-TestFileS", "-TestFolder", "-TestFolderS"; nullopt for anything else.
std::optional<CheckRequest> CheckOptionRequest(std::string_view option);

// The forwarding codes: 64 file, 65 file picked, 66 folder, 67 folder picked.
constexpr uint32_t kForwardFirstCode = 64;
constexpr uint32_t kForwardLastCode = 67;
uint32_t ForwardCode(const CheckRequest& request);
// nullopt for a code outside 64 to 67.
std::optional<CheckRequest> RequestOfForwardCode(uint32_t code);

// The forwarded payload: the path in the ANSI code page when every character has a form there
// (exactly what every earlier build sent), otherwise UTF-8 after a UTF-8 byte-order mark (a
// running window of an earlier build finds no file of that name); then one zero byte. The form
// of core/text_file_form.h; on POSIX the path's bytes.
std::string ForwardPayload(std::string_view path);
// The path a payload carries, in the engine's form: its bytes up to the first zero byte, and
// never beyond `size` bytes, so a payload that lacks its zero byte cannot make the reader run
// past its end; after a byte-order mark read as UTF-8, otherwise as text in the code page. (A GBK
// path taken for a marked one would have to begin with "锘" and a character whose first byte is
// 0xBF, the form the mark itself takes when misread as GBK.)
std::string PayloadPath(const char* data, size_t size);

enum class StartRole {
    Creation,      // exactly "-CreateSFVFile" or "-CreateSFVFileS" and a folder
    Forward,       // a main window runs: hand it the check option and end
    EndSilently,   // a main window runs but there is nothing to hand it
    MainInstance,  // no main window runs: become it
};

struct StartDecision {
    StartRole role = StartRole::MainInstance;
    uint32_t code = 0;                // Forward: the forwarding code
    std::string path;                 // Forward and Creation: the second argument
    bool creationPicksFiles = false;  // Creation: "-CreateSFVFileS"
};

StartDecision DecideStartRole(const std::vector<std::string>& args, bool mainWindowRuns);

// The main window's own command line at its first activation: with at least two arguments and
// a check option first, the request and its path.
struct StartupRequest {
    CheckRequest request;
    std::string path;
};
std::optional<StartupRequest> StartupCheckRequest(const std::vector<std::string>& args);

}  // namespace tarnel
