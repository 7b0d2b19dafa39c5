#include "verify/entry_prefetch.h"

#include "core/file_crc32.h"

namespace tarnel {

EntryPrefetch::EntryPrefetch(size_t count, PathOf pathOf, WillRead willRead, const RunState& run,
                             size_t first, int threads)
    : pathOf_(std::move(pathOf)),
      willRead_(std::move(willRead)),
      ahead_(
          count, [this](size_t index, const ReadAhead::Grant& grant) { Fetch(index, grant); }, run,
          {kItemsAhead, kBytesAhead, threads}, first) {}

void EntryPrefetch::Reach(size_t index) {
    ahead_.Reach(index);
    std::lock_guard<std::mutex> lock(readMutex_);
    read_.erase(read_.begin(), read_.lower_bound(index));  // entries passed without being read
}

std::optional<uint32_t> EntryPrefetch::TakeCrc(size_t index, const DirEntry& found) {
    std::lock_guard<std::mutex> lock(readMutex_);
    const auto it = read_.find(index);
    if (it == read_.end()) return std::nullopt;
    const ReadFile file = it->second;
    read_.erase(it);
    if (file.size != found.size || file.lastWrite != found.lastWrite) return std::nullopt;
    return file.crc;
}

void EntryPrefetch::Fetch(size_t index, const ReadAhead::Grant& grant) {
    const std::string path = pathOf_(index);
    if (path.empty()) return;
    // The lookup alone is what a missing or known-good entry costs the check.
    const std::optional<DirEntry> found = Fs().FindEntry(path);
    if (!found || (found->attributes & kAttrDirectory) != 0 || found->size == 0) return;
    if (!willRead_(index, *found)) return;
    if (found->size > kLargestFileAhead) return;
    if (!grant(found->size)) return;
    if (found->size <= kLargestFileAnnounced) Fs().Prefetch(path, found->size);
    const std::optional<uint32_t> crc = FileCrc32Ahead(path, found->size, [&] { return grant.GoOn(); });
    if (!crc) return;
    std::lock_guard<std::mutex> lock(readMutex_);
    read_[index] = ReadFile{found->size, found->lastWrite, *crc};
}

}  // namespace tarnel
