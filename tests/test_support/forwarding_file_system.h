// A file system that hands every call to another one, the platform's own unless given: the base
// of the test doubles that change a few operations and leave the others real.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tarnel::test {

// A held folder that hands every call to another one: the base of the doubles' held folders.
class ForwardingHeldFolder : public HeldFolder {
public:
    explicit ForwardingHeldFolder(std::unique_ptr<HeldFolder> inner) : inner_(std::move(inner)) {}

    const std::string& Path() const override { return inner_->Path(); }
    FileIdentity Identity() const override { return inner_->Identity(); }
    std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool throughLink,
                                          IoError* error) override {
        return inner_->Subfolder(name, throughLink, error);
    }
    bool List(std::vector<DirEntry>* entries, IoError* error) override {
        return inner_->List(entries, error);
    }
    std::optional<DirEntry> Find(const std::string& name) override { return inner_->Find(name); }
    std::optional<FileIdentity> IdentifyEntry(const std::string& name) override {
        return inner_->IdentifyEntry(name);
    }
    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        return inner_->Open(name, access, share, disposition, error);
    }
    bool Rename(const std::string& from, const std::string& to, const std::optional<FileIdentity>& expected,
                IoError* error) override {
        return inner_->Rename(from, to, expected, error);
    }
    bool Replace(const std::string& from, const std::string& to, IoError* error) override {
        return inner_->Replace(from, to, error);
    }
    bool Delete(const std::string& name, const std::optional<FileIdentity>& expected,
                IoError* error) override {
        return inner_->Delete(name, expected, error);
    }
    bool DeleteUnheld(const std::string& name, IoError* error) override {
        return inner_->DeleteUnheld(name, error);
    }

private:
    std::unique_ptr<HeldFolder> inner_;
};

class ForwardingFileSystem : public FileSystem {
public:
    // The reference is kept, not owned, so a file system passed in must outlive this object.
    explicit ForwardingFileSystem(FileSystem& inner = PlatformFileSystem()) : inner_(inner) {}

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override {
        return inner_.Open(path, access, share, disposition, error);
    }
    uint32_t Attributes(const std::string& path) override { return inner_.Attributes(path); }
    std::optional<DirEntry> FindEntry(const std::string& path) override { return inner_.FindEntry(path); }
    std::optional<FoundEntry> LookUp(const std::string& path) override { return inner_.LookUp(path); }
    std::optional<FoundEntry> LookUpEntry(const std::string& path) override { return inner_.LookUpEntry(path); }
    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        return inner_.ListFolder(folder, entries);
    }
    bool DeleteFile(const std::string& path, IoError* error) override {
        return inner_.DeleteFile(path, error);
    }
    bool DeleteUnheldFile(const std::string& path, IoError* error) override {
        return inner_.DeleteUnheldFile(path, error);
    }
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        return inner_.RenameFile(from, to, error);
    }
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        return inner_.ReplaceFile(from, to, error);
    }
    bool CreateFolder(const std::string& path, IoError* error) override {
        return inner_.CreateFolder(path, error);
    }
    void Prefetch(const std::string& path, uint64_t length) override { inner_.Prefetch(path, length); }
    std::string ShortPathName(const std::string& path) override { return inner_.ShortPathName(path); }
    bool NamesIgnoreCase() override { return inner_.NamesIgnoreCase(); }
    std::optional<FileIdentity> Identify(const std::string& path) override { return inner_.Identify(path); }
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override {
        return inner_.HoldFolder(path, error);
    }

protected:
    // HelperOpens::Open shows the use: it records the path under its mutex, unlocks, and then
    // calls Inner().Open, so a slow open does not hold up other threads.
    FileSystem& Inner() { return inner_; }

private:
    FileSystem& inner_;
};

}  // namespace tarnel::test
