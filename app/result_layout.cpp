/*
 * Holds the column tables of two result lists and computes their column order, widths, sorting and
 * cell colours from plain values. A saved order text goes through ApplyColumnOrder to become
 * display positions, and ColumnOrderText turns positions back into text. Both rely on tags, not on
 * column indexes, and on position 0 belonging to the hidden column. The functions share no
 * changing state, so they can be called in any order.
 */
#include "app/result_layout.h"

#include <algorithm>
#include <cstring>

#include "settings/ini_file.h"

namespace tarnel {

const char* const kHiddenColumnCaption = ".";

const std::array<ColumnDef, 4> kArchiveColumns{{
    {kHiddenColumnCaption, 0, 0, ColumnAlign::Left},
    {"名称", 1, 128, ColumnAlign::Left},
    {"路径", 2, 280, ColumnAlign::Left},
    {"状态", 3, 80, ColumnAlign::Left},
}};

const ColumnDef kSizeColumn{"文件大小", kSizeColumnTag, 80, ColumnAlign::Right};

const std::array<ColumnDef, 6> kStatusColumns{{
    {kHiddenColumnCaption, 0, 0, ColumnAlign::Left},
    {"SFV", 1, 234, ColumnAlign::Left},
    {"共有文件", 2, 75, ColumnAlign::Right},
    {"好", 3, 60, ColumnAlign::Right},
    {"坏", 4, 60, ColumnAlign::Right},
    {"缺少", 5, 60, ColumnAlign::Right},
}};

// Puts the size column (tag 4) before the status column (tag 3). While the size column is absent,
// its digit is passed over and 1, 2, 3 remain.
const char* const kDefaultArchiveOrder = "1243";
const char* const kDefaultStatusOrder = "12345";

int FindColumnByTag(const std::vector<int>& tags, const std::vector<int>& order, int tag) {
    // The search starts at position 1, so 0 can stand for "not found".
    int found = 0;
    for (size_t position = 1; position < order.size(); ++position) {
        const int column = order[position];
        if (column >= 0 && static_cast<size_t>(column) < tags.size() && tags[column] == tag) {
            found = static_cast<int>(position);
        }
    }
    return found;
}

std::vector<int> ApplyColumnOrder(const std::vector<int>& tags, std::vector<int> order,
                                  std::string_view text) {
    size_t position = 1;
    for (const char c : text) {
        if (position >= order.size()) break;
        if (c < '0' || c > '9') continue;
        const int from = FindColumnByTag(tags, order, c - '0');
        if (from == 0) continue;
        const int column = order[from];
        // With tags and order both 0 to 4, "1243" leaves 1 and 2 in place, then moves column 4 to
        // position 3: {0,1,2,4,3}. A repeated digit moves its column again, so "11" gives
        // {0,2,1,3,4}.
        order.erase(order.begin() + from);
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(position), column);
        ++position;
    }
    return order;
}

std::string ColumnOrderText(const std::vector<int>& tags, const std::vector<int>& order) {
    std::string text;
    for (size_t position = 1; position < order.size(); ++position) {
        const int column = order[position];
        if (column < 0 || static_cast<size_t>(column) >= tags.size()) continue;
        // Tags must stay single digits, because ApplyColumnOrder reads the text one character at a
        // time.
        text += std::to_string(tags[column]);
    }
    return text;
}

std::vector<int> KeepHiddenColumnFirst(const std::vector<int>& tags, std::vector<int> order) {
    for (size_t position = 1; position < order.size(); ++position) {
        const int column = order[position];
        if (column >= 0 && static_cast<size_t>(column) < tags.size() && tags[column] == 0) {
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(position));
            order.insert(order.begin(), column);
            break;
        }
    }
    return order;
}

AutoWidths AutomaticColumnWidths(int windowWidth, bool sizeColumnShown) {
    AutoWidths widths;
    widths.status = {0, windowWidth - 287, 75, 60, 60, 60};
    const int quarter = windowWidth / 4;
    const int name = quarter + 8;
    // A window width of 800 gives a name width of 208 and a path width of 399 with the size column
    // or 479 without. The visible columns add up to 767 either way, as the path gives up the 80
    // that the size column takes.
    widths.archive = {0, name, windowWidth - name - (sizeColumnShown ? 193 : 113), 80, 80};
    return widths;
}

const std::string& ListRow::SortText(int dataNumber) const {
    if (dataNumber <= 0 || static_cast<size_t>(dataNumber) >= data.size()) return caption;
    return data[dataNumber];
}

int CompareRows(const ListRow& a, const ListRow& b, int dataNumber) {
    const std::string& left = a.SortText(dataNumber);
    const std::string& right = b.SortText(dataNumber);
    const size_t common = std::min(left.size(), right.size());
    // memcmp compares unsigned bytes, so UTF-8 text beyond ASCII sorts after ASCII. When one text
    // begins the other, the shorter comes first.
    const int bytes = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
    if (bytes != 0) return bytes;
    if (left.size() == right.size()) return 0;
    return left.size() < right.size() ? -1 : 1;
}

std::optional<uint32_t> ArchiveCellColor(const std::string& caption, uint32_t goodColor) {
    if (caption.empty()) return std::nullopt;
    const std::optional<int32_t> value = ParseIntegerText(caption);
    // The cast keeps the bit pattern, so a caption of "-1" gives 0xFFFFFFFF.
    return value ? static_cast<uint32_t>(*value) : goodColor;
}

std::optional<uint32_t> StatusCellColor(const std::string& caption, uint32_t goodColor, uint32_t badColor) {
    if (caption.empty()) return goodColor;
    if (caption == " ") return badColor;
    return std::nullopt;
}

}  // namespace tarnel
