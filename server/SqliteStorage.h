// Players in one SQLite file in WAL mode: commits are durable (synchronous=FULL), readers never wait
// for the writer, and checkpoints run from Maintain() instead of inside a commit.
#pragma once

#include <memory>
#include <string>

#include "server/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fl::server {

class SqliteStorage final : public Storage {
  public:
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;

    void Migrate() override;
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;
    std::optional<PlayerRecord> FindPlayer(std::string_view id) override;
    bool InsertPlayer(const PlayerRecord& player) override;
    void UpdatePlayer(const PlayerRecord& player) override;
    TopLists ReadTopLists(int limit) override;
    std::uint64_t DataVersion() override;
    bool NeedsMaintenance() const override { return true; }
    void Maintain() override;

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct ConnectionDeleter {
        void operator()(sqlite3* db) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void Execute(const char* sql);
    Statement& Prepared(Statement& slot, const char* sql);
    std::vector<RankEntry> ReadRanking(Statement& statement);
    [[noreturn]] void Throw(const std::string& what) const;

    std::string path_;
    std::unique_ptr<sqlite3, ConnectionDeleter> db_;  // declared first: closed after the statements
    Statement find_, insert_, update_, world_, wins_, countries_, country_, dataVersion_;
};

}  // namespace fl::server
