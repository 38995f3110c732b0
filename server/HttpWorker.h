// What the request threads share, and one request thread's own io_context, acceptor and sessions.
// Each thread runs only its own io_context, so a session never needs a lock for its own state.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/PostWriter.h"
#include "server/RateLimiter.h"
#include "server/ScoreService.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/StaticFiles.h"
#include "server/TopListCache.h"

namespace fl::server {

class HttpSession;
class RaceHub;
class RaceSession;

struct HttpWorker;

struct HttpShared {
    HttpShared(ScoreService& s, ServerLog& l, const ServerOptions& o) : service(s), log(l), options(o) {}

    bool IsTrustedProxy(const AddressKey& peer) const;
    // Open connections from which each new one closes the longest-waiting idle one: 90% of the cap.
    int SheddingFrom() const;
    // The per-address cap (connections, or for a balancer's players requests in flight) with `open`
    // connections in all: the configured cap up to half the total cap, then tightening as the server
    // fills, down to a sixteenth of it (at least 1) when full. So a few addresses holding idle
    // connections cannot fill the server, and what they hold is shed before anyone else's.
    int PerAddressCap(int open) const;

    ScoreService& service;
    ServerLog& log;
    const ServerOptions& options;
    std::vector<AddressKey> trustedProxies;
    RaceHub* races = nullptr;          // the online-race lobby; null: no race endpoint
    std::optional<StaticFiles> files;  // the --web folder; empty: scripts only
    std::vector<HttpWorker*> workers;  // every request thread's, for asking another one to shed
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::atomic<unsigned> shedTurn{0};
};

struct HttpWorker final : AnswerQueue {
    explicit HttpWorker(const TopListCache& cache) : reader(cache) {}
    // Sessions still held by queued handlers end while the io_context is destroyed, after the
    // sweep timer: they must not touch it then.
    ~HttpWorker() override { destroying = true; }

    // The writer's answers for this thread's sessions, run on this thread in one go.
    void Deliver(std::vector<Answer> answers) override;
    // On this thread: a post went to the writer, or its answer came back. While any is out, the
    // io_context keeps running (a stopping thread waits for the answers).
    void PostSent();
    void PostAnswered();

    // Declared before the io_context: handlers still queued when it is destroyed end sessions,
    // which then take themselves out of this set.
    std::unordered_set<HttpSession*> sessions;
    // Connections upgraded to the race endpoint. A race session may end on another thread (the
    // last hold on it can be the rival's or the writer's), so these two are guarded apart.
    std::mutex raceMutex;
    std::unordered_map<RaceSession*, std::weak_ptr<RaceSession>> raceSessions;
    // Sessions waiting for their next request (or the rest of it), the longest waiting first: the
    // ones closed first when the server is nearly full.
    std::list<HttpSession*> waiting;
    // While stopping: drops the requests still arriving when it fires (owned by its own handler).
    std::weak_ptr<boost::asio::steady_timer> stopDeadline;
    TopListCache::Reader reader;
    boost::asio::io_context ioc{1};  // run by one thread only
    boost::asio::ip::tcp::acceptor acceptor{ioc};
    // Checks the sessions' deadlines a few times a second while there are sessions.
    boost::asio::steady_timer sweep{ioc};
    bool sweeping = false;
    bool destroying = false;
    int postsOut = 0;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> postsWork;
    std::thread thread;
};

AddressKey ToAddressKey(const boost::asio::ip::address& address);

// Takes over an accepted connection (defined beside the session, the only place that sees Beast).
// Near the cap it closes the worker's longest-waiting idle session to make room, or asks another
// worker to; a connection over its address's cap, or over the total cap with no room made, is closed.
void StartHttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared);
// Closes the worker's longest-waiting idle session; false when it has none.
bool ShedLongestWaiting(HttpWorker& worker);
// Shutdown: closes every session of the worker that is not in the middle of a request, and after
// `deadline` every session whose request has still not arrived whole. Requests being answered finish.
void CloseSessionsForStop(HttpWorker& worker, std::chrono::milliseconds deadline);

}  // namespace fl::server
