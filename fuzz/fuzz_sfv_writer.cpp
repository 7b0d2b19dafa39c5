// The SFV writer on arbitrary file names and included text, in a file system held in memory.
//
// Input: one byte of options (bit 0 includes the text, bit 1 the information lines), then
// pieces separated by NUL bytes: the included text, then the file names (a file's contents are
// its name).
//
// Properties: every line of the written file ends in CR LF; the file reads back as exactly the
// entry lines of the files it lists, in the writer's sorted order, with their right checksums
// (head, included text and information lines all stay comments); a name that an entry line
// cannot carry (a line break, a leading ';') is left out and reported, never listed; the SFV file is the only
// file added (no temporary file is left behind).
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/stored_texts.h"
#include "core/crc32/crc32.h"
#include "core/sfv.h"
#include "create/creation_ui.h"
#include "create/exclusion.h"
#include "create/sfv_text.h"
#include "create/sfv_writer.h"
#include "fuzz/memory_file_system.h"
#include "fuzz/require.h"
#include "platform/fresh_file.h"
#include "platform/locale_sort.h"

namespace {

using tarnel::fuzz::MemoryFileSystem;

using tarnel::fuzz::Require;

// Says yes to every question and cancels every input box.
class SilentUi : public tarnel::CreationUi {
public:
    void SetTitle(const std::string&) override {}
    bool Ask(const tarnel::Question&) override { return true; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::string PickEntries(const std::string&, const std::string& lines, tarnel::PickerBounds&) override {
        return lines;
    }
    void ShowIoError(const std::string&, const std::string&) override { ++errors; }
    void ShowCreatedFiles(const std::vector<std::string>&, const std::string&) override {}
    void ShowUnreadFiles(const std::vector<tarnel::UnreadFile>&) override {}
    void SfvFileWritten(const std::string&) override {}
    void SetStatus(const std::string&) override {}
    void SetFolderMaximum(int) override {}
    void SetFolderPosition(int) override {}
    void SetFileMaximum(int) override {}
    void SetFilePosition(int) override {}
    std::string ProcessEvents() override { return {}; }
    bool Terminating() override { return false; }

    int errors = 0;
};

std::vector<std::string> Pieces(std::string_view bytes) {
    std::vector<std::string> pieces(1);
    for (const char c : bytes) {
        if (c == '\0') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[0];
    const std::vector<std::string> pieces =
        Pieces(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    MemoryFileSystem fs;
    const std::string folder = "C:\\set\\";
    const std::string nfoPath = "C:\\nfo.txt";
    fs.files[nfoPath] = pieces[0];
    // Names as a folder listing gives them: no separators, no SFV files, no temporary files of the
    // program, each once.
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::string name = pieces[i];
        for (char& c : name) {
            if (c == '\\' || c == '/') c = '_';
        }
        // The program's own temporary names are never listed (a leftover is removed, not checked).
        if (name.empty() || name == "." || name == ".." || tarnel::TypeToken(name) == "#?.SFV" ||
            tarnel::IsFreshFileName(name, tarnel::kPendingSfvName)) {
            continue;
        }
        if (!seen.insert(name).second) continue;
        fs.files[folder + name] = name;
        names.push_back(name);
    }

    SilentUi ui;
    tarnel::CreationState state;
    state.banner1 = tarnel::BannerText1();
    state.banner2 = tarnel::BannerText2();
    state.settings.includeNfo = (options & 1) != 0;
    state.settings.includeFile = nfoPath;
    state.settings.includeFileInfo = (options & 2) != 0;
    tarnel::SfvWriterContext context{ui, state, {}};
    tarnel::ScopedFileSystem installed(fs);
    const tarnel::WriteOutcome outcome = tarnel::WriteSfvFile(folder, names, context);

    std::vector<std::string> sorted = names;
    tarnel::SortIgnoreCaseByLocale(sorted);
    std::vector<std::string> expected;
    size_t unlistable = 0;
    for (const std::string& name : sorted) {
        // A line break would end the entry line, and a leading ';' would make it a comment.
        if (name.find_first_of("\r\n") != std::string::npos || name[0] == ';') {
            ++unlistable;
            continue;
        }
        expected.push_back(tarnel::EntryLine(name, tarnel::Crc32Of(name.data(), name.size())));
    }
    Require(state.unreadFiles.size() == unlistable, "names an entry line cannot carry are reported");
    if (names.size() == unlistable) {
        Require(outcome == tarnel::WriteOutcome::NothingToWrite, "no listable names write nothing");
        return 0;
    }
    Require(outcome == tarnel::WriteOutcome::Written && ui.errors == 0, "the file is written");
    Require(state.createdFiles.size() == 1, "one file is created");
    Require(fs.files.size() == names.size() + 2, "the SFV file is the only file added");
    const std::string& text = fs.files[state.createdFiles[0]];
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') Require(i + 1 < text.size() && text[i + 1] == '\n', "a CR only ends a line");
        if (text[i] == '\n') Require(i > 0 && text[i - 1] == '\r', "every line ends in CR LF");
    }
    Require(!text.empty() && text.back() == '\n', "the last line ends too");
    tarnel::EntryList entries;
    tarnel::ParseSfvText(text, entries);
    Require(std::vector<std::string>(entries.begin(), entries.end()) == expected, "the file reads back as exactly its entries");
    return 0;
}
