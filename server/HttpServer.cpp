// Acceptors and request threads. Asio only: Beast stays in the session's translation unit.
#include "server/HttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <stdexcept>

#include "server/HttpWorker.h"
#include "server/ThreadName.h"

namespace fl::server {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

// How long a stopping server still waits for a request that has begun to arrive: a client that
// never finishes its request must not hold up the shutdown for the whole request timeout.
constexpr std::chrono::seconds kUnfinishedRequestDeadline{1};

// Runs a set of workers, each with its own io_context, acceptor and thread, all listening on one
// port. The constructor binds every acceptor, so address faults surface there; Start queues the
// first accept and launches the threads, and Accept hands a new socket to a session on the same
// worker before waiting for the next. Stop closes things on the workers' own threads, waits out
// the grace period and joins. HttpShared holds what the workers have in common and works out the
// connection limits.
asio::ip::address ParseAddress(const std::string& text, const char* what) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address(text, error);
    if (error) throw std::invalid_argument(std::string(what) + " " + text + " is not an IP address");
    return address;
}

// A plain bind without SO_REUSEPORT fails while anyone listens on the port, also a second copy of
// this server: without the check both would share the port and split the players between them.
void CheckPortFree(const tcp::endpoint& endpoint) {
    asio::io_context ioc;
    tcp::acceptor probe(ioc);
    boost::system::error_code error;
    probe.open(endpoint.protocol(), error);
    if (!error) probe.bind(endpoint, error);
    if (error)
        throw std::runtime_error("cannot listen on " + endpoint.address().to_string() + ":" +
                                 std::to_string(endpoint.port()) + ": " + error.message());
}

}  // namespace

bool HttpShared::IsTrustedProxy(const AddressKey& peer) const {
    return std::find(trustedProxies.begin(), trustedProxies.end(), peer) != trustedProxies.end();
}

// The last tenth of the connections lies above this mark: a maximum of 1000 gives 900, and one
// below 10 gives itself.
int HttpShared::SheddingFrom() const {
    const int cap = options.limits.maxConnections;
    return cap - cap / 10;
}

// Up to half the total the configured cap holds, then it falls evenly to a sixteenth. With 64 per
// address and 1000 in total, 500 open give 64, 750 give 34 and 1000 give 4; a cap of 0 or less is
// returned unchanged.
int HttpShared::PerAddressCap(int open) const {
    const int configured = options.limits.maxConnectionsPerAddress;
    const int total = options.limits.maxConnections;
    const int half = total / 2;
    if (configured <= 0 || open <= half) return configured;
    const int floor = std::max(1, configured / 16);
    const long long over = std::min(open, total) - half;
    return configured - static_cast<int>((configured - floor) * over / std::max(1, total - half));
}

// One post carries the whole batch, and the callbacks run on the worker's own thread rather than
// the caller's.
void HttpWorker::Deliver(std::vector<Answer> answers) {
    asio::post(ioc, [answers = std::move(answers)]() mutable {
        for (Answer& answer : answers) answer.done(answer.outcome);
    });
}

// The first outstanding answer takes hold of the io_context so run() doesn't return before it
// arrives; PostAnswered lets go at the last, so the two calls must pair up.
void HttpWorker::PostSent() {
    if (postsOut++ == 0) postsWork.emplace(ioc.get_executor());
}

void HttpWorker::PostAnswered() {
    if (--postsOut == 0) postsWork.reset();
}

HttpServer::HttpServer(ScoreService& service, ServerLog& log, const ServerOptions& options, RaceHub* races)
    : shared_(std::make_unique<HttpShared>(service, log, options)) {
    shared_->races = races;
    if (!options.webRoot.empty()) shared_->files.emplace(options.webRoot);
    for (const std::string& proxy : options.trustedProxies)
        shared_->trustedProxies.push_back(ToAddressKey(ParseAddress(proxy, "trusted proxy")));
    const unsigned cores = std::thread::hardware_concurrency();
    const int threads = options.threads > 0 ? options.threads : static_cast<int>(cores > 0 ? cores : 1);
    for (int i = 0; i < threads; ++i) {
        workers_.push_back(std::make_unique<HttpWorker>(service.Cache()));
        Bind(*workers_.back(), i == 0);
        shared_->workers.push_back(workers_.back().get());
    }
}

HttpServer::~HttpServer() {
    Stop(std::chrono::milliseconds(0));
}

void HttpServer::Bind(HttpWorker& worker, bool first) {
    const auto& options = shared_->options;
    const tcp::endpoint endpoint(ParseAddress(options.host, "listen address"), first ? options.port : port_);
    // Checked for the first worker alone: later ones would find the port taken by the first. Port
    // 0 lets the system choose, and the others then bind to port_.
    if (first && endpoint.port() != 0) CheckPortFree(endpoint);
    boost::system::error_code error;
    worker.acceptor.open(endpoint.protocol(), error);
    if (!error) worker.acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) worker.acceptor.set_option(ReusePort(true), error);
    if (!error) worker.acceptor.bind(endpoint, error);
    if (!error) worker.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(endpoint.port()) +
                                 ": " + error.message());
    if (first) port_ = worker.acceptor.local_endpoint().port();
}

void HttpServer::Accept(HttpWorker& worker) {
    worker.acceptor.async_accept(
        worker.ioc, [this, &worker](boost::system::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted || !worker.acceptor.is_open()) return;
            if (!error) {
                StartHttpSession(std::move(socket), worker, *shared_);
                return Accept(worker);
            }
            // Out of descriptors or memory: wait a moment instead of spinning on the same error.
            shared_->log.Error("accept failed: " + error.message());
            // The handler's copy of the pointer keeps the timer alive until it fires.
            auto timer = std::make_shared<asio::steady_timer>(worker.ioc, std::chrono::milliseconds(100));
            timer->async_wait([this, &worker, timer](boost::system::error_code) {
                if (worker.acceptor.is_open()) Accept(worker);
            });
        });
}

void HttpServer::Start() {
    for (auto& worker : workers_) {
        // Queued before the thread starts, because run() returns at once when there is no work.
        Accept(*worker);
        {
            std::lock_guard lock(mutex_);
            // Counted before the thread exists, so Stop can't see 0 while a thread is about to
            // run.
            ++running_;
        }
        worker->thread = std::thread([this, &w = *worker] {
            NameThisThread("fl-http");
            YieldToWriter(4);
            for (;;) {
                try {
                    w.ioc.run();
                    break;
                } catch (const std::exception& e) {  // a handler threw: log it and keep serving
                    shared_->log.Error(std::string("request thread: ") + e.what());
                }
            }
            std::lock_guard lock(mutex_);
            --running_;
            finished_.notify_all();
        });
    }
}

void HttpServer::Stop(std::chrono::milliseconds grace) {
    shared_->stopping.store(true);
    for (auto& worker : workers_) {
        // Posted because the acceptor and sessions are used by the worker's thread.
        asio::post(worker->ioc, [&w = *worker] {
            boost::system::error_code ignored;
            w.acceptor.close(ignored);
            CloseSessionsForStop(w, kUnfinishedRequestDeadline);
        });
    }
    {
        std::unique_lock lock(mutex_);
        // run() returns by itself once no work is left; threads still busy after the grace period
        // are stopped.
        if (!finished_.wait_for(lock, grace, [&] { return running_ == 0; })) {
            for (auto& worker : workers_) worker->ioc.stop();
        }
    }
    // Joined after the lock is released, as a finishing thread needs mutex_ to lower running_.
    // Stop must not be called from a request thread, which would join itself.
    for (auto& worker : workers_)
        if (worker->thread.joinable()) worker->thread.join();
}

}  // namespace fl::server
