// The install key from the system's random source, written atomically and only once per install.
#include "game/online/InstallKey.h"

#include <array>
#include <cerrno>
#include <iostream>
#include <optional>
#include <random>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SystemRandom.h"

namespace game {
namespace {

// The key in use by this process and the folder it belongs to.
struct Held {
    // Compared at each Get, so a change of data folder leads to that folder's own key instead of
    // the one held.
    std::filesystem::path folder;
    std::string key;
};
std::optional<Held>& Current() {
    static std::optional<Held> held;
    return held;
}

// Drops the line end that is written after the key; a file with Windows line ends reads the same.
std::string FirstLine(const std::string& text) {
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// Always returns a usable key: the stored one, another process's, or a new one that may live only
// as long as this process.
std::string ReadOrMake(const std::filesystem::path& folder) {
    const auto file = folder / InstallKey::kFileName;
    // With the error code, a failed check does not throw; it counts as no file, and the creation
    // below then decides.
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (exists) {
        if (const auto text = fl::AtomicFile::Read(file)) {
            std::string key = FirstLine(*text);
            if (InstallKey::IsValid(key)) return key;
        }
        std::string error;
        // The old file must leave its name first, because CreateNew reports AlreadyExists instead
        // of overwriting. A file that cannot be read takes this path as well.
        const auto aside = fl::AtomicFile::MoveAside(file, "invalid", &error);
        std::cerr << "ferrolane: " << file.string() << " does not hold a valid install key"
                  << (aside.empty() ? "" : "; kept as " + aside.string()) << "; making a new one\n";
    }
    std::string key = InstallKey::Generate();
    std::string error;
    switch (fl::AtomicFile::CreateNew(file, key + "\n", error)) {
        case fl::AtomicFile::CreateResult::Created:
            return key;
        case fl::AtomicFile::CreateResult::AlreadyExists:
            // Another process of this install made it first: use its key.
            if (const auto text = fl::AtomicFile::Read(file); text && InstallKey::IsValid(FirstLine(*text)))
                return FirstLine(*text);
            // The other file gave no valid key, so the new one is used without being stored.
            break;
        case fl::AtomicFile::CreateResult::Failed:
            break;
    }
    std::cerr << "ferrolane: cannot store the install key in " << file.string()
              << (error.empty() ? "" : " (" + error + ")") << "; using one for this run only\n";
    return key;
}

}  // namespace

// The 256 random bits make 42 groups of six with 4 bits left over, hence 43 characters and no
// padding.
std::string InstallKey::Generate() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::array<unsigned char, 32> bytes{};
    if (!fl::SystemRandom(bytes.data(), bytes.size())) {
        // Used only when the system source reports failure.
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    std::string key;
    unsigned int buffer = 0;
    int bits = 0;
    for (const unsigned char byte : bytes) {
        // At most 4 bits wait from the previous byte, so 12 are in use at once; older bits shifted
        // out at the top have already been written.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            key += kAlphabet[(buffer >> bits) & 63];
        }
    }
    // The last 4 bits are moved up by two, with zeros below, to form a full index.
    if (bits > 0) key += kAlphabet[(buffer << (6 - bits)) & 63];
    return key;
}

// Nothing is trimmed: an empty key, or one with a space or line end, is invalid.
bool InstallKey::IsValid(std::string_view key) {
    if (key.size() < 16 || key.size() > 128) return false;
    for (const char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '~' || c == '+' || c == '/' || c == '=' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string InstallKey::Get() {
    const auto folder = fl::DataFolder::Path();
    auto& held = Current();
    // The file is read once per folder; later calls return the held key even if the file changes.
    if (!held || held->folder != folder) held = Held{folder, ReadOrMake(folder)};
    return held->key;
}

void InstallKey::Forget() { Current().reset(); }

}  // namespace game
