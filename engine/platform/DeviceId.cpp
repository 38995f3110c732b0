// Device identifier from the kernel's random source, stored twice with atomic writes and put back
// from the copy when the file in use is lost.
#include "engine/platform/DeviceId.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SystemRandom.h"

namespace fl {
namespace {

constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One random byte from the system's source; std::random_device only if that is not available.
unsigned char RandomByte() {
    static std::array<unsigned char, 64> pool{};
    static std::size_t next = pool.size();
    if (next == pool.size()) {
        if (!SystemRandom(pool.data(), pool.size())) {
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

// What one of the two identifier files holds.
struct Found {
    enum class State { Missing, Unreadable, Invalid, Valid };
    State state = State::Missing;
    std::string id;  // when Valid
};

Found Look(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0)
        return {errno == ENOENT ? Found::State::Missing : Found::State::Unreadable, {}};
    const auto text = AtomicFile::Read(file);
    if (!text) return {Found::State::Unreadable, {}};
    std::string id = FirstLine(*text);
    if (!DeviceId::IsValid(id)) return {Found::State::Invalid, {}};
    return {Found::State::Valid, std::move(id)};
}

std::string Describe(const std::filesystem::path& file, Found::State state) {
    switch (state) {
        case Found::State::Missing:
            return file.string() + " is missing";
        case Found::State::Unreadable:
            return file.string() + " cannot be read";
        case Found::State::Invalid:
            return file.string() + " does not hold a valid identifier";
        case Found::State::Valid:
            break;
    }
    return file.string() + " holds an identifier";
}

// Moves a bad file out of the way, never deleting it; "" when there was nothing to move, otherwise a
// note for the report.
std::string KeepAside(const std::filesystem::path& file, const Found& found) {
    if (found.state == Found::State::Missing) return {};
    std::string error;
    const auto aside = AtomicFile::MoveAside(file, "invalid", &error);
    if (aside.empty()) return "; " + file.string() + " cannot be moved aside (" + error + ")";
    return "; the bad file is kept as " + aside.string();
}

// Writes `id` into `file`, replacing what is there; false and `error` when it cannot.
bool Put(const std::filesystem::path& file, const std::string& id, std::string& error) {
    return AtomicFile::Write(file, id + "\n", error);
}

// Identifiers that could not be stored, per data folder: they hold for the rest of the process, so
// every caller in a run checks with the same key.
std::map<std::filesystem::path, DeviceId::Reading>& RunOnly() {
    static std::map<std::filesystem::path, DeviceId::Reading> readings;
    return readings;
}

DeviceId::Reading ReadIn(const std::filesystem::path& folder) {
    if (const auto it = RunOnly().find(folder); it != RunOnly().end()) return it->second;
    const auto file = folder / DeviceId::kFileName;
    const auto copy = folder / DeviceId::kCopyName;
    const Found main = Look(file);
    const Found spare = Look(copy);
    std::string error;

    if (main.state == Found::State::Valid) {
        if (spare.state == Found::State::Valid && spare.id == main.id)
            return {main.id, DeviceId::Origin::Kept};
        // The copy follows the identifier in use. A copy that is merely missing (an install from before
        // the copy existed, or a crash between the two writes) is written quietly.
        if (spare.state == Found::State::Missing) {
            Put(copy, main.id, error);  // a folder that cannot be written keeps working without it
            return {main.id, DeviceId::Origin::Kept};
        }
        std::string what, note;
        if (spare.state == Found::State::Valid) {
            // Most likely an identifier carried over from another install on purpose; keep the old one.
            what = copy.string() + " held another identifier than " + file.string();
            const auto aside = AtomicFile::MoveAside(copy, "earlier", &error);
            note = aside.empty() ? "; it cannot be moved aside (" + error + ")"
                                 : "; it is kept as " + aside.string();
        } else {
            what = Describe(copy, spare.state);
            note = KeepAside(copy, spare);
        }
        if (!Put(copy, main.id, error)) note += "; it cannot be written again (" + error + ")";
        std::cerr << "ferrolane: " << what << note << "; the copy now holds the identifier in use\n";
        return {main.id, DeviceId::Origin::Kept};
    }

    if (spare.state == Found::State::Valid) {
        // The copy is what it is for: put the identifier back, so the progress checked with it stays.
        std::string note = KeepAside(file, main);
        std::string restored = "restored the device identifier from " + copy.string();
        switch (AtomicFile::CreateNew(file, spare.id + "\n", error)) {
            case AtomicFile::CreateResult::Created:
                break;
            case AtomicFile::CreateResult::AlreadyExists:
                // Another process of this install restored it first: use what it wrote when it can be read.
                if (const Found theirs = Look(file); theirs.state == Found::State::Valid) {
                    std::cerr << "ferrolane: " << Describe(file, main.state) << "; " << restored << note
                              << '\n';
                    return {theirs.id, DeviceId::Origin::Kept};
                }
                restored =
                    "using the identifier from " + copy.string() + " (" + file.string() + " is in the way)";
                break;
            case AtomicFile::CreateResult::Failed:
                restored = "using the identifier from " + copy.string() +
                           " (it cannot be written back: " + error + ")";
                break;
        }
        std::cerr << "ferrolane: " << Describe(file, main.state) << "; " << restored << note << '\n';
        return {spare.id, DeviceId::Origin::Kept};
    }

    // Neither file holds an identifier: a new install, or one whose identifier is lost.
    DeviceId::Reading reading{DeviceId::Generate(),
                              main.state == Found::State::Missing && spare.state == Found::State::Missing
                                  ? DeviceId::Origin::Made
                                  : DeviceId::Origin::Replaced};
    std::string note;
    if (reading.origin == DeviceId::Origin::Replaced) {
        note = KeepAside(file, main) + KeepAside(copy, spare);
        std::cerr << "ferrolane: no readable device identifier in " << folder.string() << " ("
                  << Describe(file, main.state) << ", " << Describe(copy, spare.state) << ")" << note
                  << "; making a new one\n";
    }
    switch (AtomicFile::CreateNew(file, reading.id + "\n", error)) {
        case AtomicFile::CreateResult::Created:
            Put(copy, reading.id, error);
            return reading;
        case AtomicFile::CreateResult::AlreadyExists:
            // Another process of this install won the race: use its identifier.
            if (const Found winner = Look(file); winner.state == Found::State::Valid) {
                Put(copy, winner.id, error);
                reading.id = winner.id;
                return reading;
            }
            error = "the existing file cannot be read";
            break;
        case AtomicFile::CreateResult::Failed:
            break;
    }
    std::cerr << "ferrolane: cannot store the device identifier in " << file.string() << " (" << error
              << "); using one for this run only\n";
    RunOnly()[folder] = reading;
    return reading;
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

DeviceId::Reading DeviceId::Read() {
    // Read at every call (the game asks a few times per launch), so a --data-dir chosen later applies.
    return ReadIn(DataFolder::Path());
}

std::string DeviceId::Get() {
    return Read().id;
}

}  // namespace fl
