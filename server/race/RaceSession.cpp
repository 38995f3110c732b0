// The race connections' reading, writing, limits and timers. The only translation unit that
// includes Beast's WebSocket code.
#include "server/race/RaceSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <optional>

#include "server/InputRules.h"

namespace fl::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using Clock = std::chrono::steady_clock;
using Request = beast::http::request<beast::http::string_body>;

// The period of Tick, which checks the deadlines below, so a limit is noticed up to about 250 ms
// late: a client that never answers a close is cut off between roughly 1000 and 1250 ms after it.
constexpr std::chrono::milliseconds kTick{250};
constexpr std::chrono::milliseconds kCloseDeadline{1000};  // for the client to answer our close

// The key is copied whole into an IPv6 address, so it must not be longer than that address's 16
// bytes. IPv4 peers in mapped form are printed in the usual dotted IPv4 form in the log.
std::string AddressText(const AddressKey& key) {
    asio::ip::address_v6::bytes_type bytes;
    std::copy(key.begin(), key.end(), bytes.begin());
    const asio::ip::address_v6 v6(bytes);
    return v6.is_v4_mapped() ? asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string()
                             : v6.to_string();
}

// One racer's connection. The object keeps itself alive through the shared_ptr that its pending
// read, write and timer handlers hold; the worker's map and the race's sides hold weak references.
// The RaceSession overrides post to the socket's executor, so they can be called from another
// thread, while the private methods touch the state directly and must run on the connection's own
// thread.
class RaceConnection final : public RaceSession, public std::enable_shared_from_this<RaceConnection> {
  public:
    RaceConnection(asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared, AddressKey peer,
                   bool viaProxy)
        : ws_(std::move(socket)),
          tick_(worker.ioc),
          worker_(worker),
          shared_(shared),
          hub_(*shared.races),
          limits_(shared.races->Limits()),
          peer_(peer),
          viaProxy_(viaProxy),
          tokens_(limits_.messageBurst) {
        shared_.log.Counters().openConnections.fetch_add(1, std::memory_order_relaxed);
    }

    // Runs once the last handler has let go of the session. The connection's count in
    // shared_.connections, and for a direct peer its entry in the limiter, were taken outside this
    // class and are given back here; the open-connections counter pairs with the constructor.
    ~RaceConnection() override {
        {
            std::lock_guard lock(worker_.raceMutex);
            worker_.raceSessions.erase(this);
        }
        if (!viaProxy_) shared_.service.Limiter().CloseConnection(peer_);
        shared_.connections.fetch_sub(1, std::memory_order_relaxed);
        shared_.log.Counters().openConnections.fetch_sub(1, std::memory_order_relaxed);
    }

    // Must be called on an object already owned by a shared_ptr: weak_from_this gives an empty
    // pointer and shared_from_this throws otherwise, which is why this work is not in the
    // constructor.
    void Start(Request request) {
        {
            std::lock_guard lock(worker_.raceMutex);
            worker_.raceSessions.emplace(this, weak_from_this());
        }
        request_ = std::move(request);
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
        beast::get_lowest_layer(ws_).expires_never();  // the WebSocket's own timeouts from here
        // Set before the accept, so that the handshake timeout covers the accept itself.
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = shared_.options.limits.timeout;
        timeout.idle_timeout = limits_.pingTimeout;  // a ping at half of it; nothing back: closed
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(race::kMaxMessageBytes);
        ws_.async_accept(request_, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->Finish();
            self->request_ = {};
            // Both times must be set before the first Tick. Left at their default, the hello
            // deadline would already have passed and the client would be closed at once.
            self->helloDeadline_ = Clock::now() + self->limits_.helloTimeout;
            self->lastMessage_ = Clock::now();
            self->Tick();
            self->Read();
        });
    }

    // Does not post, unlike the overrides below, so the caller has to be on the worker's thread.
    void CloseForStop() { CloseWith(websocket::close_code::going_away, "server stopping"); }

    // Encoded on the caller's thread; the queue itself is touched in the posted handler. Not
    // droppable, since the client would miss a change of room or race.
    void Send(const race::ServerMessage& message) override {
        auto text = std::make_shared<const std::string>(race::Encode(message));
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text] { self->Enqueue(text, false, false); });
    }

    // For the rival's states and pictures, which a newer one soon replaces: Enqueue may drop them
    // when this client reads slowly. The payload is shared, not copied, on its way through the
    // queue.
    void Relay(std::shared_ptr<const std::string> payload, bool binary) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), payload = std::move(payload), binary] {
            self->Enqueue(payload, binary, true);
        });
    }

    // Sets the race and side before the start message is queued, so states the client sends in
    // reply already find their race.
    void BeginRace(std::shared_ptr<Race> race, int side, race::RaceStart start) override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), race = std::move(race), side, start = std::move(start)] {
                       if (self->closing_) return;
                       self->race_ = race;
                       self->side_ = side;
                       // The start lies ahead during the countdown, so now minus lastHeard_ is
                       // negative until then and Tick cannot call the racer silent early.
                       self->lastHeard_ = race->start;  // silence counts from the start
                       self->Enqueue(std::make_shared<const std::string>(race::Encode(start)), false, false);
                   });
    }

    void EndRace(race::RaceVerdict verdict) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), verdict = std::move(verdict)] {
            // The id is compared so that a late verdict of an earlier race does not clear a race
            // begun since.
            if (self->race_ && self->race_->id == verdict.race) self->race_.reset();
            self->Enqueue(std::make_shared<const std::string>(race::Encode(verdict)), false, false);
        });
    }

    // The refusal is queued first, because Enqueue drops everything once CloseWith has set
    // closing_; the close then follows it out of the same queue.
    void RefuseAndClose(race::Refused refusal) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), refusal = std::move(refusal)] {
            self->Enqueue(std::make_shared<const std::string>(race::Encode(refusal)), false, false);
            self->CloseWith(websocket::close_code::policy_error, refusal.reason);
        });
    }

  private:
    // Fresh accepts a hello, Identifying waits for the hub's answer to it, and Ready passes
    // messages on. Until Ready, anything but the first valid hello is refused.
    enum class Stage { Fresh, Identifying, Ready };
    struct Out {
        std::shared_ptr<const std::string> data;
        bool binary = false;
        std::optional<websocket::close_reason> close;
    };

    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->OnRead(error);
        });
    }

    // Each path either reads again or finishes. The next read starts after the buffer is consumed,
    // because the handlers work on views into that buffer.
    void OnRead(beast::error_code error) {
        if (error) {
            if (error == websocket::error::message_too_big)  // Beast has sent the close (1009)
                shared_.log.BadRequest(AddressText(peer_), "race: message too large");
            return Finish();
        }
        if (closing_) {  // drain until the client answers the close
            buffer_.consume(buffer_.size());
            return Read();
        }
        const auto now = Clock::now();
        // A token bucket: a message costs one token, and time refills them up to messageBurst. At
        // 20 messages a second, 0.4 tokens left and 50 ms elapsed give 1.4, so the message passes
        // and 0.4 remain. A rate of zero or less turns the limit off.
        if (limits_.messagesPerSecond > 0) {
            const double elapsed = std::chrono::duration<double>(now - refilled_).count();
            tokens_ = std::min(limits_.messageBurst, tokens_ + elapsed * limits_.messagesPerSecond);
            refilled_ = now;
            if (tokens_ < 1) {
                shared_.log.BadRequest(AddressText(peer_), "race: too many messages");
                CloseWith(websocket::close_code::policy_error, "too many messages");
                buffer_.consume(buffer_.size());
                return Read();
            }
            tokens_ -= 1;
        }
        lastMessage_ = now;
        const auto data = buffer_.cdata();
        if (ws_.got_binary())
            OnPicture(static_cast<const std::uint8_t*>(data.data()), data.size());
        else
            OnText(std::string_view(static_cast<const char*>(data.data()), data.size()));
        buffer_.consume(buffer_.size());
        Read();  // also while closing: until the client answers the close
    }

    // Decoding comes first, so a malformed message is refused as such at any stage, with "?" when
    // it had no readable type.
    void OnText(std::string_view text) {
        std::string type;
        const auto message = race::DecodeClient(text, &type);
        if (!message) return Refuse(type.empty() ? "?" : type, "malformed");
        if (stage_ != Stage::Ready) {
            // A second hello sent while the first is being checked also ends in the refusal below.
            if (stage_ == Stage::Fresh)
                if (const auto* hello = std::get_if<race::Hello>(&*message)) return OnHello(*hello);
            return Refuse(type, "hello-first");
        }
        if (const auto* state = std::get_if<race::RunState>(&*message)) {
            // States arriving after the verdict are normal (they crossed it): dropped.
            if (!race_ || race_->decided.load(std::memory_order_relaxed)) return;
            lastHeard_ = Clock::now();
            // Sides are 0 and 1, so 1 - side_ is the rival. The lock fails when the rival's
            // session is gone, and the state is then dropped.
            if (auto rival = race_->sides[1 - side_].lock())
                rival->Relay(std::make_shared<const std::string>(race::Encode(race::RivalState{*state})),
                             false);
            return;
        }
        if (std::holds_alternative<race::RunEnded>(*message)) {
            if (!race_) return Refuse(type, "not-racing");
            return hub_.Decide(race_, side_, race::Verdict::Lose, "ended");
        }
        hub_.Handle(shared_from_this(), *message);
    }

    // The checks run in order and the first failure gives the reason: a wrong version with a bad
    // key is refused as "version". The name, avatar and country are not refused but cleaned or
    // replaced.
    void OnHello(const race::Hello& hello) {
        race::Refused refusal{"hello", "", ""};
        if (hello.version != race::kProtocolVersion)
            refusal.reason = "version";
        else if (!IsValidIdUser(hello.id))
            refusal.reason = "bad-id";
        else if (!IsValidKey(hello.key))
            refusal.reason = "bad-key";
        if (!refusal.reason.empty()) return RefuseAndClose(std::move(refusal));
        RacerIdentity who;
        who.id = hello.id;
        who.key = hello.key;
        who.name = CleanName(hello.name);
        who.avatar = CleanAvatar(hello.avatar);
        who.country = NormalizeCountry(hello.country).value_or(std::string(kNull));
        stage_ = Stage::Identifying;
        // Copied before who is moved into the hub; the welcome tells the client this cleaned name.
        const std::string name = who.name;
        // Answered on the writer's thread: no hold on the session there, only on its own thread.
        auto answer = [weak = weak_from_this(), executor = ws_.get_executor(),
                       name](std::optional<std::string> no) {
            asio::post(executor, [weak, name, no] {
                const auto self = weak.lock();
                // The session may have closed while the answer was on its way. The stage check
                // also makes a second answer do nothing. An empty optional means accepted, a
                // string is the reason for refusal.
                if (!self || self->closing_ || self->stage_ != Stage::Identifying) return;
                if (no) return self->RefuseAndClose({"hello", *no, ""});
                self->stage_ = Stage::Ready;
                self->Enqueue(std::make_shared<const std::string>(
                                  race::Encode(race::Welcome{race::kProtocolVersion, name})),
                              false, false);
            });
        };
        hub_.Identify(shared_from_this(), std::move(who), std::move(answer));
    }

    // Pictures outside a running race are dropped without a log entry or a refusal. One of the
    // wrong kind is not relayed and does not count as a sign of life, so lastHeard_ stays as it
    // was.
    void OnPicture(const std::uint8_t* data, std::size_t size) {
        if (!race_ || race_->decided.load(std::memory_order_relaxed)) return;
        if (!race::IsLivePicture(data, size)) {
            shared_.log.BadRequest(AddressText(peer_), "race: picture dropped (not a 60x80 JPEG)");
            return;
        }
        lastHeard_ = Clock::now();
        if (auto rival = race_->sides[1 - side_].lock())
            rival->Relay(std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size),
                         true);
    }

    void Refuse(std::string_view request, std::string_view reason) {
        Enqueue(std::make_shared<const std::string>(
                    race::Encode(race::Refused{std::string(request), std::string(reason), ""})),
                false, false);
    }

    // Puts a frame at the end of the queue and starts the writer if it is idle. With
    // maxQueuedBytes at 100,000 and 99,000 waiting, a 2,000-byte picture is dropped while a
    // verdict is still queued; beyond 400,000 waiting bytes the connection is aborted at the next
    // frame that may not be dropped.
    void Enqueue(std::shared_ptr<const std::string> data, bool binary, bool droppable) {
        if (closing_ || finished_) return;
        if (droppable && queuedBytes_ + data->size() > limits_.maxQueuedBytes) return;  // a slow reader
        if (queuedBytes_ > 4 * limits_.maxQueuedBytes) {  // it reads nothing at all
            shared_.log.BadRequest(AddressText(peer_), "race: client not reading");
            return Abort();
        }
        queuedBytes_ += data->size();
        out_.push_back({std::move(data), binary, std::nullopt});
        if (!writing_) Write();
    }

    // Starts an orderly close behind the frames already queued. It pushes to out_ itself because
    // Enqueue refuses once closing_ is set, which also keeps the close the last entry. The first
    // caller's code and reason win.
    void CloseWith(websocket::close_code code, std::string_view reason) {
        if (closing_ || finished_) return;
        closing_ = true;
        closeDeadline_ = Clock::now() + kCloseDeadline;
        LeaveHub();  // a racer closed for a fault forfeits at once
        out_.push_back({nullptr, false, websocket::close_reason(code, std::string(reason))});
        if (!writing_) Write();
    }

    // Sends the front entry and calls itself from the handler until the queue is empty. Beast
    // allows one write at a time, and writing_ keeps Enqueue and CloseWith from starting a second.
    void Write() {
        if (out_.empty() || finished_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Out& next = out_.front();
        if (next.close) {
            // The connection is not finished here: the pending read then ends with an error and
            // calls Finish, or Tick aborts at the close deadline.
            ws_.async_close(*next.close, [self = shared_from_this()](beast::error_code) {
                self->out_.clear();
                self->queuedBytes_ = 0;
                self->writing_ = false;
            });
            return;
        }
        // The frame type is a setting of the stream, so it is set again before each write.
        ws_.binary(next.binary);
        ws_.async_write(asio::buffer(*next.data),
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                            // Finish may have emptied the queue while this write was pending;
                            // there is then no front entry to take off.
                            if (self->out_.empty()) return;
                            self->queuedBytes_ -= self->out_.front().data->size();
                            self->out_.pop_front();
                            if (error) {
                                self->writing_ = false;
                                return self->Abort();
                            }
                            self->Write();
                        });
    }

    // Applies the one time limit that fits the current state: closing, waiting for the hello,
    // racing or idle in the lobby. It rearms itself until the session is finished.
    void Tick() {
        if (finished_) return;
        const auto now = Clock::now();
        if (closing_) {
            if (now > closeDeadline_) return Abort();
        } else if (stage_ != Stage::Ready) {
            if (now > helloDeadline_) {
                shared_.log.BadRequest(AddressText(peer_), "race: no hello");
                CloseWith(websocket::close_code::policy_error, "no hello");
            }
        } else if (race_) {
            // A decided race is left alone until EndRace clears it, and the idle limit does not
            // apply meanwhile.
            if (!race_->decided.load(std::memory_order_relaxed) && now - lastHeard_ > limits_.silenceLimit)
                hub_.Decide(race_, side_, race::Verdict::Fail, "silent");
        } else if (now - lastMessage_ > limits_.idleTimeout) {
            CloseWith(websocket::close_code::normal, "idle");
        }
        tick_.expires_after(kTick);
        tick_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error) self->Tick();
        });
    }

    // Reached from both CloseWith and Finish; leftHub_ makes sure the hub is told once.
    void LeaveHub() {
        if (leftHub_) return;
        leftHub_ = true;
        hub_.Gone(this);
        race_.reset();
    }

    // The connection is over (closed, failed or timed out).
    void Finish() {
        // Read errors and Abort can both lead here for the same connection. Cancelling the timer
        // ends its handler with an error, which releases that hold on the session.
        if (finished_) return;
        LeaveHub();
        finished_ = true;
        tick_.cancel();
        out_.clear();
    }

    // Ends the connection without a close handshake, for a peer that does not read or answer.
    // Closing the socket makes the pending read fail, and its own call to Finish then does
    // nothing.
    void Abort() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        Finish();
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Request request_;
    asio::steady_timer tick_;
    HttpWorker& worker_;
    HttpShared& shared_;
    RaceHub& hub_;
    const RaceLimits& limits_;
    AddressKey peer_;
    bool viaProxy_;

    Stage stage_ = Stage::Fresh;
    bool closing_ = false;   // our close is on its way
    bool finished_ = false;  // the connection is over
    bool leftHub_ = false;
    Clock::time_point helloDeadline_{};
    Clock::time_point closeDeadline_{};
    // Any message that passes the rate limit counts here, even a malformed one; lastHeard_ below
    // counts just states and accepted pictures during a race.
    Clock::time_point lastMessage_{};
    // Initialised from limits_, so it must stay declared after it.
    double tokens_;
    Clock::time_point refilled_ = Clock::now();

    // Empty outside a race; set by BeginRace and cleared by the matching EndRace or by LeaveHub.
    std::shared_ptr<Race> race_;
    int side_ = 0;
    Clock::time_point lastHeard_{};

    std::deque<Out> out_;
    // The data sizes of the entries in out_, including the one being written; a close entry adds
    // nothing.
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
};

}  // namespace

// The temporary shared_ptr ends with this statement; from then on the accept handler keeps the
// session alive.
void StartRaceSession(asio::ip::tcp::socket socket, Request request, HttpWorker& worker, HttpShared& shared,
                      AddressKey peer, bool viaProxy) {
    std::make_shared<RaceConnection>(std::move(socket), worker, shared, peer, viaProxy)
        ->Start(std::move(request));
}

void CloseRaceSessionsForStop(HttpWorker& worker) {
    // Declared outside the lock's scope on purpose: releasing a last reference runs the
    // destructor, which takes raceMutex itself and would deadlock under the lock. The cast below
    // relies on Start registering RaceConnection objects.
    std::vector<std::shared_ptr<RaceSession>> sessions;
    {
        std::lock_guard lock(worker.raceMutex);
        for (const auto& [raw, weak] : worker.raceSessions)
            if (auto session = weak.lock()) sessions.push_back(std::move(session));
    }
    // On the worker's thread, the sessions' own.
    for (const auto& session : sessions) static_cast<RaceConnection&>(*session).CloseForStop();
}

}  // namespace fl::server
