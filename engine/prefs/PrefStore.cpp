// The in-memory side of the preference store and the recovery from damaged files.
#include "engine/prefs/PrefStore.h"

#include <iostream>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace fl {
namespace {

std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path path, Durability durability) : file(std::move(path)) {
    OpenFile(durability);
}

PrefStore::~PrefStore() = default;

void PrefStore::OpenFile(Durability durability) {
    auto opened = PrefDatabase::Open(file, durability);
    if (opened.status == PrefDatabase::OpenStatus::Damaged) {
        MoveDamagedAside(opened.error);
        if (!movedAside.empty()) opened = PrefDatabase::Open(file, durability);
    }
    if (opened.status != PrefDatabase::OpenStatus::Ok) {
        std::cerr << "ferrolane: preferences " << file << " cannot be used (" << opened.error
                  << "); settings and progress of this run will not be kept\n";
        failureReported = true;
        return;
    }
    database = std::move(opened.database);
    entries = std::move(opened.entries);
}

void PrefStore::MoveDamagedAside(const std::string& reason) {
    movedAside = AtomicFile::MoveAside(file, "damaged");
    if (movedAside.empty()) {
        std::cerr << "ferrolane: preferences " << file << " are damaged (" << reason
                  << ") and cannot be moved aside\n";
        return;
    }
    // The log belongs to the damaged file: keep it beside the copy, under the name SQLite looks for.
    std::error_code ec;
    const auto wal = WithSuffix(file, "-wal");
    if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, WithSuffix(movedAside, "-wal"), ec);
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);
    std::cerr << "ferrolane: preferences " << file << " were damaged (" << reason << "); kept as "
              << movedAside << ", starting from defaults\n";
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string(fallback);
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
    const auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    const auto* number = std::get_if<int>(&it->second);
    return number != nullptr ? *number : fallback;
}

bool PrefStore::HasKey(std::string_view key) const {
    return entries.find(key) != entries.end();
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    entries.insert_or_assign(std::string(key), std::string(value));
    pending.insert_or_assign(std::string(key), PrefValue(std::string(value)));
}

void PrefStore::SetInt(std::string_view key, int value) {
    entries.insert_or_assign(std::string(key), value);
    pending.insert_or_assign(std::string(key), PrefValue(value));
}

void PrefStore::DeleteKey(std::string_view key) {
    if (const auto it = entries.find(key); it != entries.end()) entries.erase(it);
    pending.insert_or_assign(std::string(key), std::nullopt);
}

bool PrefStore::Save() {
    if (pending.empty()) return true;
    if (database == nullptr) return false;  // reported when opening failed
    std::string error;
    if (database->Commit(pending, error)) {
        pending.clear();
        failureReported = false;
        return true;
    }
    if (!failureReported) {
        std::cerr << "ferrolane: cannot save preferences to " << file << " (" << error
                  << "); will retry at the next save\n";
        failureReported = true;
    }
    return false;
}

}  // namespace fl
