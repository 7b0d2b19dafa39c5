#include "core/entry_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/entry_lines.h"

namespace tarnel {
namespace {

using test::LinesOf;
using Lines = std::vector<std::string>;

// Lines of many lengths, over several blocks: empty ones, one that fills a block to its last
// byte, one that does not fit the rest of its block, and one longer than a whole block.
Lines ManyLines() {
    Lines lines = {"", "a 1A2B3C4D", ""};
    for (int i = 0; i < 3000; ++i) lines.push_back(std::string(1000 + i % 7, static_cast<char>('a' + i % 26)));
    size_t used = 0;
    for (const std::string& line : lines) used += line.size();
    lines.push_back(std::string(EntryList::kBlockBytes - used % EntryList::kBlockBytes, 'f'));  // fills its block
    lines.push_back(std::string(EntryList::kBlockBytes - 10, 'n'));                            // starts the next
    lines.push_back(std::string(20, 'x'));                                                     // does not fit it
    lines.push_back(std::string(EntryList::kBlockBytes + 5, 'h'));                              // a block of its own
    lines.push_back("after 00000000");
    lines.push_back("");
    return lines;
}

EntryList ListOf(const Lines& lines) {
    EntryList list;
    for (const std::string& line : lines) list.Add(line);
    return list;
}

TEST(EntryListTest, HoldsEveryLineAsAdded) {
    const Lines lines = ManyLines();
    const EntryList list = ListOf(lines);
    ASSERT_EQ(list.size(), lines.size());
    EXPECT_EQ(LinesOf(list), lines);
    EXPECT_EQ(list[1], "a 1A2B3C4D");
    EXPECT_TRUE(EntryList().empty());
}

// Cut at every kind of place (inside a block, at a block's end, inside the oversized line's
// block, before every line), the kept lines stay, and lines added after follow them.
TEST(EntryListTest, TruncateKeepsTheFirstLinesAndAddsAfterThem) {
    const Lines lines = ManyLines();
    const size_t n = lines.size();
    for (const size_t keep : {size_t{0}, size_t{1}, size_t{2}, size_t{1500}, n - 7, n - 6, n - 5, n - 4, n - 3, n - 1, n}) {
        SCOPED_TRACE("keep " + std::to_string(keep));
        EntryList list = ListOf(lines);
        list.Truncate(keep);
        Lines expected(lines.begin(), lines.begin() + keep);
        EXPECT_EQ(LinesOf(list), expected);
        for (const std::string& line : {std::string("new 11111111"), std::string(EntryList::kBlockBytes - 3, 'm'),
                                        std::string("last 22222222")}) {
            list.Add(line);
            expected.push_back(line);
        }
        EXPECT_EQ(LinesOf(list), expected);
    }
}

TEST(EntryListTest, EqualWhenTheLinesAreEqual) {
    const EntryList ab = {"a 1A2B3C4D", "b 5E6F7A8B"};
    EXPECT_EQ(ab, (EntryList{"a 1A2B3C4D", "b 5E6F7A8B"}));
    EXPECT_NE(ab, (EntryList{"a 1A2B3C4D"}));
    EXPECT_NE(ab, (EntryList{"a 1A2B3C4D", "b 5E6F7A8C"}));
    EXPECT_NE(ab, (EntryList{"a 1A2B3C4Db", " 5E6F7A8B"}));  // the same bytes cut elsewhere
    EXPECT_EQ(EntryList(), EntryList());
}

}  // namespace
}  // namespace tarnel
