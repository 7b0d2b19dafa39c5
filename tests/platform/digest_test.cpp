// The platform's digests against the published test vectors (RFC 1321 for MD5, the FIPS 180
// examples for SHA-1 and SHA-2), whole and fed in pieces that straddle the block boundaries.
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

const std::string kAbc = "abc";
const std::string k448Bits = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896Bits =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
    "nopqrstu";
const std::string kMillionA(1000000, 'a');

struct Vector {
    DigestKind kind;
    const std::string* message;
    const char* hex;
};

const std::string kEmpty;
const std::string kMessageDigest = "message digest";
const std::string kMd5Alphabet = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

const std::vector<Vector> kVectors = {
    {DigestKind::Md5, &kEmpty, "d41d8cd98f00b204e9800998ecf8427e"},
    {DigestKind::Md5, &kAbc, "900150983cd24fb0d6963f7d28e17f72"},
    {DigestKind::Md5, &kMessageDigest, "f96b697d7cb7938d525a2f31aaf161d0"},
    {DigestKind::Md5, &kMd5Alphabet, "57edf4a22be3c955ac49da2e2107b67a"},
    {DigestKind::Md5, &kMillionA, "7707d6ae4e027c70eea2a935c2296f21"},
    {DigestKind::Sha1, &kAbc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {DigestKind::Sha1, &k448Bits, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {DigestKind::Sha1, &kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {DigestKind::Sha224, &kAbc, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {DigestKind::Sha224, &k448Bits, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
    {DigestKind::Sha224, &kMillionA, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
    {DigestKind::Sha256, &kEmpty, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {DigestKind::Sha256, &kAbc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {DigestKind::Sha256, &k448Bits, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {DigestKind::Sha256, &kMillionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {DigestKind::Sha384, &kAbc,
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {DigestKind::Sha384, &k896Bits,
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
    {DigestKind::Sha384, &kMillionA,
     "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
    {DigestKind::Sha512, &kAbc,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d"
     "4423643ce80e2a9ac94fa54ca49f"},
    {DigestKind::Sha512, &k896Bits,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d3"
     "29eeb6dd26545e96e55b874be909"},
    {DigestKind::Sha512, &kMillionA,
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb00"
     "9c5c2c49aa2e4eadb217ad8cc09b"},
};

TEST(Digest, PublishedVectorsWholeAndInPieces) {
    for (const Vector& vector : kVectors) {
        if (!DigestAvailable(vector.kind)) continue;  // CNG has no SHA-224 (checked below)
        SCOPED_TRACE(std::string(DigestName(vector.kind)) + " of " + std::to_string(vector.message->size()) +
                     " bytes");
        EXPECT_EQ(HexDigestOf(vector.kind, *vector.message), vector.hex);
        // Pieces of 1, 63, 65 and 127 bytes in turn: no piece lines up with a 64- or 128-byte block.
        Digest pieces(vector.kind);
        const size_t sizes[] = {1, 63, 65, 127};
        for (size_t at = 0, turn = 0; at < vector.message->size(); ++turn) {
            const size_t size = std::min(sizes[turn % 4], vector.message->size() - at);
            pieces.Update(vector.message->data() + at, size);
            at += size;
        }
        EXPECT_EQ(pieces.HexDigest(), vector.hex);
    }
}

TEST(Digest, EveryKindButSha224IsAvailableEverywhere) {
    for (const DigestKind kind : kDigestKinds) {
        if (kind != DigestKind::Sha224) {
            EXPECT_TRUE(DigestAvailable(kind)) << DigestName(kind);
        }
    }
}

TEST(Digest, KindsByLengthAndTag) {
    struct Case {
        size_t hexDigits;
        const char* tag;
        DigestKind kind;
    };
    const Case cases[] = {{32, "MD5", DigestKind::Md5},         {40, "SHA1", DigestKind::Sha1},
                          {56, "SHA224", DigestKind::Sha224},   {64, "SHA256", DigestKind::Sha256},
                          {96, "SHA384", DigestKind::Sha384},   {128, "SHA512", DigestKind::Sha512}};
    for (const Case& c : cases) {
        EXPECT_EQ(DigestKindOfHexLength(c.hexDigits), c.kind) << c.tag;
        EXPECT_EQ(DigestKindOfTag(c.tag), c.kind) << c.tag;
        EXPECT_EQ(DigestTag(c.kind), c.tag);
        EXPECT_EQ(DigestBytes(c.kind) * 2, c.hexDigits);
    }
    for (const size_t other : {0, 8, 31, 33, 63, 65, 127, 129}) EXPECT_FALSE(DigestKindOfHexLength(other)) << other;
    for (const char* other : {"", "md5", "SHA-256", "SHA3-256", "BLAKE2b", "CRC32", "SHA256 "})
        EXPECT_FALSE(DigestKindOfTag(other)) << other;
}

}  // namespace
}  // namespace tarnel
