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

// Runs a WebSocket client whose socket, queues and flags are used by handlers on the io_context,
// to which the public methods post their work. These carry no lock, so a shared io_context must be
// run by one thread. Start() leads through resolving, connecting and Handshake() to the Read()
// loop, while Enqueue() starts Write(), which chains itself until the queue is empty. Pending
// handlers hold a shared_ptr to the Connection, so it can outlive its RaceClient. Events go back
// through Deliver() to the caller's handler or, without one, to the queue behind Poll() and
// Wait().
struct RaceClient::Connection : std::enable_shared_from_this<Connection> {
    // What a queued message makes out of date when it is newer: a run state the last one, a live
    // picture the last one.
    enum class Supersedes { Nothing, State, Picture };

    explicit Connection(asio::io_context& ioc, RaceClient* owner) : resolver(ioc), ws(ioc), owner_(owner) {}

    void Deliver(ClientEvent event) {
        // Held during the call into the owner, so once Detach() returns no such call is running
        // and none can begin. It also means that a handler must not destroy the RaceClient from
        // within its own call, since Detach() would wait for this same mutex.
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
        // The TCP stream's timer is switched off because the WebSocket stream has timeouts of its
        // own, set below, and Beast does not want both active.
        beast::get_lowest_layer(ws).expires_never();
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
        // A server that has gone without a word (its machine gone, the network cut) is noticed: a
        // ping after 5 s of nothing received, closed after 10 s. The server pings as often.
        websocket::stream_base::timeout timeout =
            websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeout.idle_timeout = std::chrono::seconds(10);
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        ws.read_message_max(kMaxMessageBytes);
        ws.async_handshake(host_, path_, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->Closed(error.message());
            // Set before the early messages are passed on; otherwise Enqueue() would append them
            // to early_ again while the loop walks it.
            self->open_ = true;
            self->Deliver({ClientEvent::Kind::Opened, {}, {}, {}});
            // The hello is queued ahead of everything sent while the connection was still being
            // made.
            if (self->hello_)
                self->Enqueue(std::make_shared<const std::string>(Encode(ClientMessage(*self->hello_))),
                              false);
            for (auto& early : self->early_) self->Enqueue(std::move(early.data), early.binary, early.kind);
            self->early_.clear();
            self->Read();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                // The text from the server's close frame is preferred to the general error
                // message. The close code is passed on even when that text is empty.
                const auto reason = self->ws.reason();
                return self->Closed(reason.code != websocket::close_code::none && !reason.reason.empty()
                                        ? std::string(reason.reason.c_str())
                                        : error.message(),
                                    static_cast<int>(reason.code));
            }
            const auto data = self->buffer.cdata();
            ClientEvent event;
            // A binary message is delivered as a picture without looking inside. Text that
            // DecodeServer() cannot read is dropped, and reading goes on.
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
            // async_read appends to the buffer, so without this the next message would arrive
            // glued to the end of this one.
            self->buffer.consume(self->buffer.size());
            self->Read();
        });
    }

    void Enqueue(std::shared_ptr<const std::string> data, bool binary,
                 Supersedes kind = Supersedes::Nothing) {
        // Nothing may be queued behind the close entry, and after Closed() nothing more is sent.
        if (closed_ || closing_) return;
        // A state or a picture still waiting (not being written) is out of date once a newer one
        // comes: the newer takes its place. However long the connection or this thread stalled,
        // what goes out after it is one of each, never the backlog in a burst.
        auto replaced = [&](auto& queue, std::size_t from) {
            if (kind == Supersedes::Nothing) return false;
            for (std::size_t i = from; i < queue.size(); ++i)
                if (queue[i].kind == kind) {
                    // The newer data takes the older one's place instead of going to the end. If
                    // states 1, 2 and 3 arrive during the write of another message, only 3 is left
                    // to send. The binary flag needs no change, as entries of one kind share it.
                    queue[i].data = data;
                    return true;
                }
            return false;
        };
        if (!open_) {
            if (!replaced(early_, 0)) early_.push_back({std::move(data), binary, kind});
            return;
        }
        // While a write is running, the search starts at 1: the front entry's string is being
        // sent, and replacing it could free the memory under the write.
        if (replaced(out_, writing_ ? 1 : 0)) return;
        out_.push_back({std::move(data), binary, kind});
        if (!writing_) Write();
    }

    void Write() {
        // Reached after the last queued message has gone out; clearing the flag lets the next
        // Enqueue() start the chain again.
        if (out_.empty() || closed_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        // writing_ stays true from here on, so no write is started after the close. The pending
        // read then ends with an error and reports Closed.
        if (!out_.front().data) {  // the close
            ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
            return;
        }
        ws.binary(out_.front().binary);
        ws.async_write(asio::buffer(*out_.front().data),
                       [self = shared_from_this()](beast::error_code error, std::size_t) {
                           // Closed() may have emptied the queue in the meantime, so there may be
                           // nothing to remove.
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
        // There is no WebSocket session to end before the upgrade, so the TCP stream is closed
        // directly and the event is delivered at once.
        if (!open_) {
            beast::get_lowest_layer(ws).close();
            return Closed("closed");
        }
        out_.push_back({nullptr, false, Supersedes::Nothing});  // after what is queued
        if (!writing_) Write();
    }

    void Closed(std::string why, int code = 0) {
        // More than one path can report the end, for instance CloseNormally() and then the
        // handshake it aborted. The first reason wins and the owner gets a single Closed event.
        if (closed_) return;
        closed_ = true;
        out_.clear();
        Deliver({ClientEvent::Kind::Closed, {}, {}, std::move(why), code});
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
    // The upgrade is done; until then messages collect in early_.
    bool open_ = false;
    bool closing_ = false;
    bool closed_ = false;
    // A write or the close is under way, so the front of out_ must stay as it is.
    bool writing_ = false;
    struct Out {
        std::shared_ptr<const std::string> data;  // null: the close
        bool binary = false;
        Supersedes kind = Supersedes::Nothing;
    };
    std::deque<Out> out_;
    std::vector<Out> early_;  // sent before the upgrade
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
            // Keeps run() from returning while there is nothing to do, as before Connect() is
            // called.
            auto work = asio::make_work_guard(*ioc);
            ioc->run();
        });
    }
}

RaceClient::~RaceClient() {
    // Detached first, because on a shared io_context the work posted below and handlers already
    // pending may run after this object is gone.
    connection_->Detach();
    // The socket is closed by the io_context like all other work on it, and the captured pointer
    // keeps the connection alive until then.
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
    using Kind = Connection::Supersedes;
    auto data = std::make_shared<const std::string>(Encode(message));
    // Only a run state may be replaced by a newer one; other messages are each sent in order.
    const Kind kind = std::holds_alternative<RunState>(message) ? Kind::State : Kind::Nothing;
    asio::post(*ioc_, [c = connection_, data, kind] { c->Enqueue(data, false, kind); });
}

void RaceClient::SendPicture(std::vector<std::uint8_t> jpeg) {
    auto data = std::make_shared<const std::string>(jpeg.begin(), jpeg.end());
    asio::post(*ioc_, [c = connection_, data] { c->Enqueue(data, true, Connection::Supersedes::Picture); });
}

void RaceClient::SendRaw(std::string bytes, bool binary) {
    auto data = std::make_shared<const std::string>(std::move(bytes));
    asio::post(*ioc_, [c = connection_, data, binary] { c->Enqueue(data, binary); });
}

void RaceClient::Close() {
    asio::post(*ioc_, [c = connection_] { c->CloseNormally(); });
}

void RaceClient::Deliver(ClientEvent event) {
    // With a handler, events are handled at once on the thread running the io_context and never
    // queued, so Poll() and Wait() have nothing to return.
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
    // The condition guards against spurious wake-ups and against another caller taking the event
    // first. An event already queued is returned at once, even with a limit of zero.
    if (!arrived_.wait_for(lock, limit, [&] { return !events_.empty(); })) return std::nullopt;
    ClientEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

}  // namespace fl::race
