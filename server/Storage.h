// The one small interface the score server keeps its players behind, with a SQLite file and
// PostgreSQL as its two back ends. Every statement is parameterised; schemas are created and
// migrated by Migrate(). One Storage is one connection and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/Requests.h"

namespace fl::server {

enum class PostOutcome { Done, Denied, Failed };

class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    bool operator==(const PlayerRecord&) const = default;

    std::string id;
    std::string name;
    std::string avatar;
    std::string country;
    std::int64_t score = 0;
    std::int64_t scoreAt = 0;  // milliseconds since 1970 when the best score was first reached
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    std::int64_t fails = 0;
    std::string keySalt;  // both empty while nobody has claimed the id
    std::string keyHash;
};

struct RankEntry {
    std::string name;
    std::string avatar;
    std::int64_t value = 0;
    std::int64_t at = 0;   // ties: the earlier best score ranks first,
    std::int64_t seq = 0;  // then the player who came first
};

struct TopLists {
    std::vector<RankEntry> wins;                              // by races won, players with at least one win
    std::map<std::string, std::vector<RankEntry>> countries;  // by best score within the country
};

// The world's top `limit` by best score, merged from the countries' tops: every player of the world
// top is in their own country's top, so no index by score alone is needed (one index less to
// update on every post).
std::vector<RankEntry> WorldTop(const TopLists& lists, std::size_t limit);

class Storage {
  public:
    virtual ~Storage() = default;

    // Creates or upgrades the schema; safe to run from several processes at once.
    virtual void Migrate() = 0;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;

    // Inside Begin/Commit the row is also locked against other writers until the commit.
    virtual std::optional<PlayerRecord> FindPlayer(std::string_view id) = 0;
    // False when the id exists already (another process inserted it first).
    virtual bool InsertPlayer(const PlayerRecord& player) = 0;
    // `before` is the row as found: a back end may skip work for columns that did not change.
    virtual void UpdatePlayer(const PlayerRecord& before, const PlayerRecord& after) = 0;

    // Applies the posts, in this order, inside the open transaction: the claim rule, the best score
    // and the race totals of MergePost for each, a repeated post for one id seeing the one before.
    // Element i is false when post i was denied (its id is claimed by another key). Looks each
    // player up and writes it back.
    virtual std::vector<bool> ApplyPosts(const std::vector<const ScorePost*>& posts, std::int64_t nowMs);

    // Applies the posts (sorted by id) as ApplyPosts does and commits them, with the outcome of
    // each. Throws StorageError with nothing committed when the posts cannot be written together;
    // a post that fails on its own after the others were committed reads Failed. The default is
    // Begin, ApplyPosts, Commit; a back end may do it in fewer round trips.
    virtual std::vector<PostOutcome> WritePosts(const std::vector<const ScorePost*>& posts,
                                                std::int64_t nowMs);

    // Asks Commit() to leave making the transaction durable to SyncCommits(), which another thread
    // may call while this connection applies its next transaction. False when the back end cannot,
    // and every Commit() is durable when it returns.
    virtual bool DeferSyncs() { return false; }
    // Makes every transaction committed before the call durable (after DeferSyncs() returned true).
    // Several threads may call it at once, beside the connection's own thread.
    virtual void SyncCommits() {}

    virtual TopLists ReadTopLists(int limit) = 0;

    // A number that changes whenever another connection has committed; back ends that cannot tell
    // return a new number on every call.
    virtual std::uint64_t DataVersion() = 0;

    // Periodic upkeep run off the request path on a connection of its own (SQLite: WAL checkpoints).
    virtual bool NeedsMaintenance() const { return false; }
    virtual void Maintain() {}
    // Upkeep that must fall between two write transactions, called (on the same connection as
    // Maintain) by the writer's thread between its transactions; must be quick.
    virtual void MaintainBetweenWrites() {}
};

// "postgresql://…" or "postgres://…" opens PostgreSQL through libpq; anything else is a SQLite file
// path, optionally written "sqlite:PATH". Throws StorageError.
std::unique_ptr<Storage> OpenStorage(const std::string& location);

// The location with any password masked, for logs.
std::string RedactLocation(const std::string& location);

}  // namespace fl::server
