// Digests through CNG (bcrypt.dll). The algorithm providers are opened once and kept for the
// program's life; each Digest holds a hash object of its own. CNG has no SHA-224.
#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>
#include <vector>

#include "platform/digest.h"
#include "platform/hex_digits.h"

namespace tarnel {

namespace {

LPCWSTR AlgorithmOf(DigestKind kind) {
    switch (kind) {
        case DigestKind::Md5: return BCRYPT_MD5_ALGORITHM;
        case DigestKind::Sha1: return BCRYPT_SHA1_ALGORITHM;
        case DigestKind::Sha256: return BCRYPT_SHA256_ALGORITHM;
        case DigestKind::Sha384: return BCRYPT_SHA384_ALGORITHM;
        case DigestKind::Sha512: return BCRYPT_SHA512_ALGORITHM;
        case DigestKind::Sha224: break;
    }
    return nullptr;
}

bool Succeeded(NTSTATUS status) { return status >= 0; }

// The provider of each kind, opened at first use (a function-local static is thread-safe).
BCRYPT_ALG_HANDLE ProviderOf(DigestKind kind) {
    struct Providers {
        BCRYPT_ALG_HANDLE handles[std::size(kDigestKinds)] = {};
        Providers() {
            for (const DigestKind each : kDigestKinds) {
                const LPCWSTR algorithm = AlgorithmOf(each);
                BCRYPT_ALG_HANDLE handle = nullptr;
                if (algorithm != nullptr &&
                    Succeeded(BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, 0)))
                    handles[static_cast<size_t>(each)] = handle;
            }
        }
    };
    static const Providers providers;
    return providers.handles[static_cast<size_t>(kind)];
}

}  // namespace

struct Digest::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::vector<UCHAR> object;  // the hash object's memory, which CNG asks the caller to own
    DigestKind kind = DigestKind::Md5;
    ~State() {
        if (hash != nullptr) BCryptDestroyHash(hash);
    }
};

bool DigestAvailable(DigestKind kind) { return ProviderOf(kind) != nullptr; }

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
    const BCRYPT_ALG_HANDLE provider = ProviderOf(kind);
    DWORD objectSize = 0;
    ULONG got = 0;
    if (provider == nullptr ||
        !Succeeded(BCryptGetProperty(provider, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                                     sizeof objectSize, &got, 0)))
        throw std::runtime_error("the digest could not be started");
    state_->kind = kind;
    state_->object.resize(objectSize);
    if (!Succeeded(BCryptCreateHash(provider, &state_->hash, state_->object.data(), objectSize, nullptr, 0, 0)))
        throw std::runtime_error("the digest could not be started");
}

Digest::~Digest() = default;

void Digest::Update(const void* bytes, size_t size) {
    // BCryptHashData takes at most a ULONG of bytes at a time, and a non-const pointer.
    auto* at = static_cast<PUCHAR>(const_cast<void*>(bytes));
    while (size > 0) {
        const ULONG part = static_cast<ULONG>(size < 0x40000000u ? size : 0x40000000u);
        if (!Succeeded(BCryptHashData(state_->hash, at, part, 0)))
            throw std::runtime_error("the digest could not take its bytes");
        at += part;
        size -= part;
    }
}

std::string Digest::HexDigest() {
    std::vector<UCHAR> value(DigestBytes(state_->kind));
    if (!Succeeded(BCryptFinishHash(state_->hash, value.data(), static_cast<ULONG>(value.size()), 0)))
        throw std::runtime_error("the digest could not be finished");
    return LowerHex(value.data(), value.size());
}

}  // namespace tarnel
