#include "verify/marker_files.h"

#include "platform/file_system.h"
#include "verify/path_routines.h"

namespace tarnel {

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
