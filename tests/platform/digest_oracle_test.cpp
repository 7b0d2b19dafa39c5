// The platform's digests against coreutils' md5sum and sha*sum on random files whose sizes lie
// around the block boundaries (55 and 56 bytes: the last block that still holds the length; 63,
// 64 and 65; 111 to 129 for the 128-byte blocks of SHA-384 and SHA-512) and one of several MiB.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/digest.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

const char* ToolOf(DigestKind kind) {
    switch (kind) {
        case DigestKind::Md5: return "md5sum";
        case DigestKind::Sha1: return "sha1sum";
        case DigestKind::Sha224: return "sha224sum";
        case DigestKind::Sha256: return "sha256sum";
        case DigestKind::Sha384: return "sha384sum";
        case DigestKind::Sha512: return "sha512sum";
    }
    return "";
}

// The first field of the tool's line for the file.
std::string ToolDigest(DigestKind kind, const std::string& nativePath) {
    const std::string command = std::string(ToolOf(kind)) + " '" + nativePath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "(no " + command + ")";
    std::string out;
    char buffer[512];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    pclose(pipe);
    return out.substr(0, out.find(' '));
}

// "Z:\tmp\x" is "/tmp/x".
std::string NativeOf(const std::string& enginePath) {
    std::string native = enginePath.substr(2);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

TEST(DigestOracle, AgreesWithCoreutilsAroundTheBlockSizes) {
    test::TempDir dir;
    const size_t sizes[] = {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, (5u << 20) + 3};
    for (const size_t size : sizes) {
        const std::string bytes = test::RandomBytes(size, static_cast<uint32_t>(size) + 7);
        const std::string name = "f" + std::to_string(size);
        dir.Write(name, bytes);
        const std::string native = NativeOf(dir / name);
        for (const DigestKind kind : kDigestKinds) {
            SCOPED_TRACE(std::string(DigestName(kind)) + " of " + std::to_string(size) + " bytes");
            EXPECT_EQ(HexDigestOf(kind, bytes), ToolDigest(kind, native));
        }
    }
}

}  // namespace
}  // namespace tarnel
