// How an entry's name finds its file: "." and ".." resolved on the text, the blanks and dots
// Windows drops from a classic path dropped, and on POSIX a file of the very name first.
#include "core/entry_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

TEST(EntryNameTest, DotsAreResolvedOnTheTextAndNamesLeavingTheFolderResolveToNothing) {
    struct Case {
        std::string name;
        std::optional<std::string> resolved;
    };
    const Case cases[] = {
        {"", ""},
        {"x.bin", "x.bin"},
        {"sub\\..\\here.bin", "here.bin"},
        {"sub/../here.bin", "here.bin"},
        {"a\\b\\..\\c\\.\\d.bin", "a\\c\\d.bin"},
        {"a\\\\b//c.bin", "a\\b\\c.bin"},
        {".\\x.bin", "x.bin"},
        {"sub\\", "sub\\"},
        {"sub\\x\\..\\", "sub\\"},
        {"...\\x.bin", "...\\x.bin"},  // three dots are a name
        {"..x\\x..", "..x\\x.."},
        {"sub \\..\\x.bin", "x.bin"},
        {"..\\x.bin", std::nullopt},
        {"sub\\..\\..\\x.bin", std::nullopt},
        {"a\\..\\b\\..\\..\\x.bin", std::nullopt},
        {"sub\\..", std::nullopt},  // the folder itself
        {".", std::nullopt},
        {"\\x.bin", std::nullopt},
        {"/x.bin", std::nullopt},
        {"Z:x.bin", std::nullopt},
        {std::string("x.bin\0y", 7), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvedEntryName(c.name), c.resolved) << "'" << c.name << "'";
}

TEST(EntryNameTest, ClassicLookupDropsWhatWindowsDrops) {
    const std::pair<std::string, std::string> cases[] = {
        {"file1.mp3    ", "file1.mp3"},
        {"file1.mp3...", "file1.mp3"},
        {"file1.mp3 . .", "file1.mp3"},
        {"sub.\\x.bin", "sub\\x.bin"},  // one dot of another element
        {"sub..\\x.bin", "sub.\\x.bin"},
        {"sub \\x.bin ", "sub \\x.bin"},  // blanks of another element stay
        {" lead.bin", " lead.bin"},
        {"in side.bin", "in side.bin"},
        {"x.bin", "x.bin"},
        {"sub\\", "sub\\"},
        {"", ""},
        // A form that would leave an element empty or of dots alone is not taken.
        {"sub\\. .", "sub\\. ."},
        {"...\\x.bin", "...\\x.bin"},
        {"a.\\..x", "a\\..x"},
    };
    for (const auto& [resolved, classic] : cases)
        EXPECT_EQ(ClassicLookupName(resolved), classic) << "'" << resolved << "'";
}

// Windows finds "file1.mp3" for "file1.mp3   "; where a name may keep its blanks, a file of that
// very name is found first.
TEST(EntryNameTest, EntryFileNameIsTheExactNameOnlyWhereAFileHoldsIt) {
    test::TempDir dir;
    dir.Write("file1.mp3", "f");
    EXPECT_EQ(EntryFileName(dir.path(), "file1.mp3   "), "file1.mp3");
    EXPECT_EQ(EntryFileName(dir.path(), "sub\\..\\file1.mp3.."), "file1.mp3");
    EXPECT_EQ(EntryFileName(dir.path(), "gone.mp3 "), "gone.mp3");
    EXPECT_EQ(EntryFileName(dir.path(), "..\\file1.mp3"), std::nullopt);
    if (NamesKeepTrailingBlanks()) {
        dir.Write("both.mp3  ", "exact");
        dir.Write("both.mp3", "trimmed");
        EXPECT_EQ(EntryFileName(dir.path(), "both.mp3  "), "both.mp3  ");
        EXPECT_EQ(EntryFileName(dir.path(), "both.mp3 "), "both.mp3");
    }
}

}  // namespace
}  // namespace tarnel
