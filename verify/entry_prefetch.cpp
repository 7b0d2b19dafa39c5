#include "verify/entry_prefetch.h"

#include <optional>

namespace tarnel {

namespace {

// Sixteen requests in flight keep solid-state disks and network shares busy. Not in the Windows
// build: its file layer has no way to ask for a read ahead, and under Wine lookups from several
// threads are served one at a time.
#if defined(_WIN32)
constexpr int kHelpers = 0;
#else
constexpr int kHelpers = 16;
#endif

}  // namespace

EntryPrefetch::EntryPrefetch(size_t count, PathOf pathOf, WillRead willRead, const RunState& run,
                             size_t first)
    : pathOf_(std::move(pathOf)),
      willRead_(std::move(willRead)),
      ahead_(
          count, [this](size_t index, const ReadAhead::Grant& grant) { Fetch(index, grant); }, run,
          {kItemsAhead, kBytesAhead, kHelpers}, first) {}

void EntryPrefetch::Fetch(size_t index, const ReadAhead::Grant& grant) const {
    const std::string path = pathOf_(index);
    if (path.empty()) return;
    // The lookup alone is what a missing or known-good entry costs the check.
    const std::optional<DirEntry> found = Fs().FindEntry(path);
    if (!found || (found->attributes & kAttrDirectory) != 0 || found->size == 0) return;
    if (!willRead_(index, *found)) return;
    if (found->size > kLargestFileAhead) return;
    if (grant(found->size)) Fs().Prefetch(path, found->size);
}

}  // namespace tarnel
