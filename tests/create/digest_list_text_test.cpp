#include "create/digest_list_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

TEST(DigestListTextTest, LinesAsCoreutilsWritesThem) {
    const std::string hex = "D41D8CD98F00B204E9800998ECF8427E";
    EXPECT_EQ(DigestListLine("a b.bin", hex), "d41d8cd98f00b204e9800998ecf8427e  a b.bin");
    EXPECT_EQ(DigestListLine("new\nline", hex), "\\d41d8cd98f00b204e9800998ecf8427e  new\\nline");
    EXPECT_EQ(DigestListLine("back\\slash\r", hex), "\\d41d8cd98f00b204e9800998ecf8427e  back\\\\slash\\r");
    EXPECT_EQ(DigestListLine(";not a comment", hex), "d41d8cd98f00b204e9800998ecf8427e  ;not a comment");
}

TEST(DigestListTextTest, ExtensionsAndTypeWords) {
    EXPECT_EQ(WithListExtension("set.sfv", DigestKind::Sha256), "set.sha256");
    EXPECT_EQ(WithListExtension("set", DigestKind::Md5), "set.md5");
    EXPECT_EQ(WithListExtension("set.SHA1", DigestKind::Sha1), "set.SHA1");
    EXPECT_EQ(WithListExtension("set.md5", DigestKind::Sha512), "set.md5.sha512");
    EXPECT_EQ(WithListExtension("", DigestKind::Md5), "");
    struct Case {
        const char* word;
        std::optional<DigestKind> kind;
        bool known;
    };
    for (const Case& c : {Case{"md5", DigestKind::Md5, true}, Case{"SHA256", DigestKind::Sha256, true},
                          Case{"sha1", DigestKind::Sha1, true}, Case{"sha512", DigestKind::Sha512, true},
                          Case{"sha224", DigestKind::Sha224, true}, Case{"sha384", DigestKind::Sha384, true},
                          Case{"sfv", std::nullopt, true}, Case{"SFV", std::nullopt, true},
                          Case{"", std::nullopt, false}, Case{"sha-256", std::nullopt, false},
                          Case{"crc32", std::nullopt, false}}) {
        bool known = !c.known;
        EXPECT_EQ(ListTypeKind(c.word, &known), c.kind) << c.word;
        EXPECT_EQ(known, c.known) << c.word;
    }
}

}  // namespace
}  // namespace tarnel
