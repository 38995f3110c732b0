// Chooses the storage back end from the --db location.
#include "server/Storage.h"

#include <algorithm>

#include "server/PostgresStorage.h"
#include "server/ScoreRules.h"
#include "server/SqliteStorage.h"

namespace fl::server {
namespace {

// Picks a back end from the location text, and holds the steps that do not depend on which one was
// picked: writing a batch of posts, merging country lists into a world list, and hiding passwords
// in a location. WritePosts wraps ApplyPosts in one transaction, and ApplyPosts reaches the
// players through FindPlayer, InsertPlayer and UpdatePlayer. The same prefix test decides both
// which back end opens and whether a location is redacted.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsPostgres(std::string_view location) {
    return StartsWith(location, "postgresql://") || StartsWith(location, "postgres://");
}

}  // namespace

// Returns one flag per post, in the order given, false where MergePost refuses it. A refusal does
// not stop the batch, but a StorageError does. Must run inside a transaction, as WritePosts does.
std::vector<bool> Storage::ApplyPosts(const std::vector<const ScorePost*>& posts, std::int64_t nowMs) {
    std::vector<bool> applied;
    applied.reserve(posts.size());
    for (const ScorePost* post : posts) {
        bool stored = false;
        // Here stored means settled, refused posts included; only a failed insert leads to another
        // attempt, three at most.
        for (int attempt = 0; attempt < 3 && !stored; ++attempt) {
            const auto found = FindPlayer(post->idUser);
            const auto merged = MergePost(found, *post, nowMs);
            if (!merged) {
                applied.push_back(false);
                stored = true;
            } else if (found) {
                // A repeated post (the game re-sends its best score each time the results page
                // opens) changes nothing: no write, and no page for the commit to sync.
                if (*merged != *found) UpdatePlayer(*found, *merged);
                applied.push_back(true);
                stored = true;
            } else if (InsertPlayer(*merged)) {
                applied.push_back(true);
                stored = true;
            }
            // Otherwise another process inserted this id between the look-up and the insert: look
            // again, now locked.
        }
        if (!stored) throw StorageError("player " + post->idUser + " kept changing under the writer");
    }
    return applied;
}

// The batch commits or fails as a whole: an exception from any post undoes the others' writes and
// reaches the caller, so no outcome is returned for work that was not committed.
std::vector<PostOutcome> Storage::WritePosts(const std::vector<const ScorePost*>& posts, std::int64_t nowMs) {
    Begin();
    try {
        const std::vector<bool> applied = ApplyPosts(posts, nowMs);
        Commit();
        std::vector<PostOutcome> outcomes;
        outcomes.reserve(applied.size());
        for (bool ok : applied) outcomes.push_back(ok ? PostOutcome::Done : PostOutcome::Denied);
        return outcomes;
    } catch (...) {
        Rollback();
        throw;
    }
}

std::unique_ptr<Storage> OpenStorage(const std::string& location) {
    if (IsPostgres(location)) return std::make_unique<PostgresStorage>(location);
    // Drops the 7 characters of "sqlite:"; a location without a known prefix is taken as a file
    // path.
    std::string path = StartsWith(location, "sqlite:") ? location.substr(7) : location;
    if (path.empty()) throw StorageError("empty database path");
    return std::make_unique<SqliteStorage>(path);
}

// Each country's list must hold at least its own first `limit` players, or a player who belongs in
// the world list could be absent from it.
std::vector<RankEntry> WorldTop(const TopLists& lists, std::size_t limit) {
    std::vector<RankEntry> all;
    for (const auto& [code, entries] : lists.countries) all.insert(all.end(), entries.begin(), entries.end());
    // Higher value first, then the earlier time, then the lower seq.
    const auto first = [](const RankEntry& a, const RankEntry& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.at != b.at) return a.at < b.at;
        return a.seq < b.seq;
    };
    // Keeps the partial sort's middle iterator within the vector when there are fewer entries than
    // asked for.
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
        // A colon after the @ belongs to the port, as in ann@host:5432, and is left alone.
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
