#include "test_support/folder_swapper.h"

#include <chrono>

#include <stdio.h>
#include <unistd.h>

namespace tarnel::test {
namespace {

// How long the link stands in the folder's place each time.
constexpr auto kLinkTime = std::chrono::microseconds(200);

// "Z:\tmp\x" is "/tmp/x".
std::string NativeOf(const std::string& path) {
    std::string native = path.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace

FolderSwapper::FolderSwapper(std::string folder, std::string linkTarget)
    : folder_(std::move(folder)), linkTarget_(std::move(linkTarget)), thread_([this] { Run(); }) {}

FolderSwapper::~FolderSwapper() { Stop(); }

long FolderSwapper::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return swaps_;
}

void FolderSwapper::Run() {
    const std::string folder = NativeOf(folder_);
    const std::string away = folder + ".away";
    const std::string target = NativeOf(linkTarget_);
    while (!stop_) {
        if (rename(folder.c_str(), away.c_str()) != 0) break;
        const bool linked = symlink(target.c_str(), folder.c_str()) == 0;
        std::this_thread::sleep_for(kLinkTime);
        if (linked) unlink(folder.c_str());
        if (rename(away.c_str(), folder.c_str()) != 0) break;
        ++swaps_;
        std::this_thread::sleep_for(kLinkTime);
    }
}

}  // namespace tarnel::test
