#include "platform/digest.h"

namespace tarnel {

namespace {

struct KindFacts {
    DigestKind kind;
    size_t bytes;
    std::string_view tag;
    std::string_view name;
};

constexpr KindFacts kFacts[] = {
    {DigestKind::Md5, 16, "MD5", "MD5"},          {DigestKind::Sha1, 20, "SHA1", "SHA-1"},
    {DigestKind::Sha224, 28, "SHA224", "SHA-224"}, {DigestKind::Sha256, 32, "SHA256", "SHA-256"},
    {DigestKind::Sha384, 48, "SHA384", "SHA-384"}, {DigestKind::Sha512, 64, "SHA512", "SHA-512"},
};

const KindFacts& FactsOf(DigestKind kind) { return kFacts[static_cast<size_t>(kind)]; }

}  // namespace

size_t DigestBytes(DigestKind kind) { return FactsOf(kind).bytes; }

std::optional<DigestKind> DigestKindOfHexLength(size_t hexDigits) {
    for (const KindFacts& facts : kFacts) {
        if (facts.bytes * 2 == hexDigits) return facts.kind;
    }
    return std::nullopt;
}

std::string_view DigestTag(DigestKind kind) { return FactsOf(kind).tag; }

std::optional<DigestKind> DigestKindOfTag(std::string_view tag) {
    for (const KindFacts& facts : kFacts) {
        if (facts.tag == tag) return facts.kind;
    }
    return std::nullopt;
}

std::string_view DigestName(DigestKind kind) { return FactsOf(kind).name; }

std::string HexDigestOf(DigestKind kind, std::string_view bytes) {
    Digest digest(kind);
    digest.Update(bytes.data(), bytes.size());
    return digest.HexDigest();
}

}  // namespace tarnel
