// Fixtures for the protocol tests: a throw-away database on either back end (a SQLite file in a
// fresh folder, or a fresh schema in the PostgreSQL named by FL_TEST_POSTGRES_URL), and a real
// server on 127.0.0.1 whose log lines the test can read.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "server/ScoreServer.h"
#include "tests/server/TestClient.h"

namespace fl::server::test {

enum class Backend { Sqlite, Postgres };

std::string BackendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << BackendName(backend);
}

class TestDatabase {
  public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the back end can be used; otherwise why not (the test then skips).
    const std::string& Unavailable() const { return unavailable_; }
    const std::string& Location() const { return location_; }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::string adminUrl_;
    std::string schema_;
    std::string location_;
    std::string unavailable_;
};

class TestServer {
  public:
    // Generous limits by default so tests are not rate limited; adjust changes any option.
    explicit TestServer(const std::string& location, const std::function<void(ServerOptions&)>& adjust = {});

    ScoreServer& Server() { return *server_; }
    std::uint16_t Port() const { return server_->Port(); }
    std::vector<std::string> LogLines() const;
    // True once a log line containing `text` was written (waiting at most `limit`).
    bool WaitForLogLine(std::string_view text, std::chrono::milliseconds limit) const;

  private:
    mutable std::mutex mutex_;  // guards lines_ (the server logs from its own threads)
    std::vector<std::string> lines_;
    std::unique_ptr<ScoreServer> server_;
};

struct PlayerPost {
    std::string id = "player-1";
    std::string name = "Ann";
    std::string avatar = "Null";
    std::string country = "Null";
    std::string score = "0";
    std::string win = "0";
    std::string lose = "0";
    std::string fail = "0";
    std::optional<std::string> key;

    std::string Form() const;
};

// Breaks the database under a running server (drops the players table), as a failing disk would.
void BreakDatabase(const std::string& location);

// The answer body of a post, or "<no answer>".
std::string PostScore(std::uint16_t port, const PlayerPost& post);
std::string Ask(std::uint16_t port, std::string_view script, std::string_view form);
std::string CountryList(std::uint16_t port, std::string_view country, int limit = 30);
std::string WorldList(std::uint16_t port, int limit = 30);
std::string WinsList(std::uint16_t port, int limit = 30);

// Lists come from a cache refreshed in the background: ask until `expected` is answered (or a
// generous deadline passes) and return the last answer.
std::string AskUntil(const std::function<std::string()>& ask, const std::string& expected);

}  // namespace fl::server::test
