// Request loop of one connection. The only translation unit that includes Beast's HTTP code.
#include "server/HttpSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>

#include "server/AnswerBytes.h"
#include "server/RawRequest.h"
#include "server/race/RaceSession.h"

namespace fl::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

std::string AddressText(const AddressKey& key) {
    asio::ip::address_v6::bytes_type bytes;
    std::copy(key.begin(), key.end(), bytes.begin());
    const asio::ip::address_v6 v6(bytes);
    return v6.is_v4_mapped() ? asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string()
                             : v6.to_string();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The race endpoint: the base path followed by "race", with or without a query.
bool RaceTarget(std::string_view target, std::string_view basePath) {
    target = target.substr(0, target.find('?'));
    return target.size() == basePath.size() + race::kRacePath.size() &&
           target.substr(0, basePath.size()) == basePath && target.substr(basePath.size()) == race::kRacePath;
}

}  // namespace

AddressKey ToAddressKey(const asio::ip::address& address) {
    const auto v6 =
        address.is_v4() ? asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4()) : address.to_v6();
    const auto bytes = v6.to_bytes();
    AddressKey key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

void StartHttpSession(asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared) {
    beast::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return;  // the client is gone already
    const AddressKey peer = ToAddressKey(endpoint.address());
    const bool viaProxy = shared.IsTrustedProxy(peer);
    RateLimiter& limiter = shared.service.Limiter();
    const int open = shared.connections.fetch_add(1, std::memory_order_relaxed) + 1;
    const auto refuse = [&] {
        shared.connections.fetch_sub(1, std::memory_order_relaxed);
        shared.log.Counters().refusedConnections.fetch_add(1, std::memory_order_relaxed);
    };  // the socket closes as it goes out of scope
    // The address's cap comes first: a connection that would be refused anyway costs nobody theirs.
    if (!viaProxy && !limiter.OpenConnection(peer, shared.PerAddressCap(open))) return refuse();
    if (open > shared.SheddingFrom() && !ShedLongestWaiting(worker)) {
        // This thread has nobody waiting; another one has (connections are spread evenly).
        if (shared.workers.size() > 1) {
            const unsigned turn = shared.shedTurn.fetch_add(1, std::memory_order_relaxed);
            HttpWorker* other = shared.workers[turn % shared.workers.size()];
            if (other == &worker) other = shared.workers[(turn + 1) % shared.workers.size()];
            asio::post(other->ioc, [other] { ShedLongestWaiting(*other); });
        }
        if (open > shared.options.limits.maxConnections) {
            if (!viaProxy) limiter.CloseConnection(peer);
            return refuse();
        }
    }
    // From here the session owns the connection's place in the count and the address's slot.
    std::make_shared<HttpSession>(std::move(socket), worker, shared, peer, viaProxy)->Start();
}

namespace {

// How often a thread checks its sessions' deadlines: a connection closes at most this much after
// its limit (a fortieth of the request timeout, so a quarter second for the default ten seconds).
std::chrono::milliseconds SweepPeriod(const ServerLimits& limits) {
    return std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(limits.timeout) / 40,
                      std::chrono::milliseconds(5), std::chrono::milliseconds(250));
}

void SweepLate(HttpWorker& worker, std::chrono::milliseconds period) {
    worker.sweeping = true;
    worker.sweep.expires_after(period);
    worker.sweep.async_wait([&worker, period](beast::error_code) {
        worker.sweeping = false;
        // Closing only cancels a session's reads and writes: none ends while the set is walked.
        const auto now = std::chrono::steady_clock::now();
        for (HttpSession* session : worker.sessions) session->CloseIfLate(now);
        if (!worker.sessions.empty()) SweepLate(worker, period);
    });
}

}  // namespace

bool ShedLongestWaiting(HttpWorker& worker) {
    if (worker.waiting.empty()) return false;
    HttpSession* longest = worker.waiting.front();
    longest->Shed();
    return true;
}

namespace {

template <class Close>
void ForEachSession(HttpWorker& worker, Close close) {
    // Closing can end a session and so change the set: work on a copy of it.
    const std::vector<HttpSession*> sessions(worker.sessions.begin(), worker.sessions.end());
    for (HttpSession* session : sessions)
        if (worker.sessions.count(session)) close(*session);
}

}  // namespace

void CloseSessionsForStop(HttpWorker& worker, std::chrono::milliseconds deadline) {
    CloseRaceSessionsForStop(worker);
    ForEachSession(worker, [](HttpSession& s) { s.CloseIfIdle(); });
    if (worker.sessions.empty()) return;
    auto timer = std::make_shared<asio::steady_timer>(worker.ioc, deadline);
    worker.stopDeadline = timer;
    timer->async_wait([&worker, timer](beast::error_code error) {
        if (!error) ForEachSession(worker, [](HttpSession& s) { s.CloseIfUnanswered(); });
    });
}

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared,
                         AddressKey peer, bool viaProxy)
    : stream_(std::move(socket)),
      buffer_(shared.options.limits.maxHeaderBytes + shared.options.limits.maxBodyBytes + 1024),
      worker_(worker),
      shared_(shared),
      peer_(peer),
      viaProxy_(viaProxy) {
    worker_.sessions.insert(this);
    if (!worker_.sweeping) SweepLate(worker_, SweepPeriod(shared_.options.limits));
    shared_.log.Counters().openConnections.fetch_add(1, std::memory_order_relaxed);
}

HttpSession::~HttpSession() {
    StopWaiting();
    worker_.sessions.erase(this);
    if (worker_.sessions.empty()) {  // the last one is gone: a stopping thread need not wait any longer
        if (const auto deadline = worker_.stopDeadline.lock()) deadline->cancel();
        if (!worker_.destroying) worker_.sweep.cancel();
    }
    ReleaseRequestSlot();
    ReleasePlace();
    shared_.log.Counters().openConnections.fetch_sub(1, std::memory_order_relaxed);
}

void HttpSession::ReleasePlace() {
    if (!holdsPlace_) return;
    holdsPlace_ = false;
    if (!viaProxy_) shared_.service.Limiter().CloseConnection(peer_);
    shared_.connections.fetch_sub(1, std::memory_order_relaxed);
}

void HttpSession::ReleaseRequestSlot() {
    if (!requestSlot_) return;
    shared_.service.Limiter().CloseConnection(*requestSlot_);
    requestSlot_.reset();
}

void HttpSession::StartWaiting() {
    if (!waitingAt_) waitingAt_ = worker_.waiting.insert(worker_.waiting.end(), this);
}

void HttpSession::StopWaiting() {
    if (!waitingAt_) return;
    worker_.waiting.erase(*waitingAt_);
    waitingAt_.reset();
}

void HttpSession::Shed() {
    StopWaiting();
    ReleasePlace();  // the connection that asked for room takes this place now, not when this one ends
    shared_.log.Counters().shedConnections.fetch_add(1, std::memory_order_relaxed);
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

void HttpSession::ExpireAfter(std::chrono::steady_clock::duration limit) {
    deadline_ = std::chrono::steady_clock::now() + limit;
}

void HttpSession::CloseIfLate(std::chrono::steady_clock::time_point now) {
    if (now < deadline_) return;
    deadline_ = std::chrono::steady_clock::time_point::max();
    late_ = true;
    beast::error_code ignored;
    stream_.socket().close(ignored);  // the pending read or write ends with operation_aborted
}

void HttpSession::Start() {
    beast::error_code ignored;
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    ReadRequest();
}

void HttpSession::CloseIfIdle() {
    if (busy_ || (parser_ && parser_->got_some())) return;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

void HttpSession::CloseIfUnanswered() {
    if (busy_) return;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

void HttpSession::ReadRequest() {
    if (shared_.stopping.load(std::memory_order_relaxed)) return stream_.close();
    const ServerLimits& limits = shared_.options.limits;
    parser_.emplace();
    ApplyRequestLimits(*parser_, limits);
    ExpireAfter(limits.timeout);  // the whole request, not each read, must fit in it
    StartWaiting();
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
}

void HttpSession::OnRead(beast::error_code error) {
    StopWaiting();
    deadline_ = std::chrono::steady_clock::time_point::max();  // answering has no deadline of its own
    if (late_) error = beast::error::timeout;
    if (!error) return Handle();
    const bool started = parser_ && parser_->got_some();
    if (error == http::error::end_of_stream || error == asio::error::operation_aborted ||
        error == asio::error::connection_reset || (!started && error != beast::error::timeout))
        return stream_.close();
    if (error == beast::error::timeout) {  // the stream has closed the socket already
        shared_.log.Counters().timeouts.fetch_add(1, std::memory_order_relaxed);
        if (started) shared_.log.BadRequest(PeerText(), "request too slow");
        return stream_.close();
    }
    if (error == http::error::body_limit) return Refuse(413, "body too large", true);
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return Refuse(431, "header too large", true);
    Refuse(400, "malformed HTTP: " + error.message(), true);
}

void HttpSession::Handle() {
    busy_ = true;
    shared_.log.Counters().requests.fetch_add(1, std::memory_order_relaxed);
    const Request& request = parser_->get();
    version_ = request.version();
    keepAlive_ = request.keep_alive() && !shared_.stopping.load(std::memory_order_relaxed);
    if (!IsHealthPath(request.target())) {
        RateLimiter& limiter = shared_.service.Limiter();
        const AddressKey client = ClientAddress(request);
        if (!limiter.AllowRequest(client)) {
            shared_.log.Counters().rateLimited.fetch_add(1, std::memory_order_relaxed);
            return Refuse(429, "rate limited", false);
        }
        // A balancer carries many players on each connection: each player's cap is on the requests
        // it has open at once instead.
        if (viaProxy_) {
            const int open = shared_.connections.load(std::memory_order_relaxed);
            if (!limiter.OpenConnection(client, shared_.PerAddressCap(open))) {
                shared_.log.Counters().rateLimited.fetch_add(1, std::memory_order_relaxed);
                return Refuse(429, "too many requests in flight", false);
            }
            requestSlot_ = client;
        }
    }
    if (shared_.races && beast::websocket::is_upgrade(request) &&
        RaceTarget(request.target(), shared_.options.basePath))
        return UpgradeToRace();
    const RequestParts parts{request.method_string(), request.target(), request[http::field::content_type],
                             request.body()};
    Call call = ClassifyRequest(parts, shared_.options.basePath);
    // A path that is no script (the only 404 refusal) may be one of the web folder's files.
    if (const auto* refusal = std::get_if<Refusal>(&call); refusal && refusal->status == 404 && shared_.files) {
        StaticAnswer file = shared_.files->Answer(request.method_string(), request.target());
        return Respond(file.status, file.body, file.contentType);
    }
    if (auto* post = std::get_if<ScorePost>(&call)) return SubmitPost(std::move(*post));
    if (const auto* refusal = std::get_if<Refusal>(&call))
        shared_.log.BadRequest(PeerText(), refusal->reason);
    ServiceAnswer answer = shared_.service.Answer(call, worker_.reader);
    Respond(answer.status, answer.body);
}

void HttpSession::UpgradeToRace() {
    // The race session takes over the connection with its place in the count and its address's
    // slot; this session ends here.
    holdsPlace_ = false;
    ReleaseRequestSlot();
    StartRaceSession(stream_.release_socket(), parser_->release(), worker_, shared_, peer_, viaProxy_);
}

void HttpSession::SubmitPost(ScorePost post) {
    // Answered on this thread, through the worker's answer queue, once the post is durable.
    auto done = [self = shared_from_this()](PostOutcome outcome) {
        self->worker_.PostAnswered();
        if (outcome == PostOutcome::Done) return self->Respond(200, kDoneAnswer);
        if (outcome == PostOutcome::Denied) return self->Respond(403, kDeniedAnswer);
        self->Respond(503, kNullAnswer);
    };
    worker_.PostSent();
    if (!shared_.service.SubmitPost(std::move(post), std::move(done), &worker_)) {
        worker_.PostAnswered();
        Refuse(503, "score writer busy", false);
    }
}

void HttpSession::Refuse(int status, std::string_view reason, bool close) {
    if (status != 429) shared_.log.BadRequest(PeerText(), reason);
    if (close) keepAlive_ = false;
    busy_ = true;
    Respond(status, kNullAnswer);
}

void HttpSession::Respond(int status, std::string_view body, std::string_view contentType) {
    ReleaseRequestSlot();
    FormatAnswer(answer_, status, version_, keepAlive_, body, contentType, shared_.options.allowOrigin);
    ExpireAfter(shared_.options.limits.timeout);
    asio::async_write(stream_, asio::buffer(answer_),
                      [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnWrite(error); });
}

void HttpSession::OnWrite(beast::error_code error) {
    busy_ = false;
    if (error) return stream_.close();
    if (!keepAlive_) {
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        ExpireAfter(std::chrono::seconds(2));
        return Linger();
    }
    ReadRequest();
}

void HttpSession::Linger() {
    // Closing with unread input would reset the connection and could destroy the answer before the
    // client read it (a refused oversized body is still arriving): read and drop it first.
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(1024),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                if (error) return self->stream_.close();
                                self->Linger();
                            });
}

AddressKey HttpSession::ClientAddress(const Request& request) const {
    if (!viaProxy_) return peer_;
    // Each proxy appends the address it received the request from. Read from the end, passing over
    // the trusted proxies of a chain: the first other address is the client. A later header line
    // was added later, so its entries come after the earlier line's.
    std::vector<std::string_view> entries;
    for (auto [it, end] = request.equal_range("X-Forwarded-For"); it != end; ++it) {
        std::string_view list = it->value();
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            entries.push_back(Trim(list.substr(0, comma)));
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        }
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        beast::error_code error;
        const auto address = asio::ip::make_address(std::string(*entry), error);
        if (error) return peer_;  // not an address: nothing before it can be trusted
        const AddressKey key = ToAddressKey(address);
        if (!shared_.IsTrustedProxy(key)) return key;
    }
    return peer_;
}

std::string HttpSession::PeerText() const {
    return AddressText(peer_);
}

}  // namespace fl::server
