// The entry lines of a list, packed for lists of millions of short lines: their bytes in blocks
// of up to 4 MiB, each line whole inside one block, and one 32-bit end offset per line. A line
// costs its bytes and four more (a std::string per line costs 32 and a heap block), and a block,
// once full, is never moved, so reading a list never holds two copies of its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

class EntryList {
public:
    // The bytes a block holds before the next line starts another; a longer line gets a block
    // of its own size.
    static constexpr size_t kBlockBytes = size_t{4} << 20;

    EntryList() = default;
    EntryList(std::initializer_list<std::string_view> lines);

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t index) const;

    // Throws std::bad_alloc when the lines would pass 4 GiB, as an allocation that fails.
    void Add(std::string_view line);
    // Keeps the first `count` lines.
    void Truncate(size_t count);
    void Clear() { Truncate(0); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;
        const_iterator(const EntryList* list, size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const EntryList* list_;
        size_t index_;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const EntryList& a, const EntryList& b);
    friend bool operator!=(const EntryList& a, const EntryList& b) { return !(a == b); }

private:
    // The lines' bytes laid end to end make one space of 32-bit offsets: a line starts where the
    // line before it ends, and a block holds the lines from its start to the next block's.
    std::vector<std::string> blocks_;
    std::vector<uint32_t> blockStarts_;  // the offset of each block's first byte
    std::vector<uint32_t> ends_;         // the offset past each line's last byte
};

}  // namespace tarnel
