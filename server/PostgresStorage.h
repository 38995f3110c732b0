// Players in PostgreSQL through libpq, for several stateless server processes sharing one database.
// Rows a transaction writes are locked with FOR UPDATE, so two processes never interleave one
// player's update; a lost connection is re-opened before the next transaction.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Storage.h"

struct pg_conn;
struct pg_result;

namespace fl::server {

class PostgresStorage final : public Storage {
  public:
    explicit PostgresStorage(const std::string& url);
    ~PostgresStorage() override;

    void Migrate() override;
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    std::optional<PlayerRecord> FindPlayer(std::string_view id) override;
    bool InsertPlayer(const PlayerRecord& player) override;
    void UpdatePlayer(const PlayerRecord& before, const PlayerRecord& after) override;
    // One round trip per batch: see kWriteBatchSql.
    std::vector<PostOutcome> WritePosts(const std::vector<const ScorePost*>& posts,
                                        std::int64_t nowMs) override;
    TopLists ReadTopLists(int limit) override;
    std::uint64_t DataVersion() override;

  private:
    struct ConnectionDeleter {
        void operator()(pg_conn* connection) const;
    };
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    void EnsureConnected();
    void Prepare();
    Result Execute(const std::string& sql);
    Result Run(const char* statement, const std::vector<std::optional<std::string>>& params);
    [[noreturn]] void Throw(const std::string& what, const pg_result* result = nullptr) const;

    std::string where_;  // the location without its password, for messages
    std::unique_ptr<pg_conn, ConnectionDeleter> connection_;
    bool prepared_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace fl::server
