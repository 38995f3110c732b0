// PostgreSQL back end over libpq: prepared statements, text parameters, byte columns as hex.
#include "server/PostgresStorage.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

#include "server/KeyHash.h"

namespace fl::server {
namespace {

// Any constant unique to this program: serialises migrations of concurrently starting processes.
constexpr long long kMigrationLockKey = 0x46'4C'53'43'4F'52'45;

constexpr std::array<const char*, 2> kMigrations{
    R"sql(
    CREATE TABLE players (
        seq BIGINT GENERATED ALWAYS AS IDENTITY,
        id TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        avatar TEXT NOT NULL,
        country TEXT NOT NULL,
        score BIGINT NOT NULL,
        score_at BIGINT NOT NULL,
        wins BIGINT NOT NULL,
        losses BIGINT NOT NULL,
        fails BIGINT NOT NULL,
        key_salt BYTEA,
        key_hash BYTEA
    );
    CREATE INDEX players_by_country ON players (country, score DESC, score_at, seq);
    CREATE INDEX players_by_wins ON players (wins DESC, score DESC, seq) WHERE wins > 0;
    )sql",
    // Ends a batch statement that met a row another process inserted while it ran (see
    // kWriteBatchSql): nothing of the batch is committed, and the writer writes its posts one by one.
    R"sql(
    CREATE OR REPLACE FUNCTION fl_inserted_meanwhile(id TEXT) RETURNS BOOLEAN LANGUAGE plpgsql AS $$
    BEGIN
        RAISE EXCEPTION 'player % was inserted by another process meanwhile', id
            USING ERRCODE = 'serialization_failure';
    END $$;
    )sql"};

struct NamedStatement {
    const char* name;
    const char* sql;
};

// A batch of posts, one per id, in one statement: the rows that exist are locked in id order (the
// posts come sorted by id, and each is looked up by its key in turn: a plan made while the table
// was empty must not scan it whole once it is large) and their claims checked; then every allowed
// post is inserted or merged into its row (the best score kept, the totals added, an unclaimed id
// claimed with the salt and hash drawn for the post), again in id order. Answers each post's place
// in the batch and whether it was allowed (else denied). Parameters: ids, names, avatars,
// countries, scores, wins, losses, fails, keys (NULL: none), claim salts and hashes (hex), the time.
// An allowed post that could not be written met a claimed row another process inserted after the
// statement began, whose claim was not checked: the statement then fails, so that the writer writes
// the posts one by one, when the row is there to be locked.
constexpr const char* kWriteBatchSql = R"sql(
WITH input AS (
  SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::bigint[], $6::bigint[],
                       $7::bigint[], $8::bigint[], $9::text[], $10::text[], $11::text[])
    WITH ORDINALITY AS t(id, name, avatar, country, score, win, lose, fail, key, salt, hash, ord)),
locked AS (
  SELECT l.* FROM input i CROSS JOIN LATERAL (
    SELECT p.id, p.key_salt, p.key_hash FROM players p WHERE p.id = i.id FOR UPDATE) l),
judged AS (
  SELECT i.*, l.id IS NOT NULL AS found,
         (l.id IS NULL OR l.key_hash IS NULL OR
          (i.key IS NOT NULL AND sha256(l.key_salt || convert_to(i.key, 'UTF8')) = l.key_hash)) AS allowed,
         CASE WHEN l.key_hash IS NOT NULL THEN l.key_salt WHEN i.key IS NOT NULL THEN decode(i.salt, 'hex') END
           AS new_salt,
         CASE WHEN l.key_hash IS NOT NULL THEN l.key_hash WHEN i.key IS NOT NULL THEN decode(i.hash, 'hex') END
           AS new_hash
  FROM input i LEFT JOIN locked l ON l.id = i.id),
written AS (
  INSERT INTO players AS p (id, name, avatar, country, score, score_at, wins, losses, fails, key_salt, key_hash)
  SELECT id, name, avatar, country, score, $12::bigint, win, lose, fail, new_salt, new_hash
  FROM judged WHERE allowed ORDER BY id
  ON CONFLICT (id) DO UPDATE SET
    name = EXCLUDED.name, avatar = EXCLUDED.avatar, country = EXCLUDED.country,
    score = GREATEST(p.score, EXCLUDED.score),
    score_at = CASE WHEN EXCLUDED.score > p.score THEN EXCLUDED.score_at ELSE p.score_at END,
    wins = LEAST(p.wins + EXCLUDED.wins, 1000000000000),
    losses = LEAST(p.losses + EXCLUDED.losses, 1000000000000),
    fails = LEAST(p.fails + EXCLUDED.fails, 1000000000000),
    key_salt = CASE WHEN p.key_hash IS NULL THEN EXCLUDED.key_salt ELSE p.key_salt END,
    key_hash = COALESCE(p.key_hash, EXCLUDED.key_hash)
  WHERE p.key_hash IS NULL OR p.key_hash = EXCLUDED.key_hash
  RETURNING p.id)
SELECT j.ord, j.allowed FROM judged j LEFT JOIN written w ON w.id = j.id
WHERE w.id IS NOT NULL OR NOT j.allowed OR fl_inserted_meanwhile(j.id)
ORDER BY j.ord)sql";

constexpr std::array<NamedStatement, 6> kStatements{{
    {"fl_write", kWriteBatchSql},
    {"fl_find",
     "SELECT id, name, avatar, country, score, score_at, wins, losses, fails, "
     "encode(key_salt, 'hex'), encode(key_hash, 'hex') FROM players WHERE id = $1 FOR UPDATE"},
    {"fl_insert",
     "INSERT INTO players (id, name, avatar, country, score, score_at, wins, losses, fails, key_salt, "
     "key_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, decode(NULLIF($10, ''), 'hex'), "
     "decode(NULLIF($11, ''), 'hex')) ON CONFLICT (id) DO NOTHING"},
    {"fl_update",
     "UPDATE players SET name = $2, avatar = $3, country = $4, score = $5, score_at = $6, wins = $7, "
     "losses = $8, fails = $9, key_salt = decode(NULLIF($10, ''), 'hex'), "
     "key_hash = decode(NULLIF($11, ''), 'hex') WHERE id = $1"},
    {"fl_wins",
     "SELECT name, avatar, wins, 0, seq FROM players WHERE wins > 0 ORDER BY wins DESC, score DESC, seq "
     "LIMIT $1"},
    // Distinct countries by index skips, then each country's top through its index.
    {"fl_countries",
     "WITH RECURSIVE c(code) AS (SELECT MIN(country) FROM players UNION ALL "
     "SELECT (SELECT MIN(country) FROM players WHERE country > c.code) FROM c WHERE c.code IS NOT NULL) "
     "SELECT c.code, p.name, p.avatar, p.score, p.score_at, p.seq FROM c CROSS JOIN LATERAL (SELECT name, "
     "avatar, "
     "score, score_at, seq FROM players WHERE country = c.code ORDER BY score DESC, score_at, seq LIMIT $1) "
     "p "
     "WHERE c.code IS NOT NULL ORDER BY c.code, p.score DESC, p.score_at, p.seq"},
}};

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

std::string Unhex(std::string_view hex) {
    auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    return out;
}

std::string Field(const pg_result* r, int row, int column) {
    return std::string(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
}

std::int64_t Number(const pg_result* r, int row, int column) {
    return std::strtoll(PQgetvalue(r, row, column), nullptr, 10);
}

// One element of a text-form array literal: quoted, with quotes and backslashes escaped.
void AppendElement(std::string& array, std::string_view value) {
    if (array.size() > 1) array += ',';
    array += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') array += '\\';
        array += c;
    }
    array += '"';
}

void AppendNull(std::string& array) {
    if (array.size() > 1) array += ',';
    array += "NULL";
}

// The parameters of kWriteBatchSql for posts with distinct ids.
std::vector<std::optional<std::string>> BatchParams(const std::vector<const ScorePost*>& posts,
                                                    std::int64_t nowMs) {
    std::vector<std::string> arrays(11, "{");
    for (const ScorePost* post : posts) {
        AppendElement(arrays[0], post->idUser);
        AppendElement(arrays[1], post->name);
        AppendElement(arrays[2], post->avatar);
        AppendElement(arrays[3], post->country);
        AppendElement(arrays[4], std::to_string(post->score));
        AppendElement(arrays[5], std::to_string(post->win));
        AppendElement(arrays[6], std::to_string(post->lose));
        AppendElement(arrays[7], std::to_string(post->fail));
        if (post->key) {
            AppendElement(arrays[8], *post->key);
            // Drawn on the request thread; drawn here for a post that came another way.
            const SaltedHash claim = post->claim ? *post->claim : HashNewKey(*post->key);
            AppendElement(arrays[9], Hex(claim.salt));
            AppendElement(arrays[10], Hex(claim.hash));
        } else {
            AppendNull(arrays[8]);
            AppendNull(arrays[9]);
            AppendNull(arrays[10]);
        }
    }
    std::vector<std::optional<std::string>> params;
    for (std::string& array : arrays) params.emplace_back(std::move(array += '}'));
    params.emplace_back(std::to_string(nowMs));
    return params;
}

std::vector<std::optional<std::string>> PlayerParams(const PlayerRecord& p) {
    return {p.id,
            p.name,
            p.avatar,
            p.country,
            std::to_string(p.score),
            std::to_string(p.scoreAt),
            std::to_string(p.wins),
            std::to_string(p.losses),
            std::to_string(p.fails),
            Hex(p.keySalt),
            Hex(p.keyHash)};
}

std::vector<RankEntry> Ranking(const pg_result* r) {
    std::vector<RankEntry> entries;
    for (int row = 0; row < PQntuples(r); ++row)
        entries.push_back(
            {Field(r, row, 0), Field(r, row, 1), Number(r, row, 2), Number(r, row, 3), Number(r, row, 4)});
    return entries;
}

}  // namespace

void PostgresStorage::ConnectionDeleter::operator()(pg_conn* connection) const {
    PQfinish(connection);
}
void PostgresStorage::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

PostgresStorage::PostgresStorage(const std::string& url)
    : where_(RedactLocation(url)), connection_(PQconnectdb(url.c_str())) {
    if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK) Throw("cannot connect");
    Execute("SET client_min_messages TO warning");
}

PostgresStorage::~PostgresStorage() = default;

void PostgresStorage::Throw(const std::string& what, const pg_result* result) const {
    std::string detail =
        result ? PQresultErrorMessage(result) : (connection_ ? PQerrorMessage(connection_.get()) : "");
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    throw StorageError("postgresql " + where_ + ": " + what + (detail.empty() ? "" : ": " + detail));
}

void PostgresStorage::EnsureConnected() {
    if (PQstatus(connection_.get()) == CONNECTION_OK) return;
    PQreset(connection_.get());
    prepared_ = false;
    if (PQstatus(connection_.get()) != CONNECTION_OK) Throw("reconnect");
    Execute("SET client_min_messages TO warning");
}

PostgresStorage::Result PostgresStorage::Execute(const std::string& sql) {
    Result result(PQexec(connection_.get(), sql.c_str()));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Throw("statement failed", result.get());
    return result;
}

void PostgresStorage::Prepare() {
    if (prepared_) return;
    for (const auto& statement : kStatements) {
        Result result(PQprepare(connection_.get(), statement.name, statement.sql, 0, nullptr));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            Throw(std::string("prepare ") + statement.name, result.get());
    }
    prepared_ = true;
}

PostgresStorage::Result PostgresStorage::Run(const char* statement,
                                             const std::vector<std::optional<std::string>>& params) {
    Prepare();
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    Result result(PQexecPrepared(connection_.get(), statement, static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Throw(std::string("run ") + statement, result.get());
    return result;
}

void PostgresStorage::Migrate() {
    EnsureConnected();
    Execute("BEGIN");
    try {
        Execute("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLockKey) + ")");
        Execute("CREATE TABLE IF NOT EXISTS fl_schema (version INTEGER NOT NULL)");
        const Result version = Execute("SELECT COALESCE(MAX(version), 0) FROM fl_schema");
        const auto applied = static_cast<std::size_t>(Number(version.get(), 0, 0));
        for (std::size_t step = applied; step < kMigrations.size(); ++step) Execute(kMigrations[step]);
        if (applied < kMigrations.size()) {
            Execute("DELETE FROM fl_schema");
            Execute("INSERT INTO fl_schema VALUES (" + std::to_string(kMigrations.size()) + ")");
        }
        Execute("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
}

void PostgresStorage::Begin() {
    EnsureConnected();
    Execute("BEGIN");
}

void PostgresStorage::Commit() {
    Execute("COMMIT");
}

void PostgresStorage::Rollback() noexcept {
    if (PQtransactionStatus(connection_.get()) != PQTRANS_IDLE)
        PQclear(PQexec(connection_.get(), "ROLLBACK"));
}

std::optional<PlayerRecord> PostgresStorage::FindPlayer(std::string_view id) {
    const Result r = Run("fl_find", {std::string(id)});
    if (PQntuples(r.get()) == 0) return std::nullopt;
    PlayerRecord p;
    p.id = Field(r.get(), 0, 0);
    p.name = Field(r.get(), 0, 1);
    p.avatar = Field(r.get(), 0, 2);
    p.country = Field(r.get(), 0, 3);
    p.score = Number(r.get(), 0, 4);
    p.scoreAt = Number(r.get(), 0, 5);
    p.wins = Number(r.get(), 0, 6);
    p.losses = Number(r.get(), 0, 7);
    p.fails = Number(r.get(), 0, 8);
    p.keySalt = Unhex(Field(r.get(), 0, 9));
    p.keyHash = Unhex(Field(r.get(), 0, 10));
    return p;
}

bool PostgresStorage::InsertPlayer(const PlayerRecord& player) {
    const Result r = Run("fl_insert", PlayerParams(player));
    return std::string_view(PQcmdTuples(r.get())) == "1";
}

void PostgresStorage::UpdatePlayer(const PlayerRecord&, const PlayerRecord& after) {
    Run("fl_update", PlayerParams(after));
}

std::vector<PostOutcome> PostgresStorage::WritePosts(const std::vector<const ScorePost*>& posts,
                                                     std::int64_t nowMs) {
    EnsureConnected();
    Prepare();
    // Statements of one batch: the first post of each id, then the second of each id repeated
    // within the batch, and so on (one statement may write a row only once). Posts come sorted by
    // id, so each statement keeps id order.
    std::vector<std::vector<std::size_t>> rounds;
    for (std::size_t i = 0; i < posts.size(); ++i) {
        std::size_t round = 0;
        for (std::size_t back = i; back > 0 && posts[back - 1]->idUser == posts[i]->idUser; --back) ++round;
        if (round >= rounds.size()) rounds.resize(round + 1);
        rounds[round].push_back(i);
    }
    std::vector<std::vector<std::optional<std::string>>> params;
    for (const auto& round : rounds) {
        std::vector<const ScorePost*> part;
        for (std::size_t i : round) part.push_back(posts[i]);
        params.push_back(BatchParams(part, nowMs));
    }
    // One round trip: the transaction, its statements and its commit go out together.
    PGconn* c = connection_.get();
    if (PQenterPipelineMode(c) != 1) Throw("pipeline mode");
    const auto send = [&](const char* sql) {
        if (PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) Throw("send");
    };
    std::vector<PostOutcome> outcomes(posts.size(), PostOutcome::Failed);
    std::string failure;
    try {
        send("BEGIN");
        for (const auto& values : params) {
            std::vector<const char*> raw;
            for (const auto& v : values) raw.push_back(v ? v->c_str() : nullptr);
            if (PQsendQueryPrepared(c, "fl_write", static_cast<int>(raw.size()), raw.data(), nullptr, nullptr,
                                    0) != 1)
                Throw("send fl_write");
        }
        send("COMMIT");
        if (PQpipelineSync(c) != 1) Throw("pipeline sync");
        // Each command answers its result and then a null; a command after a failed one answers
        // "aborted"; the sync point ends the batch.
        for (std::size_t command = 0; command < params.size() + 2; ++command) {
            for (Result r(PQgetResult(c)); r; r.reset(PQgetResult(c))) {
                const auto status = PQresultStatus(r.get());
                if (status == PGRES_PIPELINE_ABORTED) continue;
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                    if (failure.empty()) failure = PQresultErrorMessage(r.get());
                    continue;
                }
                if (command == 0 || command == params.size() + 1) continue;  // BEGIN, COMMIT
                const auto& round = rounds[command - 1];
                for (int row = 0; row < PQntuples(r.get()); ++row) {
                    const auto place = static_cast<std::size_t>(Number(r.get(), row, 0) - 1);
                    if (place < round.size())
                        outcomes[round[place]] =
                            PQgetvalue(r.get(), row, 1)[0] == 't' ? PostOutcome::Done : PostOutcome::Denied;
                }
            }
        }
        for (Result r(PQgetResult(c)); r; r.reset(PQgetResult(c)))
            if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
    } catch (...) {
        PQexitPipelineMode(c);
        Rollback();
        throw;
    }
    PQexitPipelineMode(c);
    if (!failure.empty() || PQtransactionStatus(c) != PQTRANS_IDLE) {
        Rollback();
        while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' ')) failure.pop_back();
        throw StorageError("postgresql " + where_ + ": batch of " + std::to_string(posts.size()) +
                           " posts: " + (failure.empty() ? std::string("not committed") : failure));
    }
    // Committed: a post the statement did not answer for (it answers every one) stays Failed rather
    // than have the whole batch written again.
    return outcomes;
}

TopLists PostgresStorage::ReadTopLists(int limit) {
    EnsureConnected();
    const std::string limitText = std::to_string(limit);
    TopLists lists;
    Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");  // one snapshot for every list
    try {
        lists.wins = Ranking(Run("fl_wins", {limitText}).get());
        const Result r = Run("fl_countries", {limitText});
        for (int row = 0; row < PQntuples(r.get()); ++row)
            lists.countries[Field(r.get(), row, 0)].push_back(
                {Field(r.get(), row, 1), Field(r.get(), row, 2), Number(r.get(), row, 3),
                 Number(r.get(), row, 4), Number(r.get(), row, 5)});
        Execute("COMMIT");
    } catch (...) {
        Rollback();
        throw;
    }
    return lists;
}

std::uint64_t PostgresStorage::DataVersion() {
    return ++version_;
}

}  // namespace fl::server
