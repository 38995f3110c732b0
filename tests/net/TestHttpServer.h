// A small HTTP server on 127.0.0.1 for the client's tests, on its own thread (Boost.Asio). Each path
// is one way a server can answer: well, late, never, cut off, too much, not HTTP, or with an error.
//   /echo             200, "METHOD|content-type|body"
//   /text             200, "hello"
//   /slow?ms=N        200 "late" after N milliseconds
//   /never            reads the request and never answers
//   /drip             headers at once, then one byte of a 1000-byte body every 100 ms
//   /truncated        a Content-Length of 100, ten bytes, then the connection closes
//   /big?n=N          200 with N bytes and their Content-Length
//   /chunked?n=N      200 with N bytes in chunks and no length
//   /garbage          bytes that are not HTTP, then the connection closes
//   /status/N         status N, body "status N"
// Any path given an answer with Answer(path, text) answers it with status 200 instead (a stand-in
// score server whose records a test chooses); the last body posted to each path is kept.
#pragma once

#include <boost/asio.hpp>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fl::test {

class TestHttpServer {
  public:
    TestHttpServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TestHttpServer() {
        io_.stop();
        thread_.join();
    }
    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port()) + path; }
    int requests() const { return requests_; }

    void Answer(const std::string& path, const std::string& text) {
        std::lock_guard lock(mutex_);
        answers_[path] = text;
    }
    // The body of the last request to `path` ("" none yet) and how many came.
    std::string LastBody(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = bodies_.find(path);
        return it == bodies_.end() ? std::string() : it->second;
    }
    int RequestsTo(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

    // A port on 127.0.0.1 nobody listens on: bound, then closed again.
    static unsigned short ClosedPort() {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        const unsigned short port = probe.local_endpoint().port();
        probe.close();
        return port;
    }

  private:
    using tcp = boost::asio::ip::tcp;

    struct Connection : std::enable_shared_from_this<Connection> {
        explicit Connection(TestHttpServer& server) : server(server), socket(server.io_), timer(server.io_) {}
        TestHttpServer& server;
        tcp::socket socket;
        boost::asio::steady_timer timer;
        boost::asio::streambuf input;
        std::string head, body, out;
        int dripped = 0;

        void Start() {
            auto self = shared_from_this();
            boost::asio::async_read_until(socket, input, "\r\n\r\n", [self](auto error, std::size_t bytes) {
                if (error) return;
                self->head.assign(boost::asio::buffers_begin(self->input.data()),
                                  boost::asio::buffers_begin(self->input.data()) + static_cast<long>(bytes));
                self->input.consume(bytes);
                self->ReadBody();
            });
        }
        std::size_t ContentLength() const {
            for (const char* name : {"Content-Length: ", "content-length: "})
                if (const auto at = head.find(name); at != std::string::npos)
                    return std::stoul(head.substr(at + std::char_traits<char>::length(name)));
            return 0;
        }
        void ReadBody() {
            const std::size_t need = ContentLength();
            if (input.size() >= need) {
                body.assign(boost::asio::buffers_begin(input.data()),
                            boost::asio::buffers_begin(input.data()) + static_cast<long>(need));
                ++server.requests_;
                Answer();
                return;
            }
            auto self = shared_from_this();
            boost::asio::async_read(socket, input, boost::asio::transfer_exactly(need - input.size()),
                                    [self](auto error, std::size_t) {
                                        if (!error) self->ReadBody();
                                    });
        }
        std::string Header(const std::string& name) const {
            const auto at = head.find(name + ": ");
            if (at == std::string::npos) return "";
            const auto start = at + name.size() + 2;
            return head.substr(start, head.find("\r\n", start) - start);
        }
        int Query(const std::string& name, int fallback) const {
            const auto at = target.find(name + "=");
            return at == std::string::npos ? fallback : std::stoi(target.substr(at + name.size() + 1));
        }
        std::string target, path;
        void Send(std::string text, bool close = true) {
            out = std::move(text);
            auto self = shared_from_this();
            boost::asio::async_write(socket, boost::asio::buffer(out), [self, close](auto, std::size_t) {
                if (close) {
                    boost::system::error_code ignored;
                    self->socket.shutdown(tcp::socket::shutdown_both, ignored);
                    self->socket.close(ignored);
                }
            });
        }
        static std::string Ok(const std::string& content, int status = 200) {
            return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                   std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n" + content;
        }
        void Drip() {
            auto self = shared_from_this();
            timer.expires_after(std::chrono::milliseconds(100));
            timer.async_wait([self](auto error) {
                if (error || self->dripped >= 1000) return;
                ++self->dripped;
                self->out = "x";
                boost::asio::async_write(self->socket, boost::asio::buffer(self->out), [self](auto e, std::size_t) {
                    if (!e) self->Drip();
                });
            });
        }
        void Answer() {
            const auto firstSpace = head.find(' ');
            target = head.substr(firstSpace + 1, head.find(' ', firstSpace + 1) - firstSpace - 1);
            path = target.substr(0, target.find('?'));
            const std::string method = head.substr(0, firstSpace);
            if (const auto answer = server.Take(path, body)) return Send(Ok(*answer));
            if (path == "/echo") return Send(Ok(method + "|" + Header("Content-Type") + "|" + body));
            if (path == "/text") return Send(Ok("hello"));
            if (path == "/slow") {
                auto self = shared_from_this();
                timer.expires_after(std::chrono::milliseconds(Query("ms", 1000)));
                timer.async_wait([self](auto error) {
                    if (!error) self->Send(Ok("late"));
                });
                return;
            }
            if (path == "/never") {
                Hold();
                return;
            }
            if (path == "/drip") {
                out = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
                auto self = shared_from_this();
                boost::asio::async_write(socket, boost::asio::buffer(out), [self](auto e, std::size_t) {
                    if (!e) self->Drip();
                });
                return;
            }
            if (path == "/truncated")
                return Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
            if (path == "/big") return Send(Ok(std::string(static_cast<std::size_t>(Query("n", 70000)), 'b')));
            if (path == "/chunked") {
                std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
                for (int left = Query("n", 70000); left > 0; left -= 1000) {
                    const int size = std::min(left, 1000);
                    char length[16];
                    std::snprintf(length, sizeof length, "%x\r\n", size);
                    text += length + std::string(static_cast<std::size_t>(size), 'c') + "\r\n";
                }
                return Send(text + "0\r\n\r\n");
            }
            if (path == "/garbage") {
                static constexpr char kGarbage[] = "\x16\x03\x01 not a status line\0\xff\xfe\r\n\r\n";
                return Send(std::string(kGarbage, sizeof kGarbage - 1));
            }
            if (path.rfind("/status/", 0) == 0) {
                const int status = std::stoi(path.substr(8));
                return Send(Ok("status " + std::to_string(status), status));
            }
            Send(Ok("no such path", 404));
        }
        // Keeps the connection open, reading nothing more, until the server stops.
        void Hold() {
            auto self = shared_from_this();
            timer.expires_after(std::chrono::hours(1));
            timer.async_wait([self](auto) {});
        }
    };

    void Accept() {
        auto connection = std::make_shared<Connection>(*this);
        acceptor_.async_accept(connection->socket, [this, connection](auto error) {
            if (error) return;
            connection->Start();
            Accept();
        });
    }

    // Records the request; the answer set for `path`, if any.
    std::optional<std::string> Take(const std::string& path, const std::string& body) {
        std::lock_guard lock(mutex_);
        bodies_[path] = body;
        ++counts_[path];
        const auto it = answers_.find(path);
        if (it == answers_.end()) return std::nullopt;
        return it->second;
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_, bodies_;
    std::map<std::string, int> counts_;
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::atomic<int> requests_{0};
};

}  // namespace fl::test
