// The registry's key rules (absolute and relative keys, the open key, deleting whole trees,
// reading string and other values), exercised on the in-memory registry the verb tests use.
#include "app/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/memory_registry.h"

namespace tarnel {
namespace {

using test::MemoryRegistry;
using Lines = std::vector<std::string>;
// The tests work in this tree; ClassesRoot appears only to show that the two trees share no keys.
constexpr RegistryRoot kRoot = RegistryRoot::UserClasses;

class RegistryTest : public ::testing::Test {
protected:
    // Choosing the root also closes the open key, so a test starts with a root and nothing open.
    RegistryTest() { reg.SetRootKey(kRoot); }
    MemoryRegistry reg;
};

TEST_F(RegistryTest, KeysResolveFromTheRootOrFromTheOpenKey) {
    struct Case {
        const char* open;  // nullptr: no key open
        const char* key;
        const char* resolved;
    };
    // One leading backslash makes a key absolute, so "\A" ignores the open X\Y, while "A" is
    // joined to it as X\Y\A. Repeated and trailing backslashes are dropped, and an empty key means
    // the open key itself.
    const Case cases[] = {
        {nullptr, "A\\B", "A\\B"},
        {nullptr, "\\A\\B", "A\\B"},
        {"X\\Y", "A", "X\\Y\\A"},
        {"X\\Y", "\\A", "A"},
        {"X", "A\\\\B\\", "X\\A\\B"},
        {"X", "", "X"},
        {nullptr, "\\\\Directory\\", "Directory"},
    };
    for (const Case& c : cases) {
        // The registry outlives each row. Without closing, the relative "X" would open below the
        // X\Y of the row before it, and the last row would not resolve from the root.
        reg.CloseKey();
        if (c.open) {
            ASSERT_TRUE(reg.OpenKey(c.open, true));
        }
        EXPECT_EQ(c.resolved, reg.Resolve(c.key)) << (c.open ? c.open : "-") << " + " << c.key;
    }
}

TEST_F(RegistryTest, OpeningWithoutCreatingFailsForAMissingKeyAndKeepsTheOpenKey) {
    ASSERT_TRUE(reg.OpenKey("\\Base", true));
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_TRUE(reg.HasOpenKey());
    EXPECT_EQ("Base", reg.CurrentPath());
    EXPECT_FALSE(reg.HasKey(kRoot, "Base\\Missing"));

    // Relative to Base, which the failed open above left in place.
    EXPECT_TRUE(reg.OpenKey("Made\\Deep", true));  // parents are made too
    EXPECT_EQ("Base\\Made\\Deep", reg.CurrentPath());
    EXPECT_TRUE(reg.HasKey(kRoot, "base\\made"));  // names ignore case
    EXPECT_TRUE(reg.KeyExists("\\BASE\\MADE\\DEEP"));
}

TEST_F(RegistryTest, ValuesGoIntoTheOpenKeyOnly) {
    EXPECT_FALSE(reg.WriteString("", "nowhere"));  // no key open
    // With no key open, as with an absent value, reading gives an empty text. Only ValueExists
    // tells absent from empty.
    EXPECT_EQ(std::optional<std::string>(""), reg.ReadString(""));

    ASSERT_TRUE(reg.OpenKey("\\K", true));
    EXPECT_TRUE(reg.WriteString("", "default"));
    EXPECT_TRUE(reg.WriteString("Name", "one"));
    EXPECT_TRUE(reg.WriteString("NAME", "two"));  // the same value
    EXPECT_EQ(std::optional<std::string>("default"), reg.ReadString(""));
    EXPECT_EQ(std::optional<std::string>("two"), reg.ReadString("name"));
    EXPECT_EQ(std::optional<std::string>(""), reg.ReadString("absent"));
    EXPECT_TRUE(reg.ValueExists("Name"));
    EXPECT_FALSE(reg.ValueExists("absent"));
    EXPECT_TRUE(reg.DeleteValue("name"));
    EXPECT_FALSE(reg.ValueExists("Name"));
    EXPECT_FALSE(reg.DeleteValue("name"));
    // Dump lists a key in lower case, then its values as path|name=data, with @ for the default
    // value. Only the default is left, since Name was deleted.
    EXPECT_EQ((Lines{"k", "k|@=default"}), reg.Dump(kRoot, "K"));
    EXPECT_TRUE(reg.Dump(RegistryRoot::ClassesRoot, "K").empty());  // roots are separate trees
}

TEST_F(RegistryTest, AValueOfAnotherTypeReadsAsAnError) {
    reg.PutOther(kRoot, "K", "");
    ASSERT_TRUE(reg.OpenKey("\\K", false));
    // nullopt is kept for a value that exists but is no string, so it can't be confused with an
    // absent one.
    EXPECT_EQ(std::nullopt, reg.ReadString(""));
    EXPECT_TRUE(reg.ValueExists(""));
}

TEST_F(RegistryTest, DeletingAKeyTakesEverythingBelowIt) {
    reg.Put(kRoot, "A\\B\\C", "", "c");
    reg.Put(kRoot, "A\\Other", "v", "x");
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_TRUE(reg.DeleteKey("B"));  // relative to the open key
    EXPECT_FALSE(reg.HasKey(kRoot, "A\\B"));
    // B took C with it; the sibling Other keeps its value.
    EXPECT_EQ((Lines{"a", "a\\other", "a\\other|v=x"}), reg.Dump(kRoot, "A"));
    EXPECT_FALSE(reg.DeleteKey("B"));
    // With A still open, "A" would mean A\A.
    reg.CloseKey();
    EXPECT_FALSE(reg.DeleteKey("\\"));  // never the root
    EXPECT_TRUE(reg.DeleteKey("A"));
    EXPECT_TRUE(reg.Dump(kRoot, "A").empty());
}

TEST_F(RegistryTest, AnOpenKeyThatWasDeletedTakesNoValues) {
    ASSERT_TRUE(reg.OpenKey("\\Gone", true));
    ASSERT_TRUE(reg.DeleteKey("\\Gone"));
    // The write must fail and must not bring the deleted key back.
    EXPECT_FALSE(reg.WriteString("", "x"));
    EXPECT_FALSE(reg.HasKey(kRoot, "Gone"));
}

TEST_F(RegistryTest, ChoosingTheRootClosesTheOpenKey) {
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    // K was made under the other root, so it can't be found here even by its absolute name.
    reg.SetRootKey(RegistryRoot::ClassesRoot);
    EXPECT_FALSE(reg.HasOpenKey());
    EXPECT_EQ(RegistryRoot::ClassesRoot, reg.RootKey());
    EXPECT_FALSE(reg.KeyExists("\\K"));
}

TEST(RegistryErrorTexts, NameTheValue) {
    EXPECT_EQ("无法设置数据为 'SfvBac'", RegistryWriteErrorText("SfvBac"));
    EXPECT_EQ("无法设置数据为 ''", RegistryWriteErrorText(""));
    EXPECT_EQ("'' 的数据类型无效", RegistryTypeErrorText(""));
}

}  // namespace
}  // namespace tarnel
