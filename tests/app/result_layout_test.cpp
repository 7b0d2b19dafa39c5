#include "app/result_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Order = std::vector<int>;

// The upper list as first built: hidden, name, path, status, and (shown) the size column last.
std::vector<int> ArchiveTags(bool withSize) {
    std::vector<int> tags = {0, 1, 2, 3};
    if (withSize) tags.push_back(4);
    return tags;
}

Order Identity(size_t count) {
    Order order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

TEST(ColumnOrder, AppliesOrderTextsPositionByPosition) {
    struct Case {
        const char* text;
        bool withSize;
        Order order;  // column index per display position
        const char* readBack;
    };
    const Case cases[] = {
        {"1243", true, {0, 1, 2, 4, 3}, "1243"},  // the default puts size between path and status
        {"1243", false, {0, 1, 2, 3}, "123"},     // no size column: its digit is passed over
        {"3124", true, {0, 3, 1, 2, 4}, "3124"},
        {"312", false, {0, 3, 1, 2}, "312"},
        {"312", true, {0, 3, 1, 2, 4}, "3124"},  // columns not named keep their relative order
        {"", true, {0, 1, 2, 3, 4}, "1234"},
        {"x9-3", false, {0, 3, 1, 2}, "312"},   // other characters and unknown tags are skipped
        {"0321", false, {0, 3, 2, 1}, "321"},   // the hidden column is found only at 1 and up
        {"33333", false, {0, 1, 2, 3}, "123"},  // a repeated tag moves its column on again
        {"4321", true, {0, 4, 3, 2, 1}, "4321"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.withSize ? " with size" : " without size"));
        const std::vector<int> tags = ArchiveTags(c.withSize);
        const Order order = ApplyColumnOrder(tags, Identity(tags.size()), c.text);
        EXPECT_EQ(c.order, order);
        EXPECT_EQ(c.readBack, ColumnOrderText(tags, order));
    }
}

TEST(ColumnOrder, ARepeatedDigitStopsOnceEveryPositionIsFilled) {
    // With four columns, positions 1 to 3 are filled by "123"; the rest is not looked at.
    const std::vector<int> tags = ArchiveTags(false);
    EXPECT_EQ((Order{0, 1, 2, 3}), ApplyColumnOrder(tags, Identity(4), "1233333"));
    EXPECT_EQ((Order{0, 3, 2, 1}), ApplyColumnOrder(tags, Identity(4), "3211"));
}

TEST(ColumnOrder, DragOfStatusInFrontOfNameGivesTheSavedTexts) {
    // The header drag itself is the list view's; what it leaves is read back as the text.
    EXPECT_EQ("3124", ColumnOrderText(ArchiveTags(true), {0, 3, 1, 2, 4}));
    EXPECT_EQ("312", ColumnOrderText(ArchiveTags(false), {0, 3, 1, 2}));
    // A size column made after a drag and put back by the saved text lands where it was.
    const Order restored = ApplyColumnOrder(ArchiveTags(true), Identity(5), "3142");
    EXPECT_EQ((Order{0, 3, 1, 4, 2}), restored);
}

TEST(ColumnOrder, FindsTheLastColumnWithATagAtPositionOneAndUp) {
    const std::vector<int> tags = {0, 1, 2, 4, 4};
    const Order order = {0, 3, 1, 4, 2};
    EXPECT_EQ(3, FindColumnByTag(tags, order, 4));
    EXPECT_EQ(2, FindColumnByTag(tags, order, 1));
    EXPECT_EQ(0, FindColumnByTag(tags, order, 0));  // the hidden column at position 0 is not seen
    EXPECT_EQ(0, FindColumnByTag(tags, order, 7));
}

TEST(ColumnOrder, TheHiddenColumnIsPutBackFirstAfterADrag) {
    const std::vector<int> tags = ArchiveTags(false);
    EXPECT_EQ((Order{0, 2, 1, 3}), KeepHiddenColumnFirst(tags, {2, 0, 1, 3}));
    EXPECT_EQ((Order{0, 3, 1, 2}), KeepHiddenColumnFirst(tags, {3, 1, 2, 0}));
    EXPECT_EQ((Order{0, 1, 2, 3}), KeepHiddenColumnFirst(tags, {0, 1, 2, 3}));
}

TEST(AutomaticColumnWidths, FollowTheWindowWidth) {
    struct Case {
        int width;
        bool withSize;
        int name, path, sfv;
    };
    const Case cases[] = {
        {520, false, 138, 269, 233},
        {520, true, 138, 189, 233},
        {1600, false, 408, 1079, 1313},
        {523, false, 138, 272, 236},  // a quarter rounds toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const AutoWidths widths = AutomaticColumnWidths(c.width, c.withSize);
        EXPECT_EQ(c.name, widths.archive[1]);
        EXPECT_EQ(c.path, widths.archive[2]);
        EXPECT_EQ(80, widths.archive[3]);
        EXPECT_EQ(80, widths.archive[4]);
        EXPECT_EQ(c.sfv, widths.status[1]);
        EXPECT_EQ(75, widths.status[2]);
        EXPECT_EQ(60, widths.status[3]);
        EXPECT_EQ(60, widths.status[4]);
        EXPECT_EQ(60, widths.status[5]);
    }
    EXPECT_EQ(218, ArchiveListHeight(376));
}

ListRow Row(std::string caption, std::array<std::string, 6> data) {
    return {std::move(caption), std::move(data)};
}

TEST(CompareRows, IsOrdinalCaseSensitiveTextByDataNumber) {
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    const Case cases[] = {
        {"10", "9", -1},                        // counts sort as text
        {"9", "9", 0},   {"B", "a", -1},        // upper case before lower case
        {"a", "ab", -1},                        // a prefix first
        {"", "a", -1},   {"\xB0\xA1", "z", 1},  // bytes compare unsigned: a GBK character after ASCII
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        for (int data = 1; data <= 5; ++data) {
            ListRow a, b;
            a.data[data] = c.left;
            b.data[data] = c.right;
            const int result = CompareRows(a, b, data);
            EXPECT_EQ(c.sign, (result > 0) - (result < 0));
        }
    }
}

TEST(CompareRows, DataNumberZeroComparesTheCaptions) {
    const ListRow good = Row("", {"", "x.sfv", "10", "10", "0", "0"});
    const ListRow bad = Row(" ", {"", "a.sfv", "10", "9", "1", "0"});
    EXPECT_LT(CompareRows(good, bad, 0), 0);
    EXPECT_GT(CompareRows(good, bad, 1), 0);
    // Sorting the lower list by the good count puts "10" before "9".
    std::vector<ListRow> rows = {bad, good};
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ListRow& a, const ListRow& b) { return CompareRows(a, b, 3) < 0; });
    EXPECT_EQ("10", rows[0].data[3]);
}

TEST(CellColors, FollowTheCaptions) {
    constexpr uint32_t kGood = 0x00FF00, kBad = 0x0000FF;
    EXPECT_EQ(std::optional<uint32_t>(0xC0C0C0), ArchiveCellColor("12632256", kGood));
    EXPECT_EQ(std::optional<uint32_t>(0xFFFFFFFF), ArchiveCellColor("-1", kGood));
    EXPECT_EQ(std::optional<uint32_t>(kGood), ArchiveCellColor("red", kGood));  // not a number
    EXPECT_EQ(std::nullopt, ArchiveCellColor("", kGood));
    EXPECT_EQ(std::optional<uint32_t>(kGood), StatusCellColor("", kGood, kBad));
    EXPECT_EQ(std::optional<uint32_t>(kBad), StatusCellColor(" ", kGood, kBad));
    EXPECT_EQ(std::nullopt, StatusCellColor("  ", kGood, kBad));
    EXPECT_EQ(std::nullopt, StatusCellColor("x", kGood, kBad));
}

TEST(RowCaps, DropTheTopRowOnlyAboveTheCap) {
    EXPECT_FALSE(DropsTopRow(kArchiveRowCap, kArchiveRowCap));
    EXPECT_TRUE(DropsTopRow(kArchiveRowCap + 1, kArchiveRowCap));
    EXPECT_FALSE(DropsTopRow(kStatusRowCap, kStatusRowCap));
    EXPECT_TRUE(DropsTopRow(kStatusRowCap + 1, kStatusRowCap));
}

TEST(ColumnDefinitions, TagsFollowPositionsAndTheSizeColumnIsRightAligned) {
    for (size_t i = 0; i < kArchiveColumns.size(); ++i)
        EXPECT_EQ(static_cast<int>(i), kArchiveColumns[i].tag);
    for (size_t i = 0; i < kStatusColumns.size(); ++i) EXPECT_EQ(static_cast<int>(i), kStatusColumns[i].tag);
    EXPECT_EQ(0, kArchiveColumns[0].width);
    EXPECT_EQ(0, kStatusColumns[0].width);
    EXPECT_EQ(kSizeColumnTag, kSizeColumn.tag);
    EXPECT_EQ(ColumnAlign::Right, kSizeColumn.align);
    EXPECT_EQ(ColumnAlign::Right, kStatusColumns[2].align);
    EXPECT_EQ(ColumnAlign::Left, kStatusColumns[1].align);
}

}  // namespace
}  // namespace tarnel
