/*
 * Converts between the system's slash paths and the engine's backslash paths on drive Z:, and
 * finds the program's own folder in engine form.
 */
#include "shell/console/native_path.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tarnel::console {

std::string ToEnginePath(const std::string& nativePath) {
    std::string absolute = nativePath;
    if (absolute.empty() || absolute[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        if (getcwd(cwd.data(), cwd.size()) != nullptr) {
            std::string base = cwd.data();
            if (base.back() != '/') base += '/';
            absolute = base + nativePath;
        }
    }
    std::replace(absolute.begin(), absolute.end(), '/', '\\');
    return "Z:" + absolute;
}

std::string ToNativePath(const std::string& enginePath) {
    if (enginePath.size() < 2 || (enginePath[0] != 'Z' && enginePath[0] != 'z') || enginePath[1] != ':') {
        return enginePath;
    }
    std::string native = enginePath.substr(2);
    std::replace(native.begin(), native.end(), '\\', '/');
    // A bare "Z:" leaves nothing after the drive and stands for the root.
    return native.empty() ? "/" : native;
}

std::string ProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    // readlink adds no terminating zero, so the length sets the end.
    std::string exe =
        length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string("./x");
    // Keeps the last slash, so callers can append a file name directly: "/opt/t/app" gives
    // "Z:\opt\t\".
    exe.erase(exe.rfind('/') + 1);
    return ToEnginePath(exe);
}

}  // namespace tarnel::console
