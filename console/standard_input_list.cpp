#include "console/standard_input_list.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarnel::console {

namespace {

// The list's stamp: no file on a volume, so the same whenever it is looked at.
FileStamp StampOf(const std::string& text) {
    FileStamp stamp;
    stamp.size = text.size();
    return stamp;
}

// The list's bytes as a file opened for reading.
class ListFile : public OpenFile {
public:
    explicit ListFile(const std::string& text) : text_(text) {}

    std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
        const std::optional<size_t> got = ReadAt(at_, buffer, size, error);
        if (got) at_ += *got;
        return got;
    }
    std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError*) override {
        if (offset >= text_.size()) return 0;
        const size_t count = std::min<uint64_t>(size, text_.size() - offset);
        std::memcpy(buffer, text_.data() + offset, count);
        return count;
    }
    bool Seek(uint64_t offset, IoError*) override {
        at_ = offset;
        return true;
    }
    bool Write(const void*, size_t, IoError* error) override {
        if (error) *error = {static_cast<uint32_t>(EBADF), std::strerror(EBADF)};
        return false;
    }
    bool Close(IoError*) override { return true; }
    std::optional<FileStamp> Stamp(IoError*) override { return StampOf(text_); }

private:
    const std::string& text_;
    uint64_t at_ = 0;
};

}  // namespace

bool NamesStandardInput(const std::string& nativePath) { return nativePath == "-"; }

StandardInputList::StandardInputList(std::string enginePath, std::string text)
    : path_(std::move(enginePath)), text_(std::move(text)), inner_(PlatformFileSystem()) {}

bool StandardInputList::IsList(const std::string& path) const { return path == path_; }

bool StandardInputList::Refuse(const std::string& path, IoError* error) const {
    if (!IsList(path)) return false;
    if (error) *error = {static_cast<uint32_t>(EROFS), std::strerror(EROFS)};
    return true;
}

std::unique_ptr<OpenFile> StandardInputList::Open(const std::string& path, Access access, Share share,
                                                  Disposition disposition, IoError* error) {
    if (!IsList(path)) return inner_.Open(path, access, share, disposition, error);
    if (access != Access::Read) {
        Refuse(path, error);
        return nullptr;
    }
    return std::make_unique<ListFile>(text_);
}

uint32_t StandardInputList::Attributes(const std::string& path) {
    return IsList(path) ? kAttrNormal : inner_.Attributes(path);
}

std::optional<DirEntry> StandardInputList::FindEntry(const std::string& path) {
    if (!IsList(path)) return inner_.FindEntry(path);
    DirEntry entry;
    entry.name = "-";
    entry.attributes = kAttrNormal;
    entry.size = text_.size();
    return entry;
}

std::optional<FoundEntry> StandardInputList::LookUp(const std::string& path) {
    if (!IsList(path)) return inner_.LookUp(path);
    return FoundEntry{*FindEntry(path), StampOf(text_)};
}

uint64_t StandardInputList::ListedSize(const std::string& path) {
    return IsList(path) ? text_.size() : inner_.ListedSize(path);
}

bool StandardInputList::ListFolder(const std::string& folder, std::vector<DirEntry>* entries) {
    return inner_.ListFolder(folder, entries);
}

bool StandardInputList::DeleteFile(const std::string& path, IoError* error) {
    return !Refuse(path, error) && inner_.DeleteFile(path, error);
}

bool StandardInputList::DeleteUnheldFile(const std::string& path, IoError* error) {
    return !Refuse(path, error) && inner_.DeleteUnheldFile(path, error);
}

bool StandardInputList::RenameFile(const std::string& from, const std::string& to, IoError* error) {
    return !Refuse(from, error) && !Refuse(to, error) && inner_.RenameFile(from, to, error);
}

bool StandardInputList::ReplaceFile(const std::string& from, const std::string& to, IoError* error) {
    return !Refuse(from, error) && !Refuse(to, error) && inner_.ReplaceFile(from, to, error);
}

bool StandardInputList::CreateFolder(const std::string& path, IoError* error) {
    return !Refuse(path, error) && inner_.CreateFolder(path, error);
}

void StandardInputList::Prefetch(const std::string& path, uint64_t length) {
    if (!IsList(path)) inner_.Prefetch(path, length);
}

std::optional<FileIdentity> StandardInputList::Identify(const std::string& path) {
    return IsList(path) ? std::nullopt : inner_.Identify(path);
}

std::string StandardInputList::ShortPathName(const std::string& path) { return inner_.ShortPathName(path); }

std::unique_ptr<HeldFolder> StandardInputList::HoldFolder(const std::string& path, IoError* error) {
    return inner_.HoldFolder(path, error);
}

bool StandardInputList::NamesIgnoreCase() { return inner_.NamesIgnoreCase(); }

std::optional<std::string> ReadStandardInput(std::string& error) {
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got == 0) return text;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        text.append(block, static_cast<size_t>(got));
    }
}

}  // namespace tarnel::console
