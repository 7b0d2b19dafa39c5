#include "platform/fresh_file.h"

#include <functional>
#include <vector>

namespace tarnel {

namespace {

// Names tried before giving up: every one held by a running process or no file at all.
constexpr int kFreshNames = 100000;

std::string SeriesName(const std::string& stem, int n) { return n == 1 ? stem : stem + "-" + std::to_string(n); }

// Where the series is made: by path through the file system, or by name in a held folder. Each
// call takes the name of the series' member in the place's own terms (a path, or a bare name).
struct FreshPlace {
    std::function<std::unique_ptr<OpenFile>(const std::string&, Share, IoError*)> createNew;
    std::function<bool(const std::string&)> taken;
    std::function<bool(const std::string&)> deleteUnheld;
    // The identity of what the name names now; nullopt when it cannot be looked at closely.
    std::function<std::optional<FileIdentity>(const std::string&)> identify;
};

// The file just created under `name` is still the one the name names: a leftover-remover in
// another process that met the name before this one's lock was taken may have removed it.
// When the name cannot be looked at closely, a file there is taken to be this one.
bool StillNamed(const FreshPlace& place, OpenFile& file, const std::string& name) {
    const std::optional<FileStamp> held = file.Stamp(nullptr);
    if (!held) return true;
    if (const std::optional<FileIdentity> named = place.identify(name)) return *named == held->identity;
    return place.taken(name);
}

FreshFile CreateIn(const FreshPlace& place, const std::string& stem, Share share, IoError* error,
                   const std::string& avoid) {
    FreshFile fresh;
    IoError taken;  // the failure of the last name that was taken
    for (int n = 1; n <= kFreshNames; ++n) {
        const std::string name = SeriesName(stem, n);
        if (name == avoid) continue;
        for (bool leftoverRemoved = false;;) {
            IoError failure;
            fresh.file = place.createNew(name, share, &failure);
            if (fresh.file && StillNamed(place, *fresh.file, name)) {
                fresh.path = name;
                return fresh;
            }
            if (fresh.file) {
                fresh.file.reset();
                break;  // removed from under this call: the next name
            }
            // Any other failure than a taken name is the one to report.
            if (!place.taken(name)) {
                if (error) *error = failure;
                return fresh;
            }
            taken = failure;
            // A leftover is removed once and its name taken; a held file, a folder or a link stays.
            if (leftoverRemoved || !place.deleteUnheld(name)) break;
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

}  // namespace

FreshFile CreateFreshFile(const std::string& stem, Share share, IoError* error, const std::string& avoid) {
    const FreshPlace byPath{[](const std::string& path, Share share, IoError* error) {
                                return Fs().Open(path, Access::Write, share, Disposition::CreateNew, error);
                            },
                            [](const std::string& path) {
                                return Fs().Attributes(path) != kInvalidAttributes || Fs().FindEntry(path);
                            },
                            [](const std::string& path) {
                                IoError ignored;
                                return Fs().DeleteUnheldFile(path, &ignored);
                            },
                            [](const std::string& path) -> std::optional<FileIdentity> {
                                if (const std::optional<FoundEntry> named = Fs().LookUp(path))
                                    return named->stamp.identity;
                                return std::nullopt;
                            }};
    return CreateIn(byPath, stem, share, error, avoid);
}

FreshFile CreateFreshFileIn(HeldFolder& folder, const std::string& stemName, Share share, IoError* error,
                            const std::string& avoidName) {
    const FreshPlace inFolder{[&folder](const std::string& name, Share share, IoError* error) {
                                  return folder.Open(name, Access::Write, share, Disposition::CreateNew,
                                                     error);
                              },
                              [&folder](const std::string& name) { return folder.Find(name).has_value(); },
                              [&folder](const std::string& name) {
                                  IoError ignored;
                                  return folder.DeleteUnheld(name, &ignored);
                              },
                              [&folder](const std::string& name) { return folder.IdentifyEntry(name); }};
    FreshFile fresh = CreateIn(inFolder, stemName, share, error, avoidName);
    if (fresh.file) fresh.path = folder.Path() + fresh.path;
    return fresh;
}

bool IsFreshFileName(std::string_view name, std::string_view stemName) {
    if (name.substr(0, stemName.size()) != stemName) return false;
    const std::string_view number = name.substr(stemName.size());
    if (number.empty()) return true;
    if (number.size() < 2 || number[0] != '-' || number[1] == '0') return false;
    return number.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

void RemoveUnheldFreshFiles(HeldFolder& folder, std::string_view stemName) {
    std::vector<DirEntry> entries;
    IoError ignored;
    if (!folder.List(&entries, &ignored)) return;
    for (const DirEntry& entry : entries) {
        if ((entry.attributes & kAttrDirectory) != 0 || !IsFreshFileName(entry.name, stemName)) continue;
        folder.DeleteUnheld(entry.name, &ignored);
    }
}

}  // namespace tarnel
