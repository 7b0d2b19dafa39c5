// Message digests (MD5 and the SHA-1 and SHA-2 families) from the system's cryptographic library:
// OpenSSL's libcrypto on POSIX, CNG (bcrypt) on Windows. Nothing here computes a digest itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

enum class DigestKind { Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };

inline constexpr DigestKind kDigestKinds[] = {DigestKind::Md5,    DigestKind::Sha1,   DigestKind::Sha224,
                                              DigestKind::Sha256, DigestKind::Sha384, DigestKind::Sha512};

// The digest's length in bytes (its hexadecimal form is twice as long).
size_t DigestBytes(DigestKind kind);
// The kind whose hexadecimal form has `hexDigits` digits, if one has.
std::optional<DigestKind> DigestKindOfHexLength(size_t hexDigits);
// The name coreutils' tagged form writes before the file's name: "MD5", "SHA1", "SHA256", ...
std::string_view DigestTag(DigestKind kind);
std::optional<DigestKind> DigestKindOfTag(std::string_view tag);
// The readable name: "MD5", "SHA-1", "SHA-256", ...
std::string_view DigestName(DigestKind kind);

// Whether the platform's library computes this kind (CNG has no SHA-224).
bool DigestAvailable(DigestKind kind);

// One digest being computed: bytes go in with Update, the result comes once from HexDigest.
// Construct only a kind that DigestAvailable reports.
class Digest {
public:
    explicit Digest(DigestKind kind);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Update(const void* bytes, size_t size);
    // Ends the digest and gives it as lower-case hexadecimal digits.
    std::string HexDigest();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest of `bytes` in one call, lower-case hexadecimal.
std::string HexDigestOf(DigestKind kind, std::string_view bytes);

}  // namespace tarnel
