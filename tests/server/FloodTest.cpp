// A flood of idle connections from many addresses (the whole of 127/8 is this machine), each opened
// again as soon as the server closes it: players must still get in.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/server/TestServer.h"

namespace fl::server::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // only bounds a broken server; never a timing check

// `addresses` clients (127.0.1.1 on) each keeping `perAddress` connections open and silent, opening
// a new one whenever the server closes one, round after round.
class IdleFlood {
  public:
    IdleFlood(std::uint16_t port, int addresses, int perAddress) : port_(port) {
        for (int a = 0; a < addresses; ++a)
            for (int c = 0; c < perAddress; ++c) slots_.push_back({"127.0.1." + std::to_string(a + 1), -1});
        thread_ = std::thread([this] { Run(); });
    }
    ~IdleFlood() {
        stop_ = true;
        thread_.join();
        for (const Slot& slot : slots_)
            if (slot.fd >= 0) ::close(slot.fd);
    }
    IdleFlood(const IdleFlood&) = delete;
    IdleFlood& operator=(const IdleFlood&) = delete;

    // Waits until every connection has been opened, and opened again after any close, `rounds` times.
    void WaitForRounds(int rounds) const {
        const int target = rounds_ + rounds;
        while (rounds_ < target) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int Open() const { return open_; }

  private:
    struct Slot {
        std::string from;
        int fd;
    };

    int Connect(const std::string& from) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port_);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval patience{0, 100000};  // a full backlog must not stall the round
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void Run() {
        std::vector<pollfd> polled;
        while (!stop_) {
            for (Slot& slot : slots_)
                if (slot.fd < 0 && !stop_) slot.fd = Connect(slot.from);
            // Closed by the server: read end of stream (or a reset); open again next round.
            polled.clear();
            for (const Slot& slot : slots_) polled.push_back({slot.fd, POLLIN, 0});
            ::poll(polled.data(), polled.size(), 20);
            int open = 0;
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                if (slots_[i].fd >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    char byte;
                    if (::recv(slots_[i].fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                        ::close(slots_[i].fd);
                        slots_[i].fd = -1;
                    }
                }
                open += slots_[i].fd >= 0;
            }
            open_ = open;
            ++rounds_;
        }
    }

    std::uint16_t port_;
    std::vector<Slot> slots_;  // used by the flood's thread only
    std::atomic<bool> stop_{false};
    std::atomic<int> rounds_{0};
    std::atomic<int> open_{0};
    std::thread thread_;
};

TEST(Flood, APlayerIsAnsweredWhileManyAddressesHoldIdleConnections) {
    TestDatabase database(Backend::Sqlite);
    constexpr int kCap = 1000;
    TestServer server(database.Location(), [](ServerOptions& o) {
        o.limits.maxConnections = kCap;
        o.limits.maxConnectionsPerAddress = 63;
        o.limits.timeout = std::chrono::hours(1);  // idle connections never time out by themselves
    });
    // 160 addresses wanting 63 connections each: ten times what the server takes.
    IdleFlood flood(server.Port(), 160, 63);
    flood.WaitForRounds(3);
    EXPECT_GT(flood.Open(), kCap / 2);  // the flood does hold the server
    for (int player = 1; player <= 5; ++player) {
        PlayerPost post;
        post.id = "player-" + std::to_string(player);
        std::optional<HttpReply> reply;
        try {
            TestClient client(server.Port(), "127.0.2." + std::to_string(player));
            reply = client.Post("/PostScoreFL.php", post.Form());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(reply) << "player " << player << " was turned away";
        EXPECT_EQ(reply->body, "Done");
        flood.WaitForRounds(1);  // the flood opens again what was closed to let the player in
    }
}

}  // namespace
}  // namespace fl::server::test
