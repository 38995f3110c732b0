// PostgreSQL back end over libpq: prepared statements, text parameters, byte columns as hex.
#include "server/PostgresStorage.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

namespace fl::server {
namespace {

// Any constant unique to this program: serialises migrations of concurrently starting processes.
constexpr long long kMigrationLockKey = 0x46'4C'53'43'4F'52'45;

constexpr std::array<const char*, 1> kMigrations{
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
    )sql"};

struct NamedStatement {
    const char* name;
    const char* sql;
};

constexpr std::array<NamedStatement, 5> kStatements{{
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
