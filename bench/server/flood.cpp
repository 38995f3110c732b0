// bench_server_flood: many addresses (127.0.1.x; the whole of 127/8 is this machine) each holding
// idle connections to the server and opening a new one whenever the server closes one, while
// players (127.0.2.x) post a score on a fresh connection every so often. Prints how many
// connections the flood held and how long the players waited for their answers.
//   bench_server_flood PORT [ADDRESSES=160] [PER_ADDRESS=63] [SECONDS=30] [PLAYER_EVERY_MS=100]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(const std::string& from, std::uint16_t port, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval patience{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One post on a fresh connection; the milliseconds until the whole answer arrived, or -1.
double PlayerPost(const std::string& from, std::uint16_t port, int n) {
    const auto start = Clock::now();
    const int fd = Connect(from, port, 5000);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string form = "table=useFerrolane&idUser=flood-player-" + std::to_string(n) +
                             "&name=Player&avatar=Null&score=" + std::to_string(n) +
                             "&country=Null&win=0&lose=0&fail=0";
    const std::string request =
        "POST /PostScoreFL.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(form.size()) + "\r\n\r\n" + form;
    double ms = -1;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string answer;
        char buffer[1024];
        ssize_t got;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
        if (answer.rfind("HTTP/1.1 200", 0) == 0 && answer.size() >= 4 &&
            answer.substr(answer.size() - 4) == "Done")
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    ::close(fd);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PORT [ADDRESSES] [PER_ADDRESS] [SECONDS] [PLAYER_EVERY_MS]\n",
                     argv[0]);
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const int addresses = argc > 2 ? std::atoi(argv[2]) : 160;
    const int perAddress = argc > 3 ? std::atoi(argv[3]) : 63;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 30;
    const int everyMs = argc > 5 ? std::atoi(argv[5]) : 100;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < static_cast<rlim_t>(addresses * perAddress + 100)) {
        std::fprintf(stderr,
                     "bench_server_flood: %d connections need more open files than the %llu allowed\n",
                     addresses * perAddress, static_cast<unsigned long long>(files.rlim_cur));
        return 1;
    }

    struct Slot {
        std::string from;
        int fd = -1;
    };
    std::vector<Slot> slots;
    for (int a = 0; a < addresses; ++a)
        for (int c = 0; c < perAddress; ++c) slots.push_back({"127.0.1." + std::to_string(a + 1), -1});
    std::atomic<bool> stop{false};
    std::atomic<int> open{0};
    std::atomic<long> reopened{0};
    std::thread flood([&] {
        std::vector<pollfd> polled;
        while (!stop) {
            for (Slot& slot : slots)
                if (slot.fd < 0 && !stop) {
                    slot.fd = Connect(slot.from, port, 100);
                    if (slot.fd >= 0) ++reopened;
                }
            polled.clear();
            for (const Slot& slot : slots) polled.push_back({slot.fd, POLLIN, 0});
            ::poll(polled.data(), polled.size(), 20);
            int held = 0;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i].fd >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    char byte;
                    if (::recv(slots[i].fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                        ::close(slots[i].fd);
                        slots[i].fd = -1;
                    }
                }
                held += slots[i].fd >= 0;
            }
            open = held;
        }
    });
    // The flood fills the server first; then the players come.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> waits;
    int asked = 0;
    int heldLeast = open;
    int heldMost = open;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int n = 0; Clock::now() < end; ++n) {
        const auto next = Clock::now() + std::chrono::milliseconds(everyMs);
        ++asked;
        const double ms = PlayerPost("127.0.2." + std::to_string(1 + n % 250), port, n);
        if (ms >= 0) waits.push_back(ms);
        heldLeast = std::min<int>(heldLeast, open);
        heldMost = std::max<int>(heldMost, open);
        std::this_thread::sleep_until(next);
    }
    stop = true;
    flood.join();
    for (const Slot& slot : slots)
        if (slot.fd >= 0) ::close(slot.fd);
    std::sort(waits.begin(), waits.end());
    const auto at = [&](double q) {
        return waits.empty() ? -1.0
                             : waits[std::min(waits.size() - 1, static_cast<std::size_t>(q * waits.size()))];
    };
    std::printf("%d %zu %.1f %.1f %.1f %d %d %ld\n", asked, waits.size(), at(0.5), at(0.99),
                waits.empty() ? -1.0 : waits.back(), heldLeast, heldMost, reopened.load());
    return 0;
}
