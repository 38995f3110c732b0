// The request threads: one io_context and one acceptor per thread on a shared port (SO_REUSEPORT),
// so the kernel spreads connections and no two threads ever share a queue or a lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "server/ScoreService.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

namespace fl::server {

struct HttpShared;
struct HttpWorker;
class RaceHub;

class HttpServer {
  public:
    // Binds every acceptor; throws std::runtime_error naming the address when it cannot.
    // With `races`, requests to the race path upgrade to its WebSocket.
    HttpServer(ScoreService& service, ServerLog& log, const ServerOptions& options, RaceHub* races = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    void Start();
    // Stops accepting and closes idle connections, lets requests in flight finish for up to grace,
    // then stops the threads.
    void Stop(std::chrono::milliseconds grace);

  private:
    void Accept(HttpWorker& worker);
    void Bind(HttpWorker& worker, bool first);

    std::unique_ptr<HttpShared> shared_;
    std::vector<std::unique_ptr<HttpWorker>> workers_;
    std::uint16_t port_ = 0;

    std::mutex mutex_;  // guards running_
    std::condition_variable finished_;
    int running_ = 0;
};

}  // namespace fl::server
