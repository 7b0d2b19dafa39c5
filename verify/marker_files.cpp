#include "verify/marker_files.h"

#include "platform/file_system.h"

namespace tarnel {

bool SfvFileInUse(const std::string& path, IoError* why) {
    // Only a file can be in use: nothing there, a folder, or a pipe, socket or device (which
    // cannot be opened as a file at all; its reading fails) is not.
    const uint32_t attributes = Fs().Attributes(path);
    if (attributes == kInvalidAttributes || (attributes & (kAttrDirectory | kAttrDevice)) != 0) return false;
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::None, Disposition::OpenExisting, &error);
    if (!file) {
        if (why) *why = error;
        return true;
    }
    file->Close(&error);
    return false;
}

bool CreateMarkerFile(const std::string& path) {
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Write, Share::None, Disposition::CreateNew, &error);
    if (!file) return Fs().Attributes(path) != kInvalidAttributes;
    return file->Close(&error);
}

}  // namespace tarnel
