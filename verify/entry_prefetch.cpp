#include "verify/entry_prefetch.h"

#include <mutex>
#include <vector>

#include "core/file_crc32.h"
#include "core/file_digest.h"

namespace tarnel {

namespace {

// Prefetches End could not destroy yet, with helpers still in a step. Never destroyed itself:
// at the program's end such a helper may still be in its read.
struct KeptPrefetches {
    std::mutex mutex;
    std::vector<std::unique_ptr<EntryPrefetch>> prefetches;
};

KeptPrefetches& Kept() {
    static KeptPrefetches* const kept = new KeptPrefetches;
    return *kept;
}

}  // namespace

EntryPrefetch::EntryPrefetch(size_t count, PathOf pathOf, WillRead willRead, const RunState& run,
                             size_t first, int threads, DigestOf digestOf)
    : pathOf_(std::move(pathOf)),
      willRead_(std::move(willRead)),
      digestOf_(std::move(digestOf)),
      ahead_(
          count, [this](size_t index, const ReadAhead::Grant& grant) { Fetch(index, grant); }, run,
          {kItemsAhead, kBytesAhead, threads}, first) {}

const EntryPrefetch::ReadFile* EntryPrefetch::ReadFor(size_t index, const FileStamp& now) const {
    const ReadFile& file = read_[index % read_.size()];
    if (file.index != index || file.stamp != now) return nullptr;
    return &file;
}

std::optional<uint32_t> EntryPrefetch::TakeCrc(size_t index, const FileStamp& now) {
    const ReadFile* file = ReadFor(index, now);
    if (file == nullptr || !file->digest.empty()) return std::nullopt;
    return file->crc;
}

std::optional<std::string> EntryPrefetch::TakeDigest(size_t index, const FileStamp& now) {
    const ReadFile* file = ReadFor(index, now);
    if (file == nullptr || file->digest.empty()) return std::nullopt;
    return file->digest;
}

void EntryPrefetch::End(std::unique_ptr<EntryPrefetch> prefetch) {
    if (prefetch) {
        {
            std::unique_lock<std::shared_mutex> lock(prefetch->owner_);
            prefetch->ownerGone_ = true;
        }
        prefetch->ahead_.StopHelpers();
    }
    KeptPrefetches& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    std::erase_if(kept.prefetches, [](const std::unique_ptr<EntryPrefetch>& earlier) {
        return earlier->ahead_.HelpersEnded(std::chrono::milliseconds(0));
    });
    if (prefetch && !prefetch->ahead_.HelpersEnded(kHelperGrace))
        kept.prefetches.push_back(std::move(prefetch));
}

void EntryPrefetch::Fetch(size_t index, const ReadAhead::Grant& grant) {
    std::string path;
    std::optional<DigestKind> digestKind;
    {
        std::shared_lock<std::shared_mutex> lock(owner_);
        if (ownerGone_) return;
        path = pathOf_(index);
        if (digestOf_) digestKind = digestOf_(index);
    }
    if (path.empty()) return;
    // The lookup alone is what a missing or known-good entry costs the check.
    const std::optional<FoundEntry> found = Fs().LookUp(path);
    if (!found) return;
    const DirEntry& entry = found->entry;
    if ((entry.attributes & kAttrDirectory) != 0 || entry.size == 0) return;
    {
        std::shared_lock<std::shared_mutex> lock(owner_);
        if (ownerGone_ || !willRead_(index, entry)) return;
    }
    if (entry.size > kLargestFileAhead) return;
    if (!grant(entry.size)) return;
    if (entry.size <= kLargestFileAnnounced) Fs().Prefetch(path, entry.size);
    const auto goOn = [&] { return grant.GoOn(); };
    FileStamp readFrom;
    if (digestKind) {
        if (!DigestAvailable(*digestKind)) return;
        std::optional<std::string> digest = FileDigestAhead(path, entry.size, *digestKind, goOn, &readFrom);
        if (digest) read_[index % read_.size()] = ReadFile{index, readFrom, 0, std::move(*digest)};
        return;
    }
    const std::optional<uint32_t> crc = FileCrc32Ahead(path, entry.size, goOn, &readFrom);
    if (crc) read_[index % read_.size()] = ReadFile{index, readFrom, *crc, {}};
}

}  // namespace tarnel
