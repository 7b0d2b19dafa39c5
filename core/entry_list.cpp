#include "core/entry_list.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tarnel {

EntryList::EntryList(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) Add(line);
}

std::string_view EntryList::operator[](size_t index) const {
    const uint32_t start = index == 0 ? 0 : ends_[index - 1];
    const uint32_t end = ends_[index];
    if (start == end) return {};
    // The last block that starts at or before the line's start holds the whole line.
    const size_t block = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), start) - blockStarts_.begin() - 1;
    return std::string_view(blocks_[block]).substr(start - blockStarts_[block], end - start);
}

void EntryList::Add(std::string_view line) {
    const uint64_t start = ends_.empty() ? 0 : ends_.back();
    if (start + line.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    if (blocks_.empty() || blocks_.back().size() + line.size() > kBlockBytes) {
        // The first block grows as a short list needs; after it the list is long, and a block
        // takes its whole size at once instead of copying itself as it grows.
        std::string block;
        if (!blocks_.empty()) block.reserve(std::max(kBlockBytes, line.size()));
        blocks_.push_back(std::move(block));
        blockStarts_.push_back(static_cast<uint32_t>(start));
    }
    blocks_.back().append(line);
    ends_.push_back(static_cast<uint32_t>(start + line.size()));
}

void EntryList::Truncate(size_t count) {
    if (count >= ends_.size()) return;
    ends_.resize(count);
    const uint32_t kept = count == 0 ? 0 : ends_.back();
    // A block that starts where the kept lines end holds none of them.
    while (!blocks_.empty() && blockStarts_.back() >= kept) {
        blocks_.pop_back();
        blockStarts_.pop_back();
    }
    if (!blocks_.empty()) blocks_.back().resize(kept - blockStarts_.back());
}

bool operator==(const EntryList& a, const EntryList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace tarnel
