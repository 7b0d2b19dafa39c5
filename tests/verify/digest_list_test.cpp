// The verifier over the checksum lists of coreutils' digest tools: the same rows, counts,
// markers, renames, known-good record and picker as for an SFV file, each entry checked by the
// digest its own line names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/checksum_list.h"
#include "core/text.h"
#include "platform/digest.h"
#include "verify/check_bench.h"
#include "verify/test_files.h"
#include "verify/verifier.h"

namespace tarnel {
namespace {

using test::CheckBench;
using test::FileRows;
using test::kBadColour;
using test::kGoodColour;
using test::kMissingColour;
using test::Names;

// Published digests (RFC 1321, FIPS 180) of "abc" and of the empty message.
struct KnownDigests {
    DigestKind kind;
    const char* abc;
    const char* empty;
};
const KnownDigests kKnown[] = {
    {DigestKind::Md5, "900150983cd24fb0d6963f7d28e17f72", "d41d8cd98f00b204e9800998ecf8427e"},
    {DigestKind::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {DigestKind::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {DigestKind::Sha512,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
     "2a9ac94fa54ca49f",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81"
     "a538327af927da3e"},
};

class DigestListTest : public ::testing::Test, public CheckBench {
protected:
    void CheckList(const std::string& name, EntryChoice choice = EntryChoice::All) {
        listPath = dir / name;
        VerifySfvFile({choice, listPath}, ctx);
    }
    SfvRow ListCounts(int total, int good, int bad, int missing) const {
        return {listPath, std::to_string(total), std::to_string(good), std::to_string(bad), std::to_string(missing)};
    }
    std::string listPath;
};

// Lists in the forms md5sum, sha1sum, sha256sum and sha512sum write them (plain with and without
// the binary marker, and tagged), of files whose digests are published: good, bad and missing
// entries, whatever the case of the digits.
TEST_F(DigestListTest, EveryKindInBothFormsGivesItsVerdicts) {
    dir.Write("abc.txt", "abc");
    dir.Write("empty", "");
    dir.Write("changed", "abd");
    for (const KnownDigests& known : kKnown) {
        const std::string tag(DigestTag(known.kind));
        const std::string plain = std::string(known.abc) + "  abc.txt\n" + AsciiUpper(known.empty) + " *empty\n" +
                                  known.abc + "  changed\n" + known.abc + "  gone.bin\n";
        const std::string tagged = tag + " (abc.txt) = " + known.abc + "\n" + tag + " (empty) = " + known.empty +
                                   "\n" + tag + " (changed) = " + known.abc + "\n" + tag + " (gone.bin) = " + known.abc +
                                   "\n";
        for (const std::string& text : {plain, tagged}) {
            SCOPED_TRACE(text);
            host.fileRows.clear();
            host.sfvRows.clear();
            const std::string name = "list" + DigestListExtension(known.kind);
            dir.Write(name, text);
            CheckList(name);
            EXPECT_EQ(host.fileRows, (FileRows{Row("abc.txt", kStatusGood, "3", kGoodColour),
                                               Row("empty", kStatusGood, "0", kGoodColour),
                                               Row("changed", kStatusBad, "3", kBadColour),
                                               Row("gone.bin", kStatusMissing, "", kMissingColour), Separator()}));
            EXPECT_EQ(host.sfvRows, (test::SfvRows{ListCounts(4, 2, 1, 1)}));
            EXPECT_EQ(run.BytesDone.load(), 6u);
        }
    }
}

// A list that mixes digests checks each line by its own length, beside an SFV line of a file named
// neither way; lines that are no entries are told to the host before the rows.
TEST_F(DigestListTest, MixedKindsEachByItsOwnLineAndLinesThatAreNoEntriesAreTold) {
    dir.Write("abc.txt", "abc");
    std::string text;
    for (const KnownDigests& known : kKnown) text += std::string(known.abc) + "  abc.txt\n";
    text += "this is no line of a list\n" + test::EntryLine("abc.txt", "abc") + "\n";
    dir.Write("CHECKSUMS", text);
    CheckList("CHECKSUMS");
    EXPECT_EQ(host.Statuses(), (std::vector<std::string>{kStatusGood, kStatusGood, kStatusGood, kStatusGood,
                                                         kStatusGood, ""}));
    EXPECT_EQ(host.sfvRows, (test::SfvRows{ListCounts(5, 5, 0, 0)}));
    EXPECT_EQ(host.notEntryNotes, std::vector<std::string>{listPath + ": 1"});
    EXPECT_EQ(host.calls.front(), "not entries");
}

// Bad files are renamed and marked, missing ones marked, as for an SFV file; an SFV file's lines
// that are no entries are told as a digest list's are.
TEST_F(DigestListTest, RenamesAndMarkersAsForAnSfvFile) {
    options.RenameBadRars1 = true;
    options.MakeDummyofBadRars1 = true;
    dir.Write("changed", "abd");
    dir.Write("list.md5", std::string(kKnown[0].abc) + "  changed\n" + kKnown[0].abc + "  gone.bin\n");
    CheckList("list.md5");
    EXPECT_EQ(test::FolderNames(dir.path()),
              (Names{"changed_BAD_OR_INCOMPLETE", "gone.bin_MISSING", "list.md5"}));
    EXPECT_TRUE(host.notEntryNotes.empty());
    WriteSfv({"x 1A2B3C4D", "no entry", "; a comment", "x.bin 1234567"});
    Check();
    ASSERT_EQ(host.notEntryNotes.size(), 1u);
    EXPECT_EQ(host.notEntryNotes[0].substr(host.notEntryNotes[0].size() - 3), ": 2");
}

// The known-good record's key holds the digest the line expects, so a file that keeps its time
// and size is not read again, and a line that expects another digest reads it.
TEST_F(DigestListTest, KnownGoodKeysHoldTheDigestOfTheirKind) {
    ctx.runOptions.skipKnownGood = true;
    dir.Write("abc.txt", "abc");
    const std::string sha256 = kKnown[2].abc;
    dir.Write("list.sha256", sha256 + "  abc.txt\n" + sha256 + "  gone.bin\n");
    CheckList("list.sha256");
    const std::string record = test::ReadAll(StoreFolder() + KnownGoodFileName(listPath));
    const std::string key = KnownGoodKey(*Fs().FindEntry(dir / "abc.txt"), sha256, "abc.txt");
    EXPECT_NE(record.find(key + "\r\n"), std::string::npos) << record;
    EXPECT_NE(key.find(AsciiUpper(sha256)), std::string::npos);

    // Same size, same time, other bytes: vouched for by the key, so not read.
    const FileTime time = Fs().FindEntry(dir / "abc.txt")->lastWrite;
    dir.Write("abc.txt", "xyz");
    test::SetLastWriteTime(dir / "abc.txt", time);
    host.fileRows.clear();
    CheckList("list.sha256");
    EXPECT_EQ(host.fileRows.front(), Row("abc.txt", kStatusGood, "3", kGoodColour));
    EXPECT_EQ(run.BytesDone.load(), 3u);
}

// The picker shows each entry on one line: a name holding a line break goes to it escaped, as the
// list writes it, and the entry picked is checked under its real name.
TEST_F(DigestListTest, PickerShowsEscapedNamesAndChecksThePick) {
    const std::string md5 = kKnown[0].abc;
    dir.Write("abc.txt", "abc");
    dir.Write("list.md5", "\\" + md5 + "  line\\nbreak\n" + md5 + "  abc.txt\n");
    host.picker = [&](const std::string& lines, PickerItems) {
        EXPECT_EQ(lines, "line\\nbreak " + md5 + "\r\nabc.txt " + md5 + "\r\n");
        return "line\\nbreak " + md5 + "\r\n";
    };
    CheckList("list.md5", EntryChoice::Picked);
    EXPECT_EQ(host.fileRows, (FileRows{Row("line\nbreak", kStatusMissing, "", kMissingColour), Separator()}));
}

// SHA-224 (the published digest of "abc") where the platform's library has it; where it has not
// (CNG), the entry is bad with the reason, and its file is never renamed.
TEST_F(DigestListTest, Sha224WhereTheLibraryHasItAndTheReasonWhereNot) {
    options.RenameBadRars1 = true;
    dir.Write("abc.txt", "abc");
    dir.Write("list.sha224", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7  abc.txt\n");
    CheckList("list.sha224");
    if (DigestAvailable(DigestKind::Sha224)) {
        EXPECT_EQ(host.fileRows.front(), Row("abc.txt", kStatusGood, "3", kGoodColour));
    } else {
        EXPECT_EQ(host.fileRows.front(),
                  Row("abc.txt", kStatusBad, "3", kBadColour, "SHA-224 is not available on this system"));
        EXPECT_TRUE(FileExists(dir / "abc.txt"));
    }
}

#ifndef _WIN32
// Runs a shell command in the folder; false when it fails.
bool RunIn(const std::string& folder, const std::string& command) {
    std::string native = folder.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return std::system(("cd '" + native + "' && " + command).c_str()) == 0;
}

// Lists made by coreutils' own tools, plain and tagged, with a name they escape (a line feed)
// and one in a subfolder: every file good, then the changed one bad.
TEST_F(DigestListTest, ListsMadeByCoreutilsCheckGood) {
    dir.Write("plain.bin", test::RandomBytes(1000, 1));
    dir.Write("sub\\in folder.bin", test::RandomBytes(70, 2));
    ASSERT_TRUE(RunIn(dir.path(), "printf 'x' > \"$(printf 'new\\nline')\""));
    for (const char* tool : {"md5sum", "sha1sum", "sha256sum", "sha512sum"}) {
        for (const char* tag : {"", " --tag"}) {
            const std::string list = std::string(tool) + (*tag ? "-tagged" : "") + ".txt";
            SCOPED_TRACE(list);
            ASSERT_TRUE(RunIn(dir.path(), std::string(tool) + tag + " plain.bin 'sub/in folder.bin' \"$(printf 'new\\nline')\" > " + list));
            host.fileRows.clear();
            host.sfvRows.clear();
            CheckList(list);
            EXPECT_EQ(host.fileRows, (FileRows{Row("plain.bin", kStatusGood, "1.000", kGoodColour),
                                               Row("sub/in folder.bin", kStatusGood, "70", kGoodColour),
                                               Row("new\nline", kStatusGood, "1", kGoodColour), Separator()}));
            EXPECT_EQ(host.sfvRows, (test::SfvRows{ListCounts(3, 3, 0, 0)}));
        }
    }
    dir.Write("plain.bin", test::RandomBytes(1000, 3));
    ASSERT_TRUE(RunIn(dir.path(), "sha256sum plain.bin > other.sha256 && sha256sum plain.bin >> other.sha256"));
    dir.Write("plain.bin", test::RandomBytes(1000, 4));
    host.fileRows.clear();
    CheckList("other.sha256");
    EXPECT_EQ(host.Statuses(), (std::vector<std::string>{kStatusBad, kStatusBad, ""}));
}
#endif

}  // namespace
}  // namespace tarnel
