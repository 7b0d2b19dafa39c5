#include "verify/entry_prefetch.h"

#include <functional>

#include "core/checksum_list.h"
#include "core/file_crc32.h"
#include "core/file_digest.h"
#include "core/sfv.h"
#include "platform/digest.h"

namespace tarnel {

namespace {

// Whether the check will read the file a lookup found for the entry: not a device, and not a file
// the record (as the check began) vouches for.
bool WorthReading(const EntryPrefetch::Plan& plan, std::string_view line, const DirEntry& found) {
    if ((found.attributes & (kAttrDirectory | kAttrDevice)) != 0 || found.size == 0) return false;
    if (found.size > EntryPrefetch::kLargestFileAhead) return false;
    return !plan.knownGood ||
           !plan.knownGood->Contains(KnownGoodKey(found, SfvEntryChecksum(line), SfvEntryName(line)));
}

}  // namespace

EntryPrefetch::EntryPrefetch(std::shared_ptr<const Plan> plan, RunState& run, size_t first, int threads,
                             Start start)
    : shared_(std::make_shared<Shared>(Shared{std::move(plan), {}})),
      ahead_(
          shared_->plan->entries->size(),
          [shared = shared_](size_t index, const ReadAhead::Grant& grant) { Fetch(*shared, index, grant); },
          run, {kItemsAhead, kBytesAhead, threads}, first, SizingOf(start, shared_->plan, run),
          start == Start::Sizing ? ReadAhead::Fetching::Later : ReadAhead::Fetching::AtOnce) {}

ReadAhead::SurveyInto EntryPrefetch::SizingOf(Start start, const std::shared_ptr<const Plan>& plan,
                                              RunState& run) {
    if (start != Start::Sizing) return {};
    const ReadAhead::Survey size = [plan](size_t index) -> uint64_t {
        const std::string path = EntryLookupPath(plan->fs, plan->folder, (*plan->entries)[index]);
        return path.empty() ? 0 : plan->fs.ListedSize(path);
    };
    return {size, &run.BytesTotal};
}

const EntryPrefetch::ReadFile* EntryPrefetch::ReadFor(size_t index, const FileStamp& now) const {
    const ReadFile& file = shared_->read[index % shared_->read.size()];
    if (file.index != index || file.stamp != now) return nullptr;
    return &file;
}

std::optional<uint32_t> EntryPrefetch::TakeCrc(size_t index, const FileStamp& now) const {
    const ReadFile* file = ReadFor(index, now);
    if (file == nullptr || !file->digest.empty()) return std::nullopt;
    return file->crc;
}

std::optional<std::string> EntryPrefetch::TakeDigest(size_t index, const FileStamp& now) const {
    const ReadFile* file = ReadFor(index, now);
    if (file == nullptr || file->digest.empty()) return std::nullopt;
    return file->digest;
}

void EntryPrefetch::Fetch(Shared& shared, size_t index, const ReadAhead::Grant& grant) {
    const Plan& plan = *shared.plan;
    const std::string_view line = (*plan.entries)[index];
    const std::string path = EntryLookupPath(plan.fs, plan.folder, line);
    if (path.empty()) return;
    // The lookup alone is what a missing or known-good entry costs the check.
    const std::optional<FoundEntry> found = plan.fs.LookUp(path);
    if (!found || !WorthReading(plan, line, found->entry)) return;
    const uint64_t size = found->entry.size;
    if (!grant(size)) return;
    if (size <= kLargestFileAnnounced) plan.fs.Prefetch(path, size);
    const std::function<bool()> goOn = [&] { return grant.GoOn(); };
    ReadFile& slot = shared.read[index % shared.read.size()];
    FileStamp readFrom;
    if (const std::optional<DigestKind> kind = EntryDigestKind(line)) {
        if (!DigestAvailable(*kind)) return;
        std::optional<std::string> digest = FileDigestAhead(plan.fs, path, size, *kind, goOn, &readFrom);
        if (digest) slot = ReadFile{index, readFrom, 0, std::move(*digest)};
        return;
    }
    const std::optional<uint32_t> crc = FileCrc32Ahead(plan.fs, path, size, goOn, &readFrom);
    if (crc) slot = ReadFile{index, readFrom, *crc, {}};
}

}  // namespace tarnel
