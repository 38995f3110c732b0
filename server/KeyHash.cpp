// Salted key hashes on OpenSSL's SHA-256 and random generator.
#include "server/KeyHash.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace fl::server {
namespace {

constexpr std::size_t kSaltBytes = 16;

std::string Digest(std::string_view salt, std::string_view key) {
    std::string input;
    input.reserve(salt.size() + key.size());
    input.append(salt).append(key);
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(),
           reinterpret_cast<unsigned char*>(out.data()));
    OPENSSL_cleanse(input.data(), input.size());
    return out;
}

}  // namespace

SaltedHash HashNewKey(std::string_view key) {
    SaltedHash result;
    result.salt.resize(kSaltBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(result.salt.data()), static_cast<int>(kSaltBytes)) != 1)
        throw std::runtime_error("no random bytes for a key salt");
    result.hash = Digest(result.salt, key);
    return result;
}

bool KeyMatches(std::string_view salt, std::string_view hash, std::string_view key) {
    const std::string digest = Digest(salt, key);
    return hash.size() == digest.size() && CRYPTO_memcmp(hash.data(), digest.data(), digest.size()) == 0;
}

}  // namespace fl::server
