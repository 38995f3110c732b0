// bench_online: the race relay of one score-server core. The server runs in this process on one
// request thread pinned to one core (its writer and housekeeping threads on another), racing pairs
// of simulated clients on other cores. For 10, 100 and 1,000 pairs it measures
//  - at the game's rate (each racer a state and a 60 x 80 picture every 0.1 s): messages relayed a
//    second, the relay latency p50/p99 of states (sent to received by the rival), and the share
//    of its core the server's thread used;
//  - at saturation (each pair bounces states back and forth with --window of them in flight): the
//    most messages a second the one core relays, with the latency at that load.
// All clients come from 127.0.0.1, so the per-address caps are off, and the message-rate cap is
// off for the saturation runs. A state's `ms` field carries its send time in microseconds.
//   bench_online [--pairs "10 100 1000"] [--duration 10] [--window 8] [--server-core 14]
//                [--other-core 13] [--client-cores 8-12]
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/ScoreServer.h"
#include "server/race/RaceClient.h"

namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using namespace fl::race;

const Clock::time_point kEpoch = Clock::now();

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count();
}

std::vector<int> ParseCores(const std::string& text) {
    std::vector<int> cores;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        if (dash == std::string::npos) {
            cores.push_back(std::stoi(part));
        } else {
            for (int c = std::stoi(part.substr(0, dash)); c <= std::stoi(part.substr(dash + 1)); ++c)
                cores.push_back(c);
        }
    }
    return cores;
}

void Pin(pid_t tid, const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    sched_setaffinity(tid, sizeof set, &set);
}

// The process's threads by name.
std::vector<std::pair<pid_t, std::string>> Threads() {
    std::vector<std::pair<pid_t, std::string>> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        out.emplace_back(std::stoi(entry.path().filename().string()), name);
    }
    return out;
}

// CPU time (user + system) of one thread, in clock ticks.
long long ThreadTicks(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    std::stringstream rest(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

struct Stats {
    std::mutex mutex;
    std::vector<std::int64_t> latencies;  // microseconds
    std::atomic<long long> relayed{0};
    std::atomic<bool> measuring{false};
};

// One simulated racer on a shared io_context.
class Racer {
  public:
    Racer(asio::io_context& ioc, Stats& stats, int index)
        : ioc_(ioc),
          stats_(stats),
          index_(index),
          timer_(ioc),
          client_([this](ClientEvent e) { OnEvent(std::move(e)); }, &ioc),
          picture_(TestPicture(index % 7)) {}

    void Connect(std::uint16_t port) {
        Hello hello;
        hello.id = "bench-" + std::to_string(index_);
        hello.key = "bench-key-" + std::to_string(index_) + "-0123456789";
        hello.name = "Racer" + std::to_string(index_);
        client_.Connect("127.0.0.1", port, "/race", hello);
    }
    void Search() { client_.Send(fl::race::Search{}); }
    // Game rate: a state and a picture every 0.1 s until stopped.
    void RunAtGameRate() {
        asio::post(ioc_, [this] {
            gameRate_ = true;
            // Racers start at different moments, as real ones do: spread over the 0.1 s.
            timer_.expires_after(std::chrono::microseconds((index_ * 7919) % 100000));
            timer_.async_wait([this](boost::system::error_code error) {
                if (!error) Tick();
            });
        });
    }
    void Bounce(int window) {
        asio::post(ioc_, [this, window] {
            bounce_ = true;
            for (int i = 0; i < window; ++i) SendState();
        });
    }
    void StopSending() {
        asio::post(ioc_, [this] {
            gameRate_ = false;
            bounce_ = false;
            timer_.cancel();
        });
    }

    std::atomic<bool> welcomed{false};
    std::atomic<bool> racing{false};
    std::atomic<bool> closed{false};

  private:
    void Tick() {
        if (!gameRate_) return;
        SendState();
        client_.SendPicture(picture_);
        timer_.expires_after(std::chrono::milliseconds(100));
        timer_.async_wait([this](boost::system::error_code error) {
            if (!error) Tick();
        });
    }
    void SendState() { client_.Send(RunState{seq_++, NowUs(), seq_ * 10, 0, 1, 0}); }

    void OnEvent(ClientEvent e) {
        switch (e.kind) {
            case ClientEvent::Kind::Opened:
                break;
            case ClientEvent::Kind::Closed:
                closed = true;
                break;
            case ClientEvent::Kind::Picture:
                if (stats_.measuring) stats_.relayed.fetch_add(1, std::memory_order_relaxed);
                break;
            case ClientEvent::Kind::Message:
                if (const auto* s = std::get_if<RivalState>(&e.message)) {
                    if (stats_.measuring) {
                        stats_.relayed.fetch_add(1, std::memory_order_relaxed);
                        if (++sampled_ % 4 == 0) {
                            std::lock_guard lock(stats_.mutex);
                            stats_.latencies.push_back(NowUs() - s->state.ms);
                        }
                    }
                    if (bounce_) SendState();
                } else if (std::holds_alternative<Welcome>(e.message)) {
                    welcomed = true;
                } else if (std::holds_alternative<RaceStart>(e.message)) {
                    racing = true;
                } else if (std::holds_alternative<RaceVerdict>(e.message)) {
                    racing = false;
                }
                break;
        }
    }

    asio::io_context& ioc_;
    Stats& stats_;
    int index_;
    asio::steady_timer timer_;
    RaceClient client_;
    std::vector<std::uint8_t> picture_;
    std::uint32_t seq_ = 0;
    unsigned sampled_ = 0;
    bool gameRate_ = false;
    bool bounce_ = false;
};

bool WaitAll(const std::vector<std::unique_ptr<Racer>>& racers, std::atomic<bool> Racer::*flag, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (std::all_of(racers.begin(), racers.end(), [&](const auto& r) { return ((*r).*flag).load(); }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Result {
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double serverCore = 0;   // share of its core the server's request thread used
    double clientCores = 0;  // cores the simulated clients used in all
};

Result Measure(Stats& stats, pid_t serverThread, const std::vector<pid_t>& clientThreads, int seconds) {
    const auto clientTicks = [&] {
        long long sum = 0;
        for (pid_t tid : clientThreads) sum += ThreadTicks(tid);
        return sum;
    };
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settle
    {
        std::lock_guard lock(stats.mutex);
        stats.latencies.clear();
    }
    stats.relayed = 0;
    const long long ticks0 = ThreadTicks(serverThread);
    const long long clients0 = clientTicks();
    const auto t0 = Clock::now();
    stats.measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stats.measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    const long long ticks = ThreadTicks(serverThread) - ticks0;
    const long long clients = clientTicks() - clients0;
    Result r;
    r.perSecond = static_cast<double>(stats.relayed.load()) / elapsed;
    r.serverCore = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
    r.clientCores = static_cast<double>(clients) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
    std::lock_guard lock(stats.mutex);
    auto& l = stats.latencies;
    if (!l.empty()) {
        std::sort(l.begin(), l.end());
        r.p50Ms = static_cast<double>(l[l.size() / 2]) / 1000.0;
        r.p99Ms = static_cast<double>(l[std::min(l.size() - 1, l.size() * 99 / 100)]) / 1000.0;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> pairCounts{10, 100, 1000};
    int duration = 10;
    int window = 8;
    int serverCore = 14;  // away from bench_server's default cores (0-7)
    int otherCore = 13;
    std::string clientCores = "8-12";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--pairs") {
            pairCounts.clear();
            std::stringstream in(value);
            for (int n; in >> n;) pairCounts.push_back(n);
        } else if (flag == "--duration") {
            duration = std::stoi(value);
        } else if (flag == "--window") {
            window = std::stoi(value);
        } else if (flag == "--server-core") {
            serverCore = std::stoi(value);
        } else if (flag == "--other-core") {
            otherCore = std::stoi(value);
        } else if (flag == "--client-cores") {
            clientCores = value;
        } else {
            std::cerr << "unknown option " << flag << "\n";
            return 2;
        }
    }
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const auto folder = std::filesystem::temp_directory_path() / ("bench-online-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    fl::server::ServerOptions options = fl::server::EmbeddedOptions(folder / "scores.db", {});
    options.threads = 1;
    options.limits.requestsPerSecond = 0;
    options.limits.maxConnectionsPerAddress = 0;
    options.race.messagesPerSecond = 0;
    options.race.idleTimeout = std::chrono::minutes(10);
    options.logSink = [](std::string_view line) {
        if (line.find("race:") != std::string_view::npos || line.find("error") != std::string_view::npos)
            std::cerr << line << "\n";
    };
    const auto before = Threads();
    auto server = std::make_unique<fl::server::ScoreServer>(options);
    pid_t serverThread = 0;
    // The threads name themselves as they start: look until the request thread has.
    for (int attempt = 0; attempt < 100 && !serverThread; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const auto& [tid, name] : Threads())
            if (name == "fl-http") serverThread = tid;
    }
    for (const auto& [tid, name] : Threads()) {
        if (std::find(before.begin(), before.end(), std::make_pair(tid, name)) != before.end()) continue;
        Pin(tid, {tid == serverThread ? serverCore : otherCore});
    }
    // The request thread yields to the writer by a raised nice value; here it has a core of its own,
    // and on a shared machine the raised value would measure other processes' load instead.
    setpriority(PRIO_PROCESS, static_cast<id_t>(serverThread), 0);
    if (!serverThread) {
        std::cerr << "no request thread found\n";
        return 1;
    }
    const std::vector<int> cores = ParseCores(clientCores);
    Pin(0, cores);

    std::printf("race relay, one server core (core %d), clients on cores %s, %d s per run\n", serverCore,
                clientCores.c_str(), duration);
    std::printf("%6s | %-45s | %-45s\n", "pairs", "game rate (20 msg/s per racer)", "saturation");
    std::printf("%6s | %10s %7s %7s %7s %8s | %10s %7s %7s %7s %8s (window %d)\n", "", "relayed/s", "p50 ms",
                "p99 ms", "server", "clients", "relayed/s", "p50 ms", "p99 ms", "server", "clients", window);
    std::printf(
        "(server: the share of its core the request thread used; clients: cores the simulated clients "
        "used)\n");
    for (int pairs : pairCounts) {
        std::vector<std::unique_ptr<asio::io_context>> iocs;
        std::vector<std::thread> threads;
        std::vector<std::optional<asio::executor_work_guard<asio::io_context::executor_type>>> work;
        for (std::size_t i = 0; i < cores.size(); ++i) {
            iocs.push_back(std::make_unique<asio::io_context>(1));
            work.emplace_back(iocs.back()->get_executor());
        }
        Stats stats;
        std::vector<std::unique_ptr<Racer>> racers;
        for (int i = 0; i < 2 * pairs; ++i)
            racers.push_back(std::make_unique<Racer>(*iocs[i % iocs.size()], stats, i));
        std::vector<pid_t> clientThreads(iocs.size(), 0);
        std::atomic<std::size_t> started{0};
        for (std::size_t i = 0; i < iocs.size(); ++i)
            threads.emplace_back([&, i] {
                Pin(0, {cores[i]});
                clientThreads[i] = gettid();
                started.fetch_add(1);
                iocs[i]->run();
            });
        while (started.load() < iocs.size()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (auto& r : racers) r->Connect(server->Port());
        if (!WaitAll(racers, &Racer::welcomed, 60)) {
            std::cerr << "not every racer was welcomed\n";
            return 1;
        }
        for (auto& r : racers) {
            r->Search();  // paired in order: 0 with 1, 2 with 3...
        }
        if (!WaitAll(racers, &Racer::racing, 60)) {
            std::cerr << "not every racer got a race\n";
            return 1;
        }
        std::this_thread::sleep_for(options.race.countdown);
        for (auto& r : racers) r->RunAtGameRate();
        const Result game = Measure(stats, serverThread, clientThreads, duration);
        for (auto& r : racers) r->StopSending();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Saturation: the rate cap is off and each pair keeps `window` states in flight each way.
        for (auto& r : racers) r->Bounce(window);
        const Result full = Measure(stats, serverThread, clientThreads, duration);
        for (auto& r : racers) r->StopSending();
        std::printf("%6d | %10.0f %7.2f %7.2f %6.0f%% %7.0f%% | %10.0f %7.2f %7.2f %6.0f%% %7.0f%%\n", pairs,
                    game.perSecond, game.p50Ms, game.p99Ms, game.serverCore * 100, game.clientCores * 100,
                    full.perSecond, full.p50Ms, full.p99Ms, full.serverCore * 100, full.clientCores * 100);
        std::fflush(stdout);
        const bool anyClosed =
            std::any_of(racers.begin(), racers.end(), [](const auto& r) { return r->closed.load(); });
        if (anyClosed) std::printf("       (some racers were closed during the run)\n");
        // Stop the client threads first, then drop the racers and their connections (the races end
        // as forfeits, stored by the server's writer).
        work.clear();
        for (auto& ioc : iocs) ioc->stop();
        for (auto& t : threads) t.join();
        racers.clear();
        iocs.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    server->Stop();
    std::filesystem::remove_all(folder);
    return 0;
}
