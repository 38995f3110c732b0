// Per-install secrets are never stored: only a random salt and SHA-256(salt + key). Checks compare
// in constant time so response timing tells nothing about a stored hash.
#pragma once

#include <string>
#include <string_view>

namespace fl::server {

struct SaltedHash {
    std::string salt;  // 16 random bytes
    std::string hash;  // 32 bytes
};

SaltedHash HashNewKey(std::string_view key);

bool KeyMatches(std::string_view salt, std::string_view hash, std::string_view key);

}  // namespace fl::server
