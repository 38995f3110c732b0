// The race client in the browser: one WebSocket of the page's, whose callbacks the browser runs on
// the page's thread between frames. The order of things is the desktop client's: the hello first
// once the upgrade went through, what was sent before it after it, a close after what is queued.
#include <emscripten/websocket.h>

#include "server/race/RaceClient.h"

namespace fl::race {

// Carries the RaceClient interface over a browser socket: the client's methods forward to one
// Connection, and that Connection's static callbacks turn browser events into ClientEvents. Each
// event passes through Deliver, which gives it to the handler or queues it for Poll and Wait. The
// flags open_, closing_ and closed_ decide whether outgoing data is held, sent or dropped, and
// keep Closed to a single event. Everything shares the page's thread, so the event queue is used
// without its mutex.
struct RaceClient::Connection {
    explicit Connection(RaceClient* owner) : owner_(owner) {}
    ~Connection() {
        if (socket_ > 0) {
            emscripten_websocket_close(socket_, 1000, "gone");
            emscripten_websocket_delete(socket_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Start(const std::string& host, std::uint16_t port, const std::string& path, std::optional<Hello> hello) {
        hello_ = std::move(hello);
        // A colon in the host means an IPv6 literal, which a URL needs in square brackets so that
        // its own colons are not read as the start of the port.
        const bool ipv6 = host.find(':') != std::string::npos;
        const std::string url =
            "ws://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + path;
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.createOnMainThread = EM_TRUE;
        socket_ = emscripten_websocket_new(&attributes);
        // This Closed is delivered from inside Connect, before it returns, so a handler has to be
        // ready for it by then.
        if (socket_ <= 0) return Closed("the browser would not open " + url);
        // The callbacks get this object's address as their user pointer, so a Connection must stay
        // where it was made; that is why copying is deleted.
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
    }

    void Enqueue(std::string data, bool binary) {
        // Data sent after a close, by either side, is dropped without an event.
        if (closed_ || closing_) return;
        if (!open_) {
            early_.emplace_back(std::move(data), binary);
            return;
        }
        Put(data, binary);
    }

    void CloseNormally() {
        if (closed_ || closing_) return;
        closing_ = true;
        if (socket_ > 0) emscripten_websocket_close(socket_, 1000, "");
        // Before the upgrade the Closed event is given at once. On an open socket it comes from
        // OnClose, once the browser reports the end.
        if (!open_) Closed("closed");
    }

  private:
    void Put(std::string& data, bool binary) {
        if (binary)
            emscripten_websocket_send_binary(socket_, data.data(), static_cast<uint32_t>(data.size()));
        else
            emscripten_websocket_send_utf8_text(socket_, data.c_str());
    }

    void Closed(std::string why) {
        // Only the first reason is reported: when an error is followed by the browser's close
        // event, the second call ends here.
        if (closed_) return;
        closed_ = true;
        early_.clear();
        owner_->Deliver({ClientEvent::Kind::Closed, {}, {}, std::move(why)});
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* self = static_cast<Connection*>(user);
        self->open_ = true;
        self->owner_->Deliver({ClientEvent::Kind::Opened, {}, {}, {}});
        if (self->hello_) {
            std::string hello = Encode(ClientMessage(*self->hello_));
            self->Put(hello, false);
        }
        for (auto& [data, binary] : self->early_) self->Put(data, binary);
        self->early_.clear();
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* self = static_cast<Connection*>(user);
        // A text frame counts one byte more than its content, so the limit is raised by one;
        // larger frames are dropped without an event.
        if (self->closed_ || e->numBytes > kMaxMessageBytes + 1) return EM_TRUE;
        ClientEvent event;
        // Binary frames are passed on as pictures unchecked. Text loses its final zero first:
        // {"t":"left"} arrives as 13 bytes and 12 are decoded. Text that DecodeServer refuses
        // gives no event.
        if (!e->isText) {
            event.kind = ClientEvent::Kind::Picture;
            event.picture.assign(e->data, e->data + e->numBytes);
            self->owner_->Deliver(std::move(event));
        } else if (auto message = DecodeServer(std::string_view(reinterpret_cast<const char*>(e->data),
                                                                e->numBytes ? e->numBytes - 1 : 0))) {
            // A text frame arrives with its terminating zero counted.
            event.kind = ClientEvent::Kind::Message;
            event.message = std::move(*message);
            self->owner_->Deliver(std::move(event));
        }
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
        static_cast<Connection*>(user)->Closed("the connection failed");
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        auto* self = static_cast<Connection*>(user);
        // The server's reason wins; without one the code is shown, as in "closed (1001)".
        self->Closed(e->reason[0] ? std::string(e->reason) : "closed (" + std::to_string(e->code) + ")");
        return EM_TRUE;
    }

    RaceClient* owner_;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    std::optional<Hello> hello_;
    bool open_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::vector<std::pair<std::string, bool>> early_;  // sent before the upgrade
};

RaceClient::RaceClient(Handler handler, boost::asio::io_context*) : handler_(std::move(handler)), ioc_(nullptr) {
    // Made here and not in Connect, so that a Send before Connect already has an early_ queue to
    // wait in.
    connection_ = std::make_shared<Connection>(this);
}

RaceClient::~RaceClient() = default;

void RaceClient::Connect(const std::string& host, std::uint16_t port, const std::string& path,
                         std::optional<Hello> hello) {
    connection_->Start(host, port, path, std::move(hello));
}

void RaceClient::Send(const ClientMessage& message) {
    SendRaw(Encode(message), false);
}

void RaceClient::SendPicture(std::vector<std::uint8_t> jpeg) {
    SendRaw(std::string(jpeg.begin(), jpeg.end()), true);
}

void RaceClient::SendRaw(std::string bytes, bool binary) {
    connection_->Enqueue(std::move(bytes), binary);
}

void RaceClient::Close() {
    connection_->CloseNormally();
}

void RaceClient::Deliver(ClientEvent event) {
    // The handler runs inside the browser's callback, or inside Connect or Close when those report
    // Closed themselves; Poll and Wait then stay empty.
    if (handler_) return handler_(std::move(event));
    events_.push_back(std::move(event));
}

std::vector<ClientEvent> RaceClient::Poll() {
    std::vector<ClientEvent> out(std::make_move_iterator(events_.begin()),
                                 std::make_move_iterator(events_.end()));
    // Moving the events out leaves emptied elements behind, which would be handed over again
    // without this.
    events_.clear();
    return out;
}

// The page's thread cannot wait (the browser delivers between frames): what has arrived, if anything.
std::optional<ClientEvent> RaceClient::Wait(std::chrono::milliseconds) {
    if (events_.empty()) return std::nullopt;
    ClientEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

}  // namespace fl::race
