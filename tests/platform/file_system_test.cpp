#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::TempDir;

TEST(FileSystemTest, WriteReadRoundTrip) {
    TempDir dir;
    const std::string bytes = test::RandomBytes(100000, 7);
    dir.Write("sub\\a.bin", bytes);
    EXPECT_EQ(test::ReadAll(dir / "sub\\a.bin"), bytes);
}

}  // namespace
}  // namespace tarnel
