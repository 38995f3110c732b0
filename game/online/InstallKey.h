// The per-install secret the score server's claim rule checks: the first score post carrying it
// claims the device identifier, and later posts for that identifier need the same key. It is made
// once from the kernel's random source and kept in the data folder beside the device identifier (a
// file of its own: it is not progress, so it is not in the preference store or its check copies).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class InstallKey {
  public:
    // This install's key: read from "install-key" in the data folder, made and written there on
    // first need. A file that does not hold a valid key is kept aside and replaced; a folder that
    // cannot be written gives a key for this process only (the same one at every call).
    static std::string Get();
    // 32 random bytes as 43 characters of base64url (A-Z a-z 0-9 - _).
    static std::string Generate();
    // What the server accepts: 16 to 128 characters of A-Z a-z 0-9 . _ ~ + / = -.
    static bool IsValid(std::string_view key);
    // Forgets the key of this process (tests switch data folders).
    static void Forget();

    static constexpr std::string_view kFileName = "install-key";
};

}  // namespace game
