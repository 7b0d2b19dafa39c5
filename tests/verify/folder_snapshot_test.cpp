#include "verify/folder_snapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/temp_dir.h"
#include "verify/marker_files.h"

namespace tarnel {
namespace {

// The snapshot rules a marker out only for a bare name in a folder it listed, of a kind it noted
// and found on no name (letter case ignored), until a marker of that kind is made.
TEST(FolderSnapshotTest, RulesOutOnlyMarkersOfANotedKindThatNoListedNameEndsIn) {
    test::TempDir dir;
    dir.Write("a.bin", "a");
    dir.Write("b.bin_bad_or_incomplete", "");
    FolderSnapshot snapshot(dir.path(), {kMissingSuffix, kBadSuffix});
    EXPECT_TRUE(snapshot.MayHoldMarker("a.bin", kBadSuffix));
    EXPECT_FALSE(snapshot.MayHoldMarker("a.bin", kMissingSuffix));
    EXPECT_TRUE(snapshot.MayHoldMarker("sub\\a.bin", kMissingSuffix));  // another folder's
    EXPECT_TRUE(snapshot.MayHoldMarker("a.bin", "_OTHER"));              // a kind not noted
    snapshot.MarkerMade(kMissingSuffix);
    EXPECT_TRUE(snapshot.MayHoldMarker("a.bin", kMissingSuffix));

    const FolderSnapshot unlisted(dir / "no such folder\\", {kMissingSuffix});
    EXPECT_TRUE(unlisted.MayHoldMarker("a.bin", kMissingSuffix));
}

}  // namespace
}  // namespace tarnel
