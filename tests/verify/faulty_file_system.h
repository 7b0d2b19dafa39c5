// The tests' one faulty file system: it forwards to the platform's own and makes chosen operations
// fail, the faults real files cannot show (a read error in the middle of a file, a record that
// cannot be written, a disk that fills while an SFV file is written). A rule names its paths by a
// part (`Fail`) or exactly (`FailExactly`, with the system's words a test expects to see again).
// It also logs every call with its path, so a test can tell which files were opened or touched,
// and can run a hook after a read (to set run flags at a block boundary). Install it for one
// test with ScopedFileSystem. Calls may come from several threads (a worker, the second reader
// of a long file); the rules and the log are guarded, hooks run outside the lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "test_support/forwarding_file_system.h"

namespace tarnel::test {

// ReadAt is logged as such; a rule for Read covers it too.
enum class FsOp {
    Open,
    Read,
    ReadAt,
    Write,
    Attributes,
    Find,
    List,
    Delete,
    Rename,
    Replace,
    CreateFolder,
    Prefetch,  // a request to read ahead; `access` is unused
    Enter,     // a held folder's subfolder entered; the path is the subfolder's, ending in a backslash
};

// The words of the faults the creation tests show, as Windows gives them.
inline IoError AccessDenied() { return {5, "Access is denied"}; }
inline IoError BadSector() { return {27, "The drive cannot find the sector requested"}; }
inline IoError DiskFull() { return {112, "There is not enough space on the disk"}; }

class FaultyFileSystem : public ForwardingFileSystem {
public:
    struct Call {
        FsOp op;
        std::string path;
        Access access;  // for Open
    };

    // The n-th `op` (counted from 1) on a path that contains `pathPart` fails; n = 0 fails
    // every one. For Read and Write the path is the one the file was opened with.
    void Fail(FsOp op, std::string pathPart, int n = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        rules_.push_back({op, std::move(pathPart), false, n, 0, {5, "injected fault"}});
    }
    // Every `op` on exactly `path` fails with `error`. A rename or replace fails when either of
    // its paths is `path`.
    void FailExactly(FsOp op, std::string path, IoError error) {
        std::lock_guard<std::mutex> lock(mutex_);
        rules_.push_back({op, std::move(path), true, 0, 0, std::move(error)});
    }
    // A file opened for writing whose path `which` accepts (asked once, when it is opened) writes
    // half of what each write gives it and then fails with `error`, as a disk that fills up does.
    void FailWritesHalfway(std::function<bool(const std::string&)> which, IoError error) {
        std::lock_guard<std::mutex> lock(mutex_);
        halfwayWrites_.push_back({std::move(which), std::move(error)});
    }
    // The error of a halfway-write rule that takes the file `path` opened for writing.
    std::optional<IoError> HalfwayWriteFault(const std::string& path) {
        std::vector<HalfwayWrite> rules;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            rules = halfwayWrites_;
        }
        for (const HalfwayWrite& rule : rules) {
            if (rule.which(path)) return rule.error;
        }
        return std::nullopt;
    }

    // Every read of a file whose path contains `pathPart` that would return the byte at `offset`
    // fails, as over a bad sector; reads at other places succeed.
    void FailReadsOver(std::string pathPart, uint64_t offset) {
        std::lock_guard<std::mutex> lock(mutex_);
        badSpots_.push_back({std::move(pathPart), offset});
    }
    // True (with `error` filled) when a read of `size` bytes from `offset` covers a bad spot.
    bool OverBadSpot(const std::string& path, uint64_t offset, size_t size, IoError* error) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const BadSpot& spot : badSpots_) {
            if (!Contains(path, spot.pathPart) || spot.offset < offset || spot.offset - offset >= size)
                continue;
            if (error) {
                error->code = 23;
                error->text = "injected bad spot";
            }
            return true;
        }
        return false;
    }
    // Runs before every read of a file whose path contains `pathPart`, with the offset read
    // from; when it returns true the read fails.
    void BeforeRead(std::string pathPart, std::function<bool(uint64_t)> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        beforeHooks_.push_back({std::move(pathPart), std::move(hook)});
    }
    // True (with `error` filled) when a hook given to BeforeRead fails this read.
    bool FailedBeforeRead(const std::string& path, uint64_t offset, IoError* error) {
        std::vector<std::function<bool(uint64_t)>> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const BeforeHook& hook : beforeHooks_) {
                if (Contains(path, hook.pathPart)) due.push_back(hook.run);
            }
        }
        bool fail = false;
        for (const auto& run : due) fail = run(offset) || fail;
        if (fail && error) {
            error->code = 5;
            error->text = "injected fault";
        }
        return fail;
    }
    // Runs after every successful read of a file whose path contains `pathPart`, with the number
    // of such reads so far.
    void AfterRead(std::string pathPart, std::function<void(int)> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        hooks_.push_back({std::move(pathPart), std::move(hook), 0});
    }

    // Runs after every listing of a held folder whose path contains `pathPart`.
    void AfterList(std::string pathPart, std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        listHooks_.push_back({std::move(pathPart), std::move(hook)});
    }
    void Listed(const std::string& path) {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const ListHook& hook : listHooks_) {
                if (Contains(path, hook.pathPart)) due.push_back(hook.run);
            }
        }
        for (const auto& run : due) run();
    }

    // When set, answers NamesIgnoreCase in place of the platform.
    std::optional<bool> namesIgnoreCase;

    // Read these once the calls are over.
    const std::vector<Call>& calls() const { return calls_; }

    // Paths containing `pathPart` that were opened for reading, in order.
    std::vector<std::string> ReadOpens(const std::string& pathPart) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> paths;
        for (const Call& call : calls_) {
            if (call.op == FsOp::Open && call.access == Access::Read && Contains(call.path, pathPart)) {
                paths.push_back(call.path);
            }
        }
        return paths;
    }

    // Calls of any kind on paths containing `pathPart`.
    std::vector<Call> CallsOn(const std::string& pathPart) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> found;
        for (const Call& call : calls_) {
            if (Contains(call.path, pathPart)) found.push_back(call);
        }
        return found;
    }

    // True (with `error` filled) when this call is to fail; every call is logged.
    bool Faulted(FsOp op, const std::string& path, IoError* error, Access access = Access::Read) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({op, path, access});
        const Rule* failing = nullptr;
        for (Rule& rule : rules_) {
            const bool sameOp = rule.op == op || (rule.op == FsOp::Read && op == FsOp::ReadAt);
            const bool samePath = rule.exact ? path == rule.path : Contains(path, rule.path);
            if (!sameOp || !samePath) continue;
            ++rule.seen;
            if ((rule.n == 0 || rule.seen == rule.n) && !failing) failing = &rule;
        }
        if (failing && error) *error = failing->error;
        return failing != nullptr;
    }

    void ReadDone(const std::string& path) {
        std::vector<std::pair<std::function<void(int)>, int>> due;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Hook& hook : hooks_) {
                if (Contains(path, hook.pathPart)) due.emplace_back(hook.run, ++hook.seen);
            }
        }
        for (const auto& [run, n] : due) run(n);
    }

    std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                   Disposition disposition, IoError* error) override;

    uint32_t Attributes(const std::string& path) override {
        if (Faulted(FsOp::Attributes, path, nullptr)) return kInvalidAttributes;
        return Inner().Attributes(path);
    }
    std::optional<DirEntry> FindEntry(const std::string& path) override {
        if (Faulted(FsOp::Find, path, nullptr)) return std::nullopt;
        return Inner().FindEntry(path);
    }
    // A lookup is a find to the rules: a file they hide from FindEntry is hidden from it too.
    std::optional<FoundEntry> LookUp(const std::string& path) override {
        if (Faulted(FsOp::Find, path, nullptr)) return std::nullopt;
        return Inner().LookUp(path);
    }
    std::optional<FoundEntry> LookUpEntry(const std::string& path) override {
        if (Faulted(FsOp::Find, path, nullptr)) return std::nullopt;
        return Inner().LookUpEntry(path);
    }
    bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) override {
        if (Faulted(FsOp::List, folder, nullptr)) return false;
        return Inner().ListFolder(folder, entries);
    }
    bool DeleteFile(const std::string& path, IoError* error) override {
        if (Faulted(FsOp::Delete, path, error)) return false;
        return Inner().DeleteFile(path, error);
    }
    // A rule for Delete covers it too.
    bool DeleteUnheldFile(const std::string& path, IoError* error) override {
        if (Faulted(FsOp::Delete, path, error)) return false;
        return Inner().DeleteUnheldFile(path, error);
    }
    bool RenameFile(const std::string& from, const std::string& to, IoError* error) override {
        if (Faulted(FsOp::Rename, from, error) || Faulted(FsOp::Rename, to, error)) return false;
        return Inner().RenameFile(from, to, error);
    }
    bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) override {
        if (Faulted(FsOp::Replace, from, error) || Faulted(FsOp::Replace, to, error)) return false;
        return Inner().ReplaceFile(from, to, error);
    }
    bool CreateFolder(const std::string& path, IoError* error) override {
        if (Faulted(FsOp::CreateFolder, path, error)) return false;
        return Inner().CreateFolder(path, error);
    }
    void Prefetch(const std::string& path, uint64_t length) override {
        if (!Faulted(FsOp::Prefetch, path, nullptr)) Inner().Prefetch(path, length);
    }
    bool NamesIgnoreCase() override { return namesIgnoreCase.value_or(Inner().NamesIgnoreCase()); }
    // The held folder's calls pass the same rules, on the folder's path and the entry's name.
    std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) override;

private:
    struct Rule {
        FsOp op;
        std::string path;  // a part of the paths it takes, or with `exact` the one path
        bool exact;
        int n;
        int seen;
        IoError error;
    };
    struct HalfwayWrite {
        std::function<bool(const std::string&)> which;
        IoError error;
    };
    struct Hook {
        std::string pathPart;
        std::function<void(int)> run;
        int seen;
    };

    static bool Contains(const std::string& path, const std::string& part) {
        return path.find(part) != std::string::npos;
    }

    struct BeforeHook {
        std::string pathPart;
        std::function<bool(uint64_t)> run;
    };
    struct BadSpot {
        std::string pathPart;
        uint64_t offset;
    };
    struct ListHook {
        std::string pathPart;
        std::function<void()> run;
    };
    std::vector<ListHook> listHooks_;
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::vector<HalfwayWrite> halfwayWrites_;
    std::vector<Hook> hooks_;
    std::vector<BeforeHook> beforeHooks_;
    std::vector<BadSpot> badSpots_;
    std::vector<Call> calls_;
};

// An open file of the faulty file system: reads and writes pass its rules first.
class FaultyOpenFile : public OpenFile {
public:
    FaultyOpenFile(FaultyFileSystem& fs, std::string path, std::unique_ptr<OpenFile> inner,
                   std::optional<IoError> halfwayWrite)
        : fs_(fs), path_(std::move(path)), inner_(std::move(inner)), halfwayWrite_(std::move(halfwayWrite)) {}

    std::optional<size_t> Read(void* buffer, size_t size, IoError* error) override {
        const std::optional<size_t> got =
            ReadFrom(FsOp::Read, position_, size, error, [&] { return inner_->Read(buffer, size, error); });
        if (got) position_ += *got;
        return got;
    }
    std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) override {
        return ReadFrom(FsOp::ReadAt, offset, size, error,
                        [&] { return inner_->ReadAt(offset, buffer, size, error); });
    }
    bool Seek(uint64_t offset, IoError* error) override {
        if (!inner_->Seek(offset, error)) return false;
        position_ = offset;
        return true;
    }
    bool Write(const void* buffer, size_t size, IoError* error) override {
        if (fs_.Faulted(FsOp::Write, path_, error)) return false;
        if (!halfwayWrite_) return inner_->Write(buffer, size, error);
        if (!inner_->Write(buffer, size / 2, error)) return false;
        if (error) *error = *halfwayWrite_;
        return false;
    }
    bool Close(IoError* error) override { return inner_->Close(error); }
    std::optional<FileStamp> Stamp(IoError* error) override { return inner_->Stamp(error); }

private:
    template <class InnerRead>
    std::optional<size_t> ReadFrom(FsOp op, uint64_t offset, size_t size, IoError* error,
                                   InnerRead innerRead) {
        if (fs_.Faulted(op, path_, error) || fs_.FailedBeforeRead(path_, offset, error) ||
            fs_.OverBadSpot(path_, offset, size, error)) {
            return std::nullopt;
        }
        const std::optional<size_t> got = innerRead();
        if (got) fs_.ReadDone(path_);
        return got;
    }

    FaultyFileSystem& fs_;
    std::string path_;
    std::unique_ptr<OpenFile> inner_;
    std::optional<IoError> halfwayWrite_;
    uint64_t position_ = 0;  // where Read goes on
};

inline std::unique_ptr<OpenFile> FaultyFileSystem::Open(const std::string& path, Access access, Share share,
                                                        Disposition disposition, IoError* error) {
    if (Faulted(FsOp::Open, path, error, access)) return nullptr;
    std::unique_ptr<OpenFile> inner = Inner().Open(path, access, share, disposition, error);
    if (!inner) return nullptr;
    std::optional<IoError> halfway = access == Access::Read ? std::nullopt : HalfwayWriteFault(path);
    return std::make_unique<FaultyOpenFile>(*this, path, std::move(inner), std::move(halfway));
}

// A held folder of the faulty file system: each call passes its rules (and is logged) with the
// path of the entry it names, then reaches the real held folder.
class FaultyHeldFolder : public HeldFolder {
public:
    FaultyHeldFolder(FaultyFileSystem& fs, std::unique_ptr<HeldFolder> inner) : fs_(fs), inner_(std::move(inner)) {}

    const std::string& Path() const override { return inner_->Path(); }
    FileIdentity Identity() const override { return inner_->Identity(); }
    std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool throughLink, IoError* error) override {
        if (fs_.Faulted(FsOp::Enter, Path() + name + "\\", error)) return nullptr;
        return Wrap(fs_, inner_->Subfolder(name, throughLink, error));
    }
    bool List(std::vector<DirEntry>* entries, IoError* error) override {
        if (fs_.Faulted(FsOp::List, Path(), error)) return false;
        const bool listed = inner_->List(entries, error);
        fs_.Listed(Path());
        return listed;
    }
    std::optional<DirEntry> Find(const std::string& name) override {
        if (fs_.Faulted(FsOp::Find, Path() + name, nullptr)) return std::nullopt;
        return inner_->Find(name);
    }
    std::optional<FileIdentity> IdentifyEntry(const std::string& name) override { return inner_->IdentifyEntry(name); }
    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share, Disposition disposition,
                                   IoError* error) override {
        const std::string path = Path() + name;
        if (fs_.Faulted(FsOp::Open, path, error, access)) return nullptr;
        std::unique_ptr<OpenFile> file = inner_->Open(name, access, share, disposition, error);
        if (!file) return nullptr;
        std::optional<IoError> halfway = access == Access::Read ? std::nullopt : fs_.HalfwayWriteFault(path);
        return std::make_unique<FaultyOpenFile>(fs_, path, std::move(file), std::move(halfway));
    }
    bool Rename(const std::string& from, const std::string& to, const std::optional<FileIdentity>& expected,
                IoError* error) override {
        if (fs_.Faulted(FsOp::Rename, Path() + from, error) || fs_.Faulted(FsOp::Rename, Path() + to, error))
            return false;
        return inner_->Rename(from, to, expected, error);
    }
    bool Replace(const std::string& from, const std::string& to, IoError* error) override {
        if (fs_.Faulted(FsOp::Replace, Path() + from, error) || fs_.Faulted(FsOp::Replace, Path() + to, error))
            return false;
        return inner_->Replace(from, to, error);
    }
    bool Delete(const std::string& name, const std::optional<FileIdentity>& expected, IoError* error) override {
        if (fs_.Faulted(FsOp::Delete, Path() + name, error)) return false;
        return inner_->Delete(name, expected, error);
    }

    bool DeleteUnheld(const std::string& name, IoError* error) override {
        if (fs_.Faulted(FsOp::Delete, Path() + name, error)) return false;
        return inner_->DeleteUnheld(name, error);
    }

    static std::unique_ptr<HeldFolder> Wrap(FaultyFileSystem& fs, std::unique_ptr<HeldFolder> inner) {
        if (!inner) return nullptr;
        return std::make_unique<FaultyHeldFolder>(fs, std::move(inner));
    }

private:
    FaultyFileSystem& fs_;
    std::unique_ptr<HeldFolder> inner_;
};

inline std::unique_ptr<HeldFolder> FaultyFileSystem::HoldFolder(const std::string& path, IoError* error) {
    return FaultyHeldFolder::Wrap(*this, Inner().HoldFolder(path, error));
}

}  // namespace tarnel::test
