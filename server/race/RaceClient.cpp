// The race client's connection: resolve, connect, upgrade, hello, then a read loop and a write
// queue, all on one io_context.
#include "server/race/RaceClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace fl::race {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

}  // namespace

struct RaceClient::Connection : std::enable_shared_from_this<Connection> {
    explicit Connection(asio::io_context& ioc, RaceClient* owner) : resolver(ioc), ws(ioc), owner_(owner) {}

    void Deliver(ClientEvent event) {
        std::lock_guard lock(ownerMutex_);
        if (owner_) owner_->Deliver(std::move(event));
    }
    void Detach() {
        std::lock_guard lock(ownerMutex_);
        owner_ = nullptr;
    }

    void Start(std::string host, std::uint16_t port, std::string path, std::optional<Hello> hello) {
        hello_ = std::move(hello);
        path_ = std::move(path);
        host_ = host;
        resolver.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type results) {
                if (error) return self->Closed(error.message());
                beast::get_lowest_layer(self->ws).async_connect(
                    results, [self](beast::error_code e, const tcp::endpoint&) {
                        if (e) return self->Closed(e.message());
                        self->Handshake();
                    });
            });
    }

    void Handshake() {
        beast::get_lowest_layer(ws).expires_never();
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.read_message_max(kMaxMessageBytes);
        ws.async_handshake(host_, path_, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->Closed(error.message());
            self->open_ = true;
            self->Deliver({ClientEvent::Kind::Opened, {}, {}, {}});
            if (self->hello_)
                self->Enqueue(std::make_shared<const std::string>(Encode(ClientMessage(*self->hello_))),
                              false);
            for (auto& [data, binary] : self->early_) self->Enqueue(std::move(data), binary);
            self->early_.clear();
            self->Read();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                const auto reason = self->ws.reason();
                return self->Closed(reason.code != websocket::close_code::none && !reason.reason.empty()
                                        ? std::string(reason.reason.c_str())
                                        : error.message());
            }
            const auto data = self->buffer.cdata();
            ClientEvent event;
            if (self->ws.got_binary()) {
                const auto* bytes = static_cast<const std::uint8_t*>(data.data());
                event.kind = ClientEvent::Kind::Picture;
                event.picture.assign(bytes, bytes + data.size());
                self->Deliver(std::move(event));
            } else if (auto message = DecodeServer(
                           std::string_view(static_cast<const char*>(data.data()), data.size()))) {
                event.kind = ClientEvent::Kind::Message;
                event.message = std::move(*message);
                self->Deliver(std::move(event));
            }
            self->buffer.consume(self->buffer.size());
            self->Read();
        });
    }

    void Enqueue(std::shared_ptr<const std::string> data, bool binary) {
        if (closed_ || closing_) return;
        if (!open_) {
            early_.emplace_back(std::move(data), binary);
            return;
        }
        out_.emplace_back(std::move(data), binary);
        if (!writing_) Write();
    }

    void Write() {
        if (out_.empty() || closed_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        if (!out_.front().first) {  // the close
            ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
            return;
        }
        ws.binary(out_.front().second);
        ws.async_write(asio::buffer(*out_.front().first),
                       [self = shared_from_this()](beast::error_code error, std::size_t) {
                           if (!self->out_.empty()) self->out_.pop_front();
                           if (error) {
                               self->writing_ = false;
                               return;  // the read loop reports the end
                           }
                           self->Write();
                       });
    }

    void CloseNormally() {
        if (closed_ || closing_) return;
        closing_ = true;
        if (!open_) {
            beast::get_lowest_layer(ws).close();
            return Closed("closed");
        }
        out_.emplace_back(nullptr, false);  // after what is queued
        if (!writing_) Write();
    }

    void Closed(std::string why) {
        if (closed_) return;
        closed_ = true;
        out_.clear();
        Deliver({ClientEvent::Kind::Closed, {}, {}, std::move(why)});
    }

    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;

  private:
    std::mutex ownerMutex_;  // guards owner_
    RaceClient* owner_;
    std::optional<Hello> hello_;
    std::string host_;
    std::string path_;
    bool open_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool writing_ = false;
    std::deque<std::pair<std::shared_ptr<const std::string>, bool>> out_;
    std::vector<std::pair<std::shared_ptr<const std::string>, bool>> early_;  // sent before the upgrade
};

RaceClient::RaceClient(Handler handler, asio::io_context* shared) : handler_(std::move(handler)) {
    if (!shared) {
        own_ = std::make_shared<asio::io_context>(1);
        shared = own_.get();
    }
    ioc_ = shared;
    connection_ = std::make_shared<Connection>(*ioc_, this);
    if (own_) {
        thread_ = std::thread([ioc = ioc_] {
            auto work = asio::make_work_guard(*ioc);
            ioc->run();
        });
    }
}

RaceClient::~RaceClient() {
    connection_->Detach();
    asio::post(*ioc_, [c = connection_] {
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(c->ws).close();
        c->resolver.cancel();
    });
    if (own_) {
        // Let the close run, then stop.
        asio::post(*ioc_, [ioc = ioc_] { ioc->stop(); });
        thread_.join();
    }
}

void RaceClient::Connect(const std::string& host, std::uint16_t port, const std::string& path,
                         std::optional<Hello> hello) {
    asio::post(*ioc_, [c = connection_, host, port, path, hello = std::move(hello)]() mutable {
        c->Start(host, port, path, std::move(hello));
    });
}

void RaceClient::Send(const ClientMessage& message) {
    SendRaw(Encode(message), false);
}

void RaceClient::SendPicture(std::vector<std::uint8_t> jpeg) {
    SendRaw(std::string(jpeg.begin(), jpeg.end()), true);
}

void RaceClient::SendRaw(std::string bytes, bool binary) {
    auto data = std::make_shared<const std::string>(std::move(bytes));
    asio::post(*ioc_, [c = connection_, data, binary] { c->Enqueue(data, binary); });
}

void RaceClient::Close() {
    asio::post(*ioc_, [c = connection_] { c->CloseNormally(); });
}

void RaceClient::Deliver(ClientEvent event) {
    if (handler_) return handler_(std::move(event));
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    arrived_.notify_all();
}

std::vector<ClientEvent> RaceClient::Poll() {
    std::lock_guard lock(mutex_);
    std::vector<ClientEvent> out(std::make_move_iterator(events_.begin()),
                                 std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}

std::optional<ClientEvent> RaceClient::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, limit, [&] { return !events_.empty(); })) return std::nullopt;
    ClientEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

}  // namespace fl::race
