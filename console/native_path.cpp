#include "console/native_path.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tarnel::console {

std::string CleanNativePath(const std::string& path) {
    std::string clean = path.empty() || path[0] != '/' ? "" : "/";
    bool upward = false;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string element = path.substr(at, end - at);
        if (!element.empty() && element != ".") {
            if (!clean.empty() && clean.back() != '/') clean += '/';
            clean += element;
            upward = upward || element == "..";
        }
        at = end + 1;
    }
    // Dropping ".." together with the element before it would go wrong where that element is a
    // symbolic link, so realpath decides. When it fails, as for a path that does not exist, the
    // cleaned text goes on with its ".." kept.
    if (upward || clean.empty()) {
        char resolved[PATH_MAX];
        if (realpath(clean.empty() ? "." : clean.c_str(), resolved) != nullptr) return resolved;
    }
    // The loop loses a closing slash: "a//./b/" is "a/b" here and leaves as "a/b/".
    if (!path.empty() && path.back() == '/' && !clean.empty() && clean.back() != '/') clean += '/';
    return clean;
}

namespace {

// The current folder, however long; nothing (with the system's error code in `error`) when the
// system cannot name it, or gives a name that is no absolute path.
std::optional<std::string> CurrentFolder(int* error) {
    for (size_t size = PATH_MAX;; size *= 2) {
        std::vector<char> buffer(size);
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            if (buffer[0] == '/') return std::string(buffer.data());
            *error = ENOENT;
            return std::nullopt;
        }
        *error = errno;
        if (*error != ERANGE || size > (1u << 24)) return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> ToEnginePath(const std::string& nativePath, std::string* reason) {
    if (nativePath.empty()) {
        if (reason) *reason = "an empty path names no file or folder";
        return std::nullopt;
    }
    std::string absolute = CleanNativePath(nativePath);
    if (absolute.empty() || absolute[0] != '/') {
        int error = 0;
        const std::optional<std::string> base = CurrentFolder(&error);
        if (!base) {
            if (reason) {
                *reason = "cannot be made absolute: the current folder has no name (" +
                          std::string(std::strerror(error)) + ")";
            }
            return std::nullopt;
        }
        absolute = *base + (base->back() == '/' ? "" : "/") + absolute;
    }
    std::replace(absolute.begin(), absolute.end(), '/', '\\');
    return "Z:" + absolute;
}

std::string ToNativePath(const std::string& enginePath) {
    if (enginePath.size() < 2 || (enginePath[0] != 'Z' && enginePath[0] != 'z') || enginePath[1] != ':') {
        return enginePath;
    }
    if (enginePath.size() == 2) return enginePath;
    std::string native = enginePath.substr(2);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string ProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (length <= 0 || buffer[0] != '/') return std::string();
    std::string exe(buffer.data(), static_cast<size_t>(length));
    exe.erase(exe.rfind('/') + 1);
    return ToEnginePath(exe).value_or(std::string());
}

}  // namespace tarnel::console
