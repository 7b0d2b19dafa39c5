#include "platform/fresh_file.h"

#include <vector>

namespace tarnel {

namespace {

// Names tried before giving up: every one held by a running process or no file at all.
constexpr int kFreshNames = 100000;

std::string SeriesName(const std::string& stem, int n) { return n == 1 ? stem : stem + "-" + std::to_string(n); }

bool Taken(const std::string& path) { return Fs().Attributes(path) != kInvalidAttributes || Fs().FindEntry(path); }

// The file just created at `path` is still the one the path names: a leftover-remover in another
// process that met the name before this one's lock was taken may have removed it.
// When the path cannot be looked at closely, a file there is taken to be this one.
bool StillNamed(OpenFile& file, const std::string& path) {
    const std::optional<FileStamp> held = file.Stamp(nullptr);
    if (!held) return true;
    if (const std::optional<FoundEntry> named = Fs().LookUp(path)) return named->stamp.identity == held->identity;
    return Fs().Attributes(path) != kInvalidAttributes;
}

}  // namespace

FreshFile CreateFreshFile(const std::string& stem, Share share, IoError* error, const std::string& avoid) {
    FreshFile fresh;
    IoError taken;  // the failure of the last name that was taken
    for (int n = 1; n <= kFreshNames; ++n) {
        const std::string path = SeriesName(stem, n);
        if (path == avoid) continue;
        for (bool leftoverRemoved = false;;) {
            IoError failure;
            fresh.file = Fs().Open(path, Access::Write, share, Disposition::CreateNew, &failure);
            if (fresh.file && StillNamed(*fresh.file, path)) {
                fresh.path = path;
                return fresh;
            }
            if (fresh.file) {
                fresh.file.reset();
                break;  // removed from under this call: the next name
            }
            // Any other failure than a taken name is the one to report.
            if (!Taken(path)) {
                if (error) *error = failure;
                return fresh;
            }
            taken = failure;
            // A leftover is removed once and its name taken; a held file, a folder or a link stays.
            IoError ignored;
            if (leftoverRemoved || !Fs().DeleteUnheldFile(path, &ignored)) break;
            leftoverRemoved = true;
        }
    }
    if (error) {
        error->code = taken.code;
        error->text = "every temporary name from " + stem + " to " + SeriesName(stem, kFreshNames) +
                      " is held by a running process or is no file";
    }
    return fresh;
}

bool IsFreshFileName(std::string_view name, std::string_view stemName) {
    if (name.substr(0, stemName.size()) != stemName) return false;
    const std::string_view number = name.substr(stemName.size());
    if (number.empty()) return true;
    if (number.size() < 2 || number[0] != '-' || number[1] == '0') return false;
    return number.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

void RemoveUnheldFreshFiles(const std::string& folder, std::string_view stemName) {
    std::vector<DirEntry> entries;
    if (!Fs().ListFolder(folder, &entries)) return;
    for (const DirEntry& entry : entries) {
        if ((entry.attributes & kAttrDirectory) != 0 || !IsFreshFileName(entry.name, stemName)) continue;
        IoError ignored;
        Fs().DeleteUnheldFile(folder + entry.name, &ignored);
    }
}

}  // namespace tarnel
