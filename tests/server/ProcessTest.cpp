// ferrolane-server as a process: a SIGKILL in the middle of a load of posts loses no post that was
// answered "Done", and SIGTERM finishes the requests in flight and exits cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "server/Storage.h"
#include "tests/server/TestServer.h"

// Each test starts the server binary as a child, loads it with posts from several client threads,
// then ends it with a signal and opens the database file itself to compare it with the answers the
// clients got. The child tells its port through a file in the database's folder, so a server is
// usable as soon as its constructor returns. The order at the end matters: signal, wait for the
// exit, join the clients, then read what they confirmed, because the confirmed lists have no lock.
extern char** environ;

namespace fl::server::test {
namespace {

class ServerProcess {
  public:
    ServerProcess(const std::filesystem::path& folder, const std::string& database) {
        const std::filesystem::path portFile = folder / "port";
        // A second server in the same folder would otherwise find the port file of the first and
        // connect to a dead port at once.
        std::filesystem::remove(portFile);
        std::vector<std::string> args = {FL_SERVER_BINARY,
                                         "--listen",
                                         "127.0.0.1:0",
                                         "--db",
                                         database,
                                         "--threads",
                                         "2",
                                         "--rate-limit",
                                         "0",
                                         "--max-connections-per-address",
                                         "0",
                                         "--summary",
                                         "0",
                                         "--port-file",
                                         portFile.string()};
        // argv holds pointers into the strings of args, so args must stay unchanged until the
        // spawn has returned.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        // The argument list has no length; the null pointer marks its end.
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("spawn failed");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(portFile)) {
            // With WNOHANG, waitpid returns the pid once the child has exited, so a server that
            // fails at startup ends the test early instead of after 60 seconds.
            if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, &status_, WNOHANG) == pid_)
                throw std::runtime_error("the server did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        int port = 0;
        std::ifstream(portFile) >> port;
        port_ = static_cast<std::uint16_t>(port);
    }
    ~ServerProcess() {
        // After Wait the pid is -1, and kill(-1) would signal every process the user may signal,
        // hence the check.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t Port() const { return port_; }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Blocks until the child ends and returns the raw status, to be read with WIFEXITED,
    // WIFSIGNALED and the like. It reaps the child, so the pid is dropped and must not be
    // signalled afterwards.
    int Wait() {
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    std::uint16_t port_ = 0;
};

// Clients posting distinct players as fast as answers come; each keeps the ids answered "Done".
class PostLoad {
  public:
    // The outer vector gets its full size before a thread starts, so it never moves and each
    // client can append to its own slot without a lock.
    PostLoad(std::uint16_t port, int clients) : confirmed_(static_cast<std::size_t>(clients)) {
        for (int t = 0; t < clients; ++t) threads_.emplace_back([this, port, t] { Run(port, t); });
    }
    ~PostLoad() { Join(); }
    void WaitForDone(int count) const {
        while (done_ < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void Join() {
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    // Call after Join, as the clients append to these lists without a lock.
    std::vector<std::pair<std::string, std::int64_t>> Confirmed() const {
        std::vector<std::pair<std::string, std::int64_t>> all;
        for (const auto& part : confirmed_) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

  private:
    void Run(std::uint16_t port, int t) {
        try {
            TestClient client(port);
            for (int n = 0;; ++n) {
                PlayerPost post;
                post.id = "load-" + std::to_string(t) + "-" + std::to_string(n);
                post.score = std::to_string(1000 + n);
                const auto reply = client.Post("/PostScoreFL.php", post.Form());
                // Without a reply the fate of the post is unknown: it may be stored or not, so it
                // is left out of the confirmed list.
                if (!reply) return;
                if (reply->body == "Done") {
                    // The id is recorded before the count goes up, so a count of 3000 means at
                    // least 3000 recorded posts.
                    confirmed_[static_cast<std::size_t>(t)].emplace_back(post.id, 1000 + n);
                    ++done_;
                }
                if (reply->closeAfter) return;
            }
        } catch (const std::exception&) {
        }
    }

    std::atomic<int> done_{0};
    std::vector<std::vector<std::pair<std::string, std::int64_t>>> confirmed_;
    std::vector<std::thread> threads_;
};

// Checks one direction: a confirmed post must be in the file with its exact score, which works
// because each id is posted once. Stored rows that were not confirmed are accepted.
void ExpectAllStored(const std::string& database,
                     const std::vector<std::pair<std::string, std::int64_t>>& confirmed) {
    auto storage = OpenStorage(database);
    int missing = 0;
    for (const auto& [id, score] : confirmed) {
        const auto player = storage->FindPlayer(id);
        if (!player || player->score != score) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << confirmed.size() << " posts answered Done";
}

TEST(ServerProcess, KilledDuringPostsKeepsEveryDone) {
    TestDatabase database(Backend::Sqlite);
    std::vector<std::pair<std::string, std::int64_t>> confirmed;
    {
        ServerProcess server(database.Folder(), database.Location());
        PostLoad load(server.Port(), 8);
        load.WaitForDone(3000);
        server.Signal(SIGKILL);
        // Proves that the signal ended the process, not an earlier exit of its own.
        EXPECT_TRUE(WIFSIGNALED(server.Wait()));
        load.Join();
        confirmed = load.Confirmed();
    }
    ASSERT_GE(confirmed.size(), 3000u);
    ServerProcess restarted(database.Folder(), database.Location());
    // The restarted server orders its lists from the file: the best score answered Done leads the
    // world (or a better one that was stored but not yet answered when the server was killed).
    std::int64_t best = 0;
    for (const auto& [id, score] : confirmed) best = std::max(best, score);
    const std::string top = WorldList(restarted.Port(), 1);
    ASSERT_NE(top, "null");
    // A list line is name;avatar;value, so the text after the last semicolon is the score:
    // "Bo;Null;1375" gives 1375. The answer "null" has no semicolon and would make stoll throw,
    // hence the assertion before it.
    EXPECT_GE(std::stoll(top.substr(top.rfind(';') + 1)), best) << top;
    ExpectAllStored(database.Location(), confirmed);
}

TEST(ServerProcess, TerminateFinishesRequestsInFlightAndExitsCleanly) {
    TestDatabase database(Backend::Sqlite);
    ServerProcess server(database.Folder(), database.Location());
    PostLoad load(server.Port(), 4);
    load.WaitForDone(500);
    server.Signal(SIGTERM);
    const int status = server.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    load.Join();
    // Includes posts answered after the signal was sent, since the clients kept going until their
    // connections ended.
    ExpectAllStored(database.Location(), load.Confirmed());
}

}  // namespace
}  // namespace fl::server::test
