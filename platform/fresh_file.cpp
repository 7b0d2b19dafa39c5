#include "platform/fresh_file.h"

namespace tarnel {

namespace {
constexpr int kFreshNames = 100;
}  // namespace

FreshFile CreateFreshFile(const std::string& stem, Share share, IoError* error, const std::string& avoid) {
    FreshFile fresh;
    for (int n = 1; n <= kFreshNames; ++n) {
        const std::string path = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (path == avoid) continue;
        IoError failure;
        fresh.file = Fs().Open(path, Access::Write, share, Disposition::CreateNew, &failure);
        if (fresh.file) {
            fresh.path = path;
            return fresh;
        }
        if (error) *error = failure;
        // A taken name (a file, a folder or a link, dangling or not) moves on to the next one;
        // any other failure is the one to report.
        if (Fs().Attributes(path) == kInvalidAttributes && !Fs().FindEntry(path)) return fresh;
    }
    return fresh;
}

}  // namespace tarnel
