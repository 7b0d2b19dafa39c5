// An SFV list given as "-": read from standard input once, whole, and served to the engine as
// the file "-" of the current folder, so that its names are looked up there. Every other path
// goes to the platform's file system unchanged. The list is read before any check starts, and
// installed while the checks run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tarnel::console {

// The path "-" as the command line names standard input.
bool NamesStandardInput(const std::string& nativePath);

class StandardInputList : public FileSystem {
public:
    // `enginePath`: the engine's path the list is served under; `text`: its bytes.
    StandardInputList(std::string enginePath, std::string text);

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share, Disposition disposition,
                                   IoError* error) override;
    uint32_t Attributes(const std::string& path) override;
    std::optional<DirEntry> FindEntry(const std::string& path) override;
    std::optional<FoundEntry> LookUp(const std::string& path) override;
    uint64_t ListedSize(const std::string& path) override;
    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override;
    bool DeleteFile(const std::string& path, IoError* error) override;
    bool DeleteUnheldFile(const std::string& path, IoError* error) override;
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override;
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override;
    bool CreateFolder(const std::string& path, IoError* error) override;
    void Prefetch(const std::string& path, uint64_t length) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
    std::string ShortPathName(const std::string& path) override;
    bool NamesIgnoreCase() override;
    // Folders are the platform's: the list is a file, never a folder.
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override;

private:
    bool IsList(const std::string& path) const;
    bool Refuse(const std::string& path, IoError* error) const;

    const std::string path_;
    const std::string text_;
    FileSystem& inner_;
};

// Everything standard input holds; nullopt with `error` set when it cannot be read.
std::optional<std::string> ReadStandardInput(std::string& error);

}  // namespace tarnel::console
