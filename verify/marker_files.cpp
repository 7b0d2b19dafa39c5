#include "verify/marker_files.h"

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "platform/file_system.h"
#include "verify/path_routines.h"

namespace tarnel {

namespace {

// Whether the folder's listing holds the path's last element. A device's bare name ("CON" in any
// folder on Windows) answers a search for it, under its own name, but is no entry of the folder;
// only its open tells it apart, and it fails as a file in use would. Asked only after that open
// failed, so the listing costs nothing for a file that can be read. A short name (with a '~') is
// not in the listing and is taken as listed, as FolderEntry takes it.
bool ListedInItsFolder(const std::string& path) {
    const std::string element = AsciiLower(LastElement(path));
    std::vector<std::string> names;
    if (element.find('~') != std::string::npos || !Fs().ListNames(FolderOf(path), &names)) return true;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return AsciiLower(name) == element; });
}

}  // namespace

bool SfvFileInUse(const std::string& path, IoError* why, std::unique_ptr<OpenFile>* forReading) {
    // Only a file of its folder can be in use: nothing there, a folder, or a pipe, socket or
    // device (which cannot be opened as a file at all; its reading fails) is not, nor a device
    // name with an extension ("con.sfv" on Windows), which names no entry of the folder.
    const std::optional<DirEntry> entry = FolderEntry(path);
    if (!entry || (entry->attributes & (kAttrDirectory | kAttrDevice)) != 0) return false;
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::None, Disposition::OpenExisting, &error);
    if (!file) {
        if (!ListedInItsFolder(path)) return false;
        if (why) *why = error;
        return true;
    }
    if (forReading && file->ShareReads(&error)) {
        *forReading = std::move(file);
    } else {
        file->Close(&error);
    }
    return false;
}

bool CreateMarkerFile(const std::string& path) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Write, Share::None, Disposition::CreateNew, &error);
    if (!file) return Fs().Attributes(path) != kInvalidAttributes;
    return file->Close(&error);
}

bool CreateMarkerFile(HeldFolder& folder, const std::string& name) {
    IoError error;
    std::unique_ptr<OpenFile> file = folder.Open(name, Access::Write, Share::None, Disposition::CreateNew, &error);
    if (!file) return folder.Find(name).has_value();
    return file->Close(&error);
}

bool RemoveMarkerFile(HeldFolder& folder, const std::string& name) {
    // One call: a name that is missing or a folder is not deleted (the deletion of files fails).
    IoError ignored;
    return folder.Delete(name, std::nullopt, &ignored);
}

std::string RenameBadFile(HeldFolder& folder, const std::string& name, const std::optional<FileIdentity>& judged) {
    IoError error;
    if (folder.Rename(name, name + kBadSuffix, judged, &error) || error.code != kErrorReplacedMeanwhile) {
        return std::string();
    }
    return error.text;
}

}  // namespace tarnel
