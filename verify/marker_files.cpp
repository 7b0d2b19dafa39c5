#include "verify/marker_files.h"

#include "platform/file_system.h"

namespace tarnel {

bool SfvFileInUse(const std::string& path) {
    if (!FileExists(path)) return false;
    IoError error;
    std::unique_ptr<OpenFile> file = Fs().Open(path, Access::Read, Share::None, Disposition::OpenExisting, &error);
    if (!file) return true;
    file->Close(&error);
    return false;
}

bool CreateMarkerFile(const std::string& path) {
    IoError error;
    std::unique_ptr<OpenFile> file = Fs().Open(path, Access::Write, Share::None, Disposition::CreateNew, &error);
    if (!file) return Fs().Attributes(path) != kInvalidAttributes;
    return file->Close(&error);
}

}  // namespace tarnel
