/*
 * Splits a command line into arguments, derives the role of this start from them, and converts a
 * check request to and from the form passed between two processes. SplitCommandLine yields the
 * arguments that DecideStartRole and StartupCheckRequest read. ForwardCode and
 * RequestOfForwardCode are inverses, as are ForwardPayload and PayloadPath, so each pair has to
 * change together. Nothing here keeps state between calls.
 */
#include "app/start_role.h"

#include "core/text_file_form.h"

namespace tarnel {

namespace {

// A zero byte is not a blank, so skipping blanks stops at it. The cast keeps bytes from 0x80 up,
// as in UTF-8 text, from comparing as negative and passing for blanks.
bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

// One argument from `at` on; returns where the next one may start.
size_t NextArgument(std::string_view text, size_t at, std::string& argument) {
    // Repeats because blanks and further empty quote pairs may follow a skipped pair.
    while (true) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at + 1 < text.size() && text[at] == '"' && text[at + 1] == '"') {
            at += 2;
        } else {
            break;
        }
    }
    argument.clear();
    while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ') {
        // Quotes may open and close inside an argument without ending it: "a b"c gives the single
        // argument a bc. A quote left open runs to the end of the text.
        if (text[at] == '"') {
            ++at;
            while (at < text.size() && text[at] != '\0' && text[at] != '"') argument += text[at++];
            if (at < text.size() && text[at] == '"') ++at;
        } else {
            argument += text[at++];
        }
    }
    return at;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    const size_t end = commandLine.find('\0');
    if (end != std::string_view::npos) commandLine = commandLine.substr(0, end);
    std::vector<std::string> args;
    std::string argument;
    size_t at = NextArgument(commandLine, 0, argument);  // the program itself
    while (true) {
        at = NextArgument(commandLine, at, argument);
        // NextArgument passes over empty quote pairs, so an empty result means that the text is
        // used up.
        if (argument.empty()) break;
        args.push_back(argument);
    }
    return args;
}

std::optional<CheckRequest> CheckOptionRequest(std::string_view option) {
    if (option == "-TestFile") return CheckRequest{CheckTarget::SfvFile, EntryChoice::All};
    if (option == "-TestFileS") return CheckRequest{CheckTarget::SfvFile, EntryChoice::Picked};
    if (option == "-TestFolder") return CheckRequest{CheckTarget::Folder, EntryChoice::All};
    if (option == "-TestFolderS") return CheckRequest{CheckTarget::Folder, EntryChoice::Picked};
    return std::nullopt;
}

uint32_t ForwardCode(const CheckRequest& request) {
    // Bit 1 of the offset stands for the folder and bit 0 for picked entries: a folder with picked
    // entries gives 64 + 2 + 1 = 67.
    return kForwardFirstCode + (request.target == CheckTarget::Folder ? 2 : 0) +
           (request.choice == EntryChoice::Picked ? 1 : 0);
}

std::optional<CheckRequest> RequestOfForwardCode(uint32_t code) {
    if (code < kForwardFirstCode || code > kForwardLastCode) return std::nullopt;
    const uint32_t offset = code - kForwardFirstCode;
    return CheckRequest{(offset & 2) != 0 ? CheckTarget::Folder : CheckTarget::SfvFile,
                        (offset & 1) != 0 ? EntryChoice::Picked : EntryChoice::All};
}

std::string ForwardPayload(std::string_view path) {
    std::string payload = TextFileBytes(path);
    payload.push_back('\0');
    return payload;
}

std::string PayloadPath(const char* data, size_t size) {
    if (data == nullptr) return std::string();
    size_t length = 0;
    while (length < size && data[length] != '\0') ++length;
    return EngineTextOfTextFile(std::string_view(data, length));
}

StartDecision DecideStartRole(const std::vector<std::string>& args, bool mainWindowRuns) {
    StartDecision decision;
    // Tested before mainWindowRuns, so a creation goes ahead whether or not a main window exists.
    // With any other number of arguments these options fall through to the roles below.
    if (args.size() == 2 && (args[0] == "-CreateSFVFile" || args[0] == "-CreateSFVFileS")) {
        decision.role = StartRole::Creation;
        decision.path = args[1];
        decision.creationPicksFiles = args[0] == "-CreateSFVFileS";
        return decision;
    }
    if (!mainWindowRuns) {
        decision.role = StartRole::MainInstance;
        return decision;
    }
    const std::optional<CheckRequest> request = args.size() == 2 ? CheckOptionRequest(args[0]) : std::nullopt;
    if (!request) {
        decision.role = StartRole::EndSilently;
        return decision;
    }
    decision.role = StartRole::Forward;
    decision.code = ForwardCode(*request);
    decision.path = args[1];
    return decision;
}

std::optional<StartupRequest> StartupCheckRequest(const std::vector<std::string>& args) {
    // Arguments after the second are ignored here, while DecideStartRole forwards a request only
    // when there are exactly two.
    if (args.size() < 2) return std::nullopt;
    const std::optional<CheckRequest> request = CheckOptionRequest(args[0]);
    if (!request) return std::nullopt;
    return StartupRequest{*request, args[1]};
}

}  // namespace tarnel
