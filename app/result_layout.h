// The layout rules of the main window's two result lists, free of any window: the columns and
// their tags, the column order texts, the automatic widths, the sort comparison, the row
// colours and the row caps.
//
// Every column has a tag that names the data it shows, whatever its place. Column 0 of each
// list is the hidden caption column (tag 0); the others show data 1 to 4 (upper list) or 1 to 5
// (lower list). A list's columns are described by `tags` (the tag of each column, in the order
// the columns were made) and `order` (for each display position, the index of the column shown
// there), which is how a report list view keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

enum class ColumnAlign { Left, Right };

struct ColumnDef {
    const char* caption;
    int tag;
    int width;
    ColumnAlign align;
};

// The hidden caption column's caption until the first activation; it is never wider than this.
extern const char* const kHiddenColumnCaption;
constexpr int kHiddenColumnMaxWidth = 1;

// The upper list's columns: hidden, name, path, status. The size column is added on demand.
extern const std::array<ColumnDef, 4> kArchiveColumns;
extern const ColumnDef kSizeColumn;
constexpr int kSizeColumnTag = 4;
constexpr int kArchiveStatusTag = 3;  // the status, with the reason of a file that could not be read
// The lower list's columns: hidden, SFV, total, good, bad, missing.
extern const std::array<ColumnDef, 6> kStatusColumns;

// Default order texts.
extern const char* const kDefaultArchiveOrder;  // "1243"
extern const char* const kDefaultStatusOrder;   // "12345"

// Row caps: a row added to a list holding more rows than this first deletes the top row.
constexpr int kArchiveRowCap = 2000;
constexpr int kStatusRowCap = 500;
// True when adding a row to a list of `rowCount` rows first deletes its top row.
constexpr bool DropsTopRow(int rowCount, int cap) { return rowCount > cap; }

// The display position (1 and up) of the last column with `tag`; 0 when none has it.
int FindColumnByTag(const std::vector<int>& tags, const std::vector<int>& order, int tag);

// The order after applying an order text: position by position from 1, each decimal digit
// whose tag a column has moves that column to the position (the others shift up by one);
// other characters and unknown tags are passed over, and the walk ends once every position
// after the first is filled.
std::vector<int> ApplyColumnOrder(const std::vector<int>& tags, std::vector<int> order,
                                  std::string_view text);

// The order text of a list: the tags of the columns at positions 1 and up, as digits.
std::string ColumnOrderText(const std::vector<int>& tags, const std::vector<int>& order);

// The hidden column back at position 0 when a header drag has put another column there.
std::vector<int> KeepHiddenColumnFirst(const std::vector<int>& tags, std::vector<int> order);

// The widths the automatic mode gives for an outer window width.
struct AutoWidths {
    std::array<int, 5> archive{};  // by tag 1 to 4 (index 0 unused)
    std::array<int, 6> status{};   // by tag 1 to 5 (index 0 unused)
};
AutoWidths AutomaticColumnWidths(int windowWidth, bool sizeColumnShown);

// The upper list's height for an outer window height.
constexpr int ArchiveListHeight(int windowHeight) { return windowHeight / 2 + 30; }

// A row as both lists hold it: the hidden caption and the data fields 1 to 5 (data[0] unused).
struct ListRow {
    std::string caption;
    std::array<std::string, 6> data;

    // The text a sort by `dataNumber` compares: the caption for 0, else that data field.
    const std::string& SortText(int dataNumber) const;
};

// The sort comparison: ordinal and case-sensitive, byte by byte ("10" before "9"); negative,
// zero or positive.
int CompareRows(const ListRow& a, const ListRow& b, int dataNumber);

// The text colour of an upper-list cell: the row's colour from its caption, the good colour
// when the caption is not a number, nullopt (left as it is) when the caption is empty.
std::optional<uint32_t> ArchiveCellColor(const std::string& caption, uint32_t goodColor);
// The text colour of a lower-list cell: good for an empty caption, bad for a single blank,
// nullopt for anything else.
std::optional<uint32_t> StatusCellColor(const std::string& caption, uint32_t goodColor, uint32_t badColor);

}  // namespace tarnel
