// Test databases on both back ends, and a captured-log server.
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace fl::server::test {
namespace {

// Creates a throw-away SQLite file or PostgreSQL schema, starts a server on it with the log lines
// kept in memory, and sends form posts to that server by port. A test makes the database first and
// gives its location to the server; the database's destructor removes what that location names, so
// the server has to go first. The list helpers and PostScore all go through Ask, which turns a
// missing reply into a marker text, and AskUntil repeats such a call until the cached answer
// catches up.
std::string RandomSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The process id keeps test programs running side by side apart; the random part separates
    // calls within one. Only digits and an underscore, so it also fits an unquoted schema name.
    return std::to_string(::getpid()) + "_" + std::to_string(random() % 1000000000);
}

// Runs one statement on the admin URL; the error text, or "" on success.
std::string AdminStatement(const std::string& url, const std::string& sql) {
    PGconn* connection = PQconnectdb(url.c_str());
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);  // DROP ... CASCADE notices
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        // libpq owns this text, so it is copied before PQfinish frees it.
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        // PGRES_COMMAND_OK is the status of statements that return no rows, such as CREATE and
        // DROP.
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(connection);
    return error;
}

}  // namespace

void BreakDatabase(const std::string& location) {
    if (location.rfind("postgresql://", 0) == 0) {
        // The location carries the schema's search_path, so the unqualified name finds this test's
        // own table.
        ASSERT_EQ(AdminStatement(location, "DROP TABLE players"), "");
        return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(location.c_str(), &db), SQLITE_OK);
    // The running server may hold a lock on the file; SQLite keeps retrying for up to 10 seconds
    // before it reports busy.
    sqlite3_busy_timeout(db, 10000);
    // EXPECT rather than ASSERT, because ASSERT would return here and leave the handle open.
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE players", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string BackendName(Backend backend) {
    return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Backend backend) {
    folder_ = std::filesystem::temp_directory_path() / ("fl-server-test-" + RandomSuffix());
    std::filesystem::create_directories(folder_);
    if (backend == Backend::Sqlite) {
        location_ = (folder_ / "scores.db").string();
        return;
    }
    const char* url = std::getenv("FL_TEST_POSTGRES_URL");
    // Unset and empty count the same: the location stays empty and the reason is kept for the test
    // to skip with.
    if (!url || !*url) {
        unavailable_ =
            "FL_TEST_POSTGRES_URL is not set: run the tests through tests/server/with-postgres.sh "
            "to include the PostgreSQL back end";
        return;
    }
    adminUrl_ = url;
    schema_ = "fl_test_" + RandomSuffix();
    if (const std::string error = AdminStatement(adminUrl_, "CREATE SCHEMA " + schema_); !error.empty()) {
        unavailable_ = "cannot use the PostgreSQL at FL_TEST_POSTGRES_URL: " + error;
        // An empty name tells the destructor that there is no schema to drop.
        schema_.clear();
        return;
    }
    // Connections opened on this URL look in the new schema first. A URL ending in "/scores" gains
    // "?options=...", one that already has "?sslmode=disable" gains "&options=..."; %3D is an
    // encoded "=" inside the value.
    location_ = adminUrl_ + (adminUrl_.find('?') == std::string::npos ? "?" : "&") +
                "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
    if (!schema_.empty()) AdminStatement(adminUrl_, "DROP SCHEMA " + schema_ + " CASCADE");
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

TestServer::TestServer(const std::string& location, const std::function<void(ServerOptions&)>& adjust) {
    ServerOptions options = EmbeddedOptions(location, DefaultOffersFile());
    options.threads = 2;
    options.limits.requestsPerSecond = 0;
    options.limits.maxConnectionsPerAddress = 0;
    options.cacheRefresh = std::chrono::milliseconds(100);
    // Called from the server's threads with a view, so each line is copied under the lock. server_
    // is declared after mutex_ and lines_ and is therefore destroyed before them, while this sink
    // can still be called.
    options.logSink = [this](std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    };
    // Runs after the defaults above, so a test can override any of them, the log sink included.
    if (adjust) adjust(options);
    server_ = std::make_unique<ScoreServer>(std::move(options));
}

std::vector<std::string> TestServer::LogLines() const {
    // Returns a copy, so the caller can walk the lines while the server goes on logging.
    std::lock_guard lock(mutex_);
    return lines_;
}

bool TestServer::WaitForLogLine(std::string_view text, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) return true;
        // Checked after the search, so even a limit of zero looks through the lines once.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string PlayerPost::Form() const {
    // The test:: prefix is needed: inside this method a plain Form would mean the method itself.
    std::string form = test::Form({{"table", "useFerrolane"},
                                   {"idUser", id},
                                   {"name", name},
                                   {"avatar", avatar},
                                   {"score", score},
                                   {"country", country},
                                   {"win", win},
                                   {"lose", lose},
                                   {"fail", fail}});
    // Without a key the field is left out altogether; an empty key is still sent.
    if (key) form += "&" + test::Form({{"key", *key}});
    return form;
}

std::string Ask(std::uint16_t port, std::string_view script, std::string_view form) {
    TestClient client(port);
    const auto reply = client.Post("/" + std::string(script), form);
    return reply ? reply->body : "<no answer>";
}

std::string PostScore(std::uint16_t port, const PlayerPost& post) {
    return Ask(port, "PostScoreFL.php", post.Form());
}

std::string CountryList(std::uint16_t port, std::string_view country, int limit) {
    return Ask(port, "GetScoreCountryFL.php",
               Form({{"table", "useFerrolane"}, {"limit", std::to_string(limit)}, {"country", country}}));
}

std::string WorldList(std::uint16_t port, int limit) {
    return Ask(port, "GetScoreFL.php", Form({{"table", "useFerrolane"}, {"limit", std::to_string(limit)}}));
}

std::string WinsList(std::uint16_t port, int limit) {
    return Ask(port, "GetDataMultiplayerFL.php",
               Form({{"table", "useFerrolane"}, {"limit", std::to_string(limit)}}));
}

std::string AskUntil(const std::function<std::string()>& ask, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string answer = ask();
    while (answer != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        answer = ask();
    }
    // On a timeout this is the last wrong answer, so the caller's comparison can show it.
    return answer;
}

}  // namespace fl::server::test
