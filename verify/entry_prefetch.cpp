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

std::optional<uint32_t> EntryPrefetch::TakeCrc(size_t index, const DirEntry& found) {
    const ReadFile& file = read_[index % read_.size()];
    if (file.index != index || file.size != found.size || file.lastWrite != found.lastWrite)
        return std::nullopt;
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
    if (crc) read_[index % read_.size()] = ReadFile{index, found->size, found->lastWrite, *crc};
}

}  // namespace tarnel
