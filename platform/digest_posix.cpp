// Digests through OpenSSL's EVP interface, which takes the processor's fastest code (SHA-NI,
// AVX2 and the other assembler paths).
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/digest.h"
#include "platform/hex_digits.h"

namespace tarnel {

namespace {

const EVP_MD* MethodOf(DigestKind kind) {
    switch (kind) {
        case DigestKind::Md5: return EVP_md5();
        case DigestKind::Sha1: return EVP_sha1();
        case DigestKind::Sha224: return EVP_sha224();
        case DigestKind::Sha256: return EVP_sha256();
        case DigestKind::Sha384: return EVP_sha384();
        case DigestKind::Sha512: return EVP_sha512();
    }
    return nullptr;
}

}  // namespace

struct Digest::State {
    EVP_MD_CTX* context = nullptr;
    ~State() { EVP_MD_CTX_free(context); }
};

bool DigestAvailable(DigestKind) { return true; }

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
    state_->context = EVP_MD_CTX_new();
    if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, MethodOf(kind), nullptr) != 1)
        throw std::runtime_error("the digest could not be started");
}

Digest::~Digest() = default;

void Digest::Update(const void* bytes, size_t size) {
    if (size > 0 && EVP_DigestUpdate(state_->context, bytes, size) != 1)
        throw std::runtime_error("the digest could not take its bytes");
}

std::string Digest::HexDigest() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(state_->context, value, &size) != 1)
        throw std::runtime_error("the digest could not be finished");
    return LowerHex(value, size);
}

}  // namespace tarnel
