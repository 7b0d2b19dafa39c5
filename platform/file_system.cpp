#include "platform/file_system.h"

namespace tarnel {

const char* const kReplacedMeanwhileText = "Another file has taken its name since it was checked: left alone";

namespace {
FileSystem* g_installed = nullptr;
}  // namespace

FileSystem& Fs() { return g_installed ? *g_installed : PlatformFileSystem(); }

uint64_t FileSystem::ListedSize(const std::string& path) {
    const std::optional<DirEntry> entry = FindEntry(path);
    return entry && (entry->attributes & kAttrDirectory) == 0 ? entry->size : 0;
}

std::optional<FoundEntry> FileSystem::LookUpEntry(const std::string& path) { return LookUp(path); }

bool FileSystem::ListNames(const std::string& folder, std::vector<std::string>* names) {
    std::vector<DirEntry> entries;
    if (!ListFolder(folder, &entries)) return false;
    for (DirEntry& entry : entries) names->push_back(std::move(entry.name));
    return true;
}

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : previous_(g_installed) { g_installed = &fs; }
// Restores the previous pointer, so nested scopes must end in reverse order.
ScopedFileSystem::~ScopedFileSystem() { g_installed = previous_; }

bool FileExists(const std::string& path) {
    const uint32_t attributes = Fs().Attributes(path);
    return attributes != kInvalidAttributes && (attributes & kAttrDirectory) == 0;
}

bool PathIsFolder(const std::string& path) {
    const uint32_t attributes = Fs().Attributes(path);
    // kInvalidAttributes has the directory bit set too; without the first test a missing path
    // would pass as a folder.
    return attributes != kInvalidAttributes && (attributes & kAttrDirectory) != 0;
}

}  // namespace tarnel
