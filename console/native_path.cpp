/*
 * Cleans native paths as text and maps them to and from drive Z:. ToEnginePath cleans a path and
 * makes it absolute before it swaps the slashes, and ProgramFolder passes its result through it.
 * ToNativePath only reverses the mapping and cleans nothing.
 */
#include "console/native_path.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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

std::string ToEnginePath(const std::string& nativePath) {
    std::string absolute = CleanNativePath(nativePath);
    if (absolute.empty() || absolute[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        if (getcwd(cwd.data(), cwd.size()) != nullptr) {
            std::string base = cwd.data();
            if (base.back() != '/') base += '/';
            absolute = base + absolute;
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
    // "Z:" alone stands for the root.
    return native.empty() ? "/" : native;
}

std::string ProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    // readlink adds no terminator, so the length it returns bounds the string.
    std::string exe =
        length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string("./x");
    exe.erase(exe.rfind('/') + 1);
    return ToEnginePath(exe);
}

}  // namespace tarnel::console
