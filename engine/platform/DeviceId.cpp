// Device identifier from the kernel's random source, stored with a create-only atomic write.
#include "engine/platform/DeviceId.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <random>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

namespace fl {
namespace {

constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kFileName = "device-id";

// One random byte from getrandom(); std::random_device only if the call is not available.
unsigned char RandomByte() {
    static std::array<unsigned char, 64> pool{};
    static std::size_t next = pool.size();
    if (next == pool.size()) {
        ssize_t got = -1;
        do got = ::getrandom(pool.data(), pool.size(), 0);
        while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(pool.size())) {
            std::random_device device;
            for (auto& byte : pool) byte = static_cast<unsigned char>(device());
        }
        next = 0;
    }
    return pool[next++];
}

std::string FirstLine(const std::string& text) {
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string ReadOrCreate(const std::filesystem::path& file) {
    if (auto stored = AtomicFile::Read(file)) {
        if (std::string id = FirstLine(*stored); DeviceId::IsValid(id)) return id;
        const auto aside = AtomicFile::MoveAside(file, "invalid");
        std::cerr << "ferrolane: " << file << " did not hold a valid device identifier; kept as " << aside
                  << ", making a new one\n";
    }
    std::string id = DeviceId::Generate();
    std::string error;
    switch (AtomicFile::CreateNew(file, id + "\n", error)) {
        case AtomicFile::CreateResult::Created:
            return id;
        case AtomicFile::CreateResult::AlreadyExists:
            // Another process of this install won the race: use its identifier.
            if (auto winner = AtomicFile::Read(file)) {
                if (std::string theirs = FirstLine(*winner); DeviceId::IsValid(theirs)) return theirs;
            }
            error = "the existing file cannot be read";
            break;
        case AtomicFile::CreateResult::Failed:
            break;
    }
    std::cerr << "ferrolane: cannot store the device identifier in " << file << " (" << error
              << "); using one for this run only\n";
    return id;
}

}  // namespace

std::string DeviceId::Generate() {
    // 62 * 4 = 248: bytes at or above it are drawn again so every character is equally likely.
    std::string id;
    while (id.size() < 35) {
        if (id.size() % 9 == 8) {
            id += '-';
            continue;
        }
        const unsigned char byte = RandomByte();
        if (byte < 248) id += kAlphabet[byte % kAlphabet.size()];
    }
    return id;
}

bool DeviceId::IsValid(std::string_view id) {
    if (id.size() < 5 || id.size() > 128) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return c == '-' || kAlphabet.find(c) != std::string_view::npos; });
}

std::string DeviceId::Get() {
    // Read at every call (the game asks a few times per launch), so a --data-dir chosen later applies.
    return ReadOrCreate(DataFolder::Path() / kFileName);
}

}  // namespace fl
