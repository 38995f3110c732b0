// An https picture server on 127.0.0.1 for a named host: its certificate (self-signed, made at
// start) names kHost, is written to a PEM file the client trusts, and the client is told the host's
// address. Each path answers its bytes, after a delay when one is given; requests are counted.
#pragma once

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SelfSignedCert.h"

namespace game::test {

// Serves canned answers over real TLS from background threads, so a test can watch how a client
// fetches pictures. The constructor writes the certificate, loads it into the TLS context and
// starts one accepting thread, which hands each connection to a handler thread of its own. A test
// registers bytes with Answer, passes Url, Resolve and CertFile to the client and later reads the
// request counts. Handlers and test share the answers and counts under one mutex, while an atomic
// flag ends the accept loop and cuts delays short.
class AvatarServer {
  public:
    static constexpr const char* kHost = "avatars.ferrolane.test";

    explicit AvatarServer(const std::filesystem::path& certFile)
        : certFile_(certFile),
          cert_(kHost, 7, kHost),
          context_(boost::asio::ssl::context::tls_server),
          acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        cert_.WritePem(certFile_);
        cert_.UseIn(context_.native_handle());
        // Started last, in the body, because Serve uses the acceptor, the context and the flag,
        // which must all be built by then.
        thread_ = std::thread([this] { Serve(); });
    }
    ~AvatarServer() {
        // The flag goes up before the wake-up connection: accept blocks until someone connects,
        // and the loop must then see the flag set. The accepting thread is joined before the
        // handlers, so handlers_ can no longer grow while it is walked.
        stop_ = true;
        boost::system::error_code ignored;
        boost::asio::ip::tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);
        thread_.join();
        for (auto& t : handlers_) t.join();
    }

    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    std::string Url(const std::string& path) const {
        return std::string("https://") + kHost + ":" + std::to_string(port()) + path;
    }
    // What the client needs to reach kHost here: "host:port:127.0.0.1".
    std::string Resolve() const { return std::string(kHost) + ":" + std::to_string(port()) + ":127.0.0.1"; }
    const std::filesystem::path& CertFile() const { return certFile_; }

    // A second call for the same path replaces the first answer; a handler that has already copied
    // its reply still sends the old one.
    void Answer(const std::string& path, std::string bytes, std::chrono::milliseconds delay = {}) {
        std::lock_guard lock(mutex_);
        answers_[path] = {std::move(bytes), delay};
    }
    int RequestsTo(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

  private:
    struct Reply {
        std::string bytes;
        std::chrono::milliseconds delay{};
    };

    void Serve() {
        while (!stop_) {
            auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
            boost::system::error_code ec;
            acceptor_.accept(*socket, ec);
            if (ec || stop_) continue;
            handlers_.emplace_back([this, socket] { Handle(std::move(*socket)); });
        }
    }

    void Handle(boost::asio::ip::tcp::socket socket) {
        boost::system::error_code ec;
        boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(std::move(socket), context_);
        stream.handshake(boost::asio::ssl::stream_base::server, ec);
        // A client that refuses the certificate ends here, before its request is read, so it never
        // shows in the counts.
        if (ec) return;
        boost::asio::streambuf request;
        boost::asio::read_until(stream, request, "\r\n\r\n", ec);
        if (ec) return;
        std::string head(boost::asio::buffers_begin(request.data()),
                         boost::asio::buffers_end(request.data()));
        // Takes the text between the first two spaces: in "GET /a.png HTTP/1.1" they stand at 3
        // and 10, giving the 6 characters "/a.png". A query string stays part of the path.
        const auto first = head.find(' '), second = head.find(' ', first + 1);
        const std::string path = head.substr(first + 1, second - first - 1);
        Reply reply{"not here", {}};
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            // Counted before the delay and for unknown paths too, so a test can see a request
            // whose answer is still pending.
            ++counts_[path];
            if (const auto it = answers_.find(path); it != answers_.end()) {
                // Copied so that the lock is released before the wait; a slow answer does not hold
                // up other paths.
                reply = it->second;
                found = true;
            }
        }
        // Sleeps in 20 ms steps to notice the stop flag soon; a delay of 50 ms takes three steps,
        // at least 60 ms.
        for (auto waited = std::chrono::milliseconds(0); waited < reply.delay && !stop_;
             waited += std::chrono::milliseconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string answer = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                   "\r\nContent-Length: " + std::to_string(reply.bytes.size()) +
                                   "\r\nConnection: close\r\n\r\n" + reply.bytes;
        boost::asio::write(stream, boost::asio::buffer(answer), ec);
        stream.shutdown(ec);
    }

    std::filesystem::path certFile_;
    fl::test::SelfSignedCert cert_;
    boost::asio::io_context io_;
    boost::asio::ssl::context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> answers_;
    std::map<std::string, int> counts_;
    std::vector<std::thread> handlers_;  // touched only by the serving thread, then joined after it
    std::thread thread_;
};

}  // namespace game::test
