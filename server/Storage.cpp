// Chooses the storage back end from the --db location.
#include "server/Storage.h"

#include <algorithm>

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace fl::server {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsPostgres(std::string_view location) {
    return StartsWith(location, "postgresql://") || StartsWith(location, "postgres://");
}

}  // namespace

std::unique_ptr<Storage> OpenStorage(const std::string& location) {
    if (IsPostgres(location)) return std::make_unique<PostgresStorage>(location);
    std::string path = StartsWith(location, "sqlite:") ? location.substr(7) : location;
    if (path.empty()) throw StorageError("empty database path");
    return std::make_unique<SqliteStorage>(path);
}

std::vector<RankEntry> WorldTop(const TopLists& lists, std::size_t limit) {
    std::vector<RankEntry> all;
    for (const auto& [code, entries] : lists.countries) all.insert(all.end(), entries.begin(), entries.end());
    const auto first = [](const RankEntry& a, const RankEntry& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.at != b.at) return a.at < b.at;
        return a.seq < b.seq;
    };
    const std::size_t keep = std::min(limit, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end(), first);
    all.resize(keep);
    return all;
}

std::string RedactLocation(const std::string& location) {
    if (!IsPostgres(location)) return location;
    std::string out = location;
    const std::size_t start = out.find("://") + 3;
    const std::size_t authorityEnd = std::min(out.find_first_of("/?", start), out.size());
    const std::size_t at = out.rfind('@', authorityEnd);
    if (at != std::string::npos && at > start) {
        const std::size_t colon = out.find(':', start);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const std::size_t valueStart = p + 9;
        const std::size_t valueEnd = std::min(out.find('&', valueStart), out.size());
        out.replace(valueStart, valueEnd - valueStart, "***");
    }
    return out;
}

}  // namespace fl::server
