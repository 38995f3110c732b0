// Salted key hashes on OpenSSL's SHA-256 and the kernel's random generator.
#include "server/KeyHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/random.h>

#include <stdexcept>

namespace fl::server {
namespace {

constexpr std::size_t kSaltBytes = 16;

// Fetched once: looking the digest up by name on every call costs more than the digest itself.
const EVP_MD* Sha256() {
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!md) throw std::runtime_error("no SHA-256 in OpenSSL");
    return md;
}

std::string Digest(std::string_view salt, std::string_view key) {
    std::string input;
    input.reserve(salt.size() + key.size());
    input.append(salt).append(key);
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    unsigned int length = 0;
    const int ok = EVP_Digest(input.data(), input.size(), reinterpret_cast<unsigned char*>(out.data()),
                              &length, Sha256(), nullptr);
    OPENSSL_cleanse(input.data(), input.size());
    if (ok != 1 || length != out.size()) throw std::runtime_error("SHA-256 failed");
    return out;
}

}  // namespace

SaltedHash HashNewKey(std::string_view key) {
    // The kernel's generator (OpenSSL's adds locking that every request thread would share), drawn
    // for 16 salts at once on each thread: one system call per salt cost more than the digest. 256
    // bytes is what one call always returns whole.
    struct SaltStock {
        unsigned char bytes[256];
        std::size_t used = sizeof bytes;
        ~SaltStock() { OPENSSL_cleanse(bytes, sizeof bytes); }
    };
    thread_local SaltStock stock;
    if (stock.used == sizeof stock.bytes) {
        if (::getrandom(stock.bytes, sizeof stock.bytes, 0) != static_cast<ssize_t>(sizeof stock.bytes))
            throw std::runtime_error("no random bytes for a key salt");
        stock.used = 0;
    }
    SaltedHash result;
    result.salt.assign(reinterpret_cast<const char*>(stock.bytes + stock.used), kSaltBytes);
    OPENSSL_cleanse(stock.bytes + stock.used, kSaltBytes);  // a salt is handed out once
    stock.used += kSaltBytes;
    result.hash = Digest(result.salt, key);
    return result;
}

bool KeyMatches(std::string_view salt, std::string_view hash, std::string_view key) {
    const std::string digest = Digest(salt, key);
    return hash.size() == digest.size() && CRYPTO_memcmp(hash.data(), digest.data(), digest.size()) == 0;
}

}  // namespace fl::server
