/*
 * Makes chosen paths fail by wrapping the files that the real file system opens. Open looks the
 * path up once and returns no file, the plain file, or one of two wrappers that own the real file
 * and forward what they don't break. Changing the path sets later therefore does not affect files
 * already open. Renames and replaces are checked by target path through Refused before they reach
 * the real file system. ReferenceCrc32 is separate and gives tests a checksum to compare with.
 */
#include "failing_paths_file_system.h"

#ifdef TARNEL_TEST_ZLIB
#include <zlib.h>
#else
#include "core/crc32/crc32.h"
#endif

namespace tarnel::test {

namespace {

constexpr const char* kAccessDenied = "Access is denied";
constexpr const char* kBadSector = "The drive cannot find the sector requested";
constexpr const char* kDiskFull = "There is not enough space on the disk";

// Reads fail without reaching the real file, so the caller's buffer and the file position stay
// untouched.
class FailingReadFile : public OpenFile {
public:
    explicit FailingReadFile(std::unique_ptr<OpenFile> inner) : inner_(std::move(inner)) {}
    std::optional<size_t> Read(void*, size_t, IoError* error) override {
        if (error) *error = {27, kBadSector};
        return std::nullopt;
    }
    std::optional<size_t> ReadAt(uint64_t, void*, size_t, IoError* error) override {
        if (error) *error = {27, kBadSector};
        return std::nullopt;
    }
    bool Seek(uint64_t offset, IoError* error) override { return inner_->Seek(offset, error); }
    bool Write(const void* buffer, size_t size, IoError* error) override {
        return inner_->Write(buffer, size, error);
    }
    bool Close(IoError* error) override { return inner_->Close(error); }

private:
    std::unique_ptr<OpenFile> inner_;
};

class HalfWriteFile : public OpenFile {
public:
    explicit HalfWriteFile(std::unique_ptr<OpenFile> inner) : inner_(std::move(inner)) {}
    std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
        return inner_->Read(buffer, size, error);
    }
    std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
        return inner_->ReadAt(offset, buffer, size, error);
    }
    bool Seek(uint64_t offset, IoError* error) override { return inner_->Seek(offset, error); }
    bool Write(const void* buffer, size_t size, IoError* error) override {
        // The first half really lands in the file, rounded down: 9 bytes leave 4, and 1 byte
        // leaves none. If the real write fails, its own error is reported instead.
        if (!inner_->Write(buffer, size / 2, error)) return false;
        if (error) *error = {112, kDiskFull};
        return false;
    }
    bool Close(IoError* error) override { return inner_->Close(error); }

private:
    std::unique_ptr<OpenFile> inner_;
};

}  // namespace

std::unique_ptr<OpenFile> FailingPathsFileSystem::Open(const std::string& path, Access access, Share share,
                                                       Disposition disposition, IoError* error) {
    // Checked before the real open, so a refused path is neither created nor truncated.
    if (refuseOpen.count(path)) {
        if (error) *error = {5, kAccessDenied};
        return nullptr;
    }
    std::unique_ptr<OpenFile> file = Inner().Open(path, access, share, disposition, error);
    if (!file) return file;
    // A path gets one wrapper at most: if failRead names it, its writes go through whole even when
    // failWrite would accept it.
    if (failRead.count(path)) return std::make_unique<FailingReadFile>(std::move(file));
    // An unset failWrite is tested first because calling an empty std::function throws.
    if (access != Access::Read && failWrite && failWrite(path))
        return std::make_unique<HalfWriteFile>(std::move(file));
    return file;
}

// True means refused, with the error filled in if the caller wants one. The source path is not
// looked at.
bool FailingPathsFileSystem::Refused(const std::string& to, IoError* error) const {
    if (!refuseMove.count(to)) return false;
    if (error) *error = {5, kAccessDenied};
    return true;
}

uint32_t ReferenceCrc32(const std::string& bytes) {
#ifdef TARNEL_TEST_ZLIB
    // The length is passed as zlib's uInt, so the input must fit in that type.
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
#else
    return Crc32Of(bytes.data(), bytes.size());
#endif
}

}  // namespace tarnel::test
