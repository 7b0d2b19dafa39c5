#include "core/checksum_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/entry_lines.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::LinesOf;
using test::TempDir;
using Lines = std::vector<std::string>;

const std::string kMd5(32, 'a');
const std::string kSha1 = std::string(39, '0') + "F";
const std::string kSha256(64, 'c');
const std::string kSha512(128, 'd');

TEST(DigestLineTest, FormsEscapesAndKinds) {
    struct Case {
        std::string line;
        LineKind kind;
        std::string entry;  // the engine's line form, for an entry
    };
    const Case cases[] = {
        {kMd5 + "  movie.r00", LineKind::Entry, "movie.r00 " + kMd5},
        {kMd5 + " *movie.r00", LineKind::Entry, "movie.r00 " + kMd5},  // the binary marker
        {kMd5 + " movie.r00", LineKind::Entry, "movie.r00 " + kMd5},   // one blank, as md5sum reads it
        {kMd5 + "   lead", LineKind::Entry, " lead " + kMd5},           // the name starts with a blank
        {kSha1 + "  My File.rar", LineKind::Entry, "My File.rar " + kSha1},
        {kSha256 + "  sub/a b.bin", LineKind::Entry, "sub/a b.bin " + kSha256},
        {"  " + kSha512 + "  x", LineKind::Entry, "x " + kSha512},  // leading blanks skipped
        {"\\" + kSha256 + "  a\\nb", LineKind::Entry, "a\nb " + kSha256},
        {"\\" + kSha256 + "  back\\\\slash", LineKind::Entry, "back\\slash " + kSha256},
        {"\\" + kSha256 + "  cr\\rhere", LineKind::Entry, "cr\rhere " + kSha256},
        {kSha256 + "  a\\nb", LineKind::Entry, "a\\nb " + kSha256},  // no leading backslash: as written
        {"MD5 (movie.r00) = " + kMd5, LineKind::Entry, "movie.r00 " + kMd5},
        {"SHA256 (a (1)) = b) = " + kSha256, LineKind::Entry, "a (1)) = b " + kSha256},
        {"SHA1 (x) = " + kSha1, LineKind::Entry, "x " + kSha1},
        {"\\SHA512 (a\\nb) = " + kSha512, LineKind::Entry, "a\nb " + kSha512},
        {"SHA512 (x) = " + kSha256, LineKind::NotEntry, ""},  // the tag and the length disagree
        {"SHA3-256 (x) = " + kSha256, LineKind::NotEntry, ""},
        {"CRC32 (x) = 1234ABCD", LineKind::NotEntry, ""},
        {kMd5.substr(1) + "  short", LineKind::NotEntry, ""},
        {"1234ABCD  eight", LineKind::NotEntry, ""},  // CRC-32 is no digest of these lists
        {kMd5 + "g  x", LineKind::NotEntry, ""},
        {kMd5 + "  ", LineKind::NotEntry, ""},  // no name
        {kMd5, LineKind::NotEntry, ""},
        {"\\" + kMd5 + "  bad\\tescape", LineKind::NotEntry, ""},
        {"\\" + kMd5 + "  ends\\", LineKind::NotEntry, ""},
        {"movie.r00 1A2B3C4D", LineKind::NotEntry, ""},  // an SFV line
        {"# " + kMd5 + "  x", LineKind::Comment, ""},
        {"   ", LineKind::Comment, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(DigestLineKind(line), c.kind) << c.line;
        if (c.kind == LineKind::Entry) {
            EXPECT_EQ(line, c.entry) << c.line;
            EXPECT_EQ(SfvEntryChecksum(line).size(), SfvEntryChecksum(c.entry).size());
        }
    }
}

TEST(DigestLineTest, EntryLinesGiveNameAndKind) {
    std::string line = "\\" + kSha256 + " *dir/x y\\\\z";
    ASSERT_EQ(DigestLineKind(line), LineKind::Entry);
    EXPECT_EQ(SfvEntryName(line), "dir/x y\\z");
    EXPECT_EQ(SfvEntryChecksum(line), kSha256);
    EXPECT_EQ(EntryDigestKind(line), DigestKind::Sha256);
    EXPECT_EQ(EntryDigestKind("name 1A2B3C4D"), std::nullopt);  // CRC-32
    EXPECT_EQ(SfvEntryName("My File.rar 1A2B3C4D"), "My File.rar");
    EXPECT_EQ(SfvEntryChecksum("My File.rar 1A2B3C4D"), "1A2B3C4D");
}

TEST(ListNameTest, FormAndKindByName) {
    struct Case {
        const char* name;
        ListForm form;
        std::optional<DigestKind> kind;
    };
    const Case cases[] = {
        {"Z:\\a\\x.md5", ListForm::Digests, DigestKind::Md5},
        {"x.MD5", ListForm::Digests, DigestKind::Md5},
        {"x.sha1", ListForm::Digests, DigestKind::Sha1},
        {"x.sha224", ListForm::Digests, DigestKind::Sha224},
        {"release.sha256", ListForm::Digests, DigestKind::Sha256},
        {"x.sha384", ListForm::Digests, DigestKind::Sha384},
        {"x.sha512", ListForm::Digests, DigestKind::Sha512},
        {"x.sha256sum", ListForm::Digests, DigestKind::Sha256},
        {"x.md5sums", ListForm::Digests, DigestKind::Md5},
        {"MD5SUMS", ListForm::Digests, DigestKind::Md5},
        {"Z:\\d\\SHA256SUMS", ListForm::Digests, DigestKind::Sha256},
        {"sha512sums.txt", ListForm::Digests, DigestKind::Sha512},
        {"SHA1SUMS", ListForm::Digests, DigestKind::Sha1},
        {"x.sfv", ListForm::Sfv, std::nullopt},
        {"x.md5.sfv", ListForm::Sfv, std::nullopt},
        {".md5", ListForm::Sfv, std::nullopt},  // an extension alone names no list
        {"CHECKSUMS", ListForm::Sfv, std::nullopt},
        {"x.sha", ListForm::Sfv, std::nullopt},
        {"MD5SUMS.bak", ListForm::Sfv, std::nullopt},
    };
    for (const Case& c : cases) {
        const ListName got = ListNameOf(c.name);
        EXPECT_EQ(got.form, c.form) << c.name;
        EXPECT_EQ(got.kind, c.kind) << c.name;
    }
    EXPECT_EQ(DigestListExtension(DigestKind::Sha256), ".sha256");
    EXPECT_EQ(DigestListExtension(DigestKind::Md5), ".md5");
}

TEST(ChecksumListReadTest, MixedLengthsCommentsAndLinesThatAreNoEntries) {
    TempDir dir;
    dir.Write("a", "12");
    dir.Write("b", "12345");
    dir.Write("SHA256SUMS", "# made by hand\r\n" + kMd5 + "  a\r\n" + kSha256 + " *b\r\n\r\nnot a line\n" + kSha512 +
                                "  gone\nSHA256 (b) = " + kSha256 + "\nb 1A2B3C4D\n");
    RunState run;
    EntryList entries;
    ListReading reading;
    ASSERT_EQ(ReadChecksumList(dir / "SHA256SUMS", entries, run, &reading), SfvReadResult::Read);
    EXPECT_EQ(LinesOf(entries), (Lines{"a " + kMd5, "b " + kSha256, "gone " + kSha512, "b " + kSha256}));
    EXPECT_EQ(reading.form, ListForm::Digests);
    EXPECT_EQ(reading.notEntries, 2u);  // "not a line" and the SFV line
    EXPECT_EQ(run.BytesTotal.load(), 2u + 5u + 5u);
}

TEST(ChecksumListReadTest, SfvFilesReadAsBeforeAndUnnamedListsByTheirLines) {
    TempDir dir;
    const std::string digestLine = kMd5 + "  a";
    const std::string sfvText = "; comment\r\na 1A2B3C4D\r\n" + digestLine + "\r\nzz\r\n";
    dir.Write("a", "x");
    dir.Write("list.sfv", sfvText);
    dir.Write("CHECKSUMS", sfvText);
    RunState run;
    EntryList sfv;
    ListReading reading;
    ASSERT_EQ(ReadChecksumList(dir / "list.sfv", sfv, run, &reading), SfvReadResult::Read);
    EntryList bySfvReader;
    ASSERT_EQ(ReadSfvFile(dir / "list.sfv", bySfvReader, run), SfvReadResult::Read);
    EXPECT_EQ(sfv, bySfvReader);
    EXPECT_EQ(LinesOf(sfv), (Lines{"a 1A2B3C4D"}));
    EXPECT_EQ(reading.form, ListForm::Sfv);
    EXPECT_EQ(reading.notEntries, 2u);

    EntryList either;
    ASSERT_EQ(ReadChecksumList(dir / "CHECKSUMS", either, run, &reading), SfvReadResult::Read);
    EXPECT_EQ(LinesOf(either), (Lines{"a 1A2B3C4D", "a " + kMd5}));
    EXPECT_EQ(reading.form, ListForm::Digests);
    EXPECT_EQ(reading.notEntries, 1u);

    EntryList none;
    EXPECT_EQ(ReadChecksumList(dir / "absent.md5", none, run, &reading), SfvReadResult::NotOpened);
    EXPECT_TRUE(none.empty());
}

TEST(ListNameEscapeTest, EscapesAsCoreutilsDoes) {
    EXPECT_FALSE(NeedsEscape("plain name.bin"));
    EXPECT_TRUE(NeedsEscape("a\nb"));
    EXPECT_TRUE(NeedsEscape("a\\b"));
    EXPECT_TRUE(NeedsEscape("a\rb"));
    EXPECT_EQ(EscapedListName("a\nb\\c\rd"), "a\\nb\\\\c\\rd");
    // What the reader makes of it again.
    std::string line = "\\" + kMd5 + "  " + EscapedListName("a\nb\\c\rd");
    ASSERT_EQ(DigestLineKind(line), LineKind::Entry);
    EXPECT_EQ(SfvEntryName(line), "a\nb\\c\rd");
}

}  // namespace
}  // namespace tarnel
