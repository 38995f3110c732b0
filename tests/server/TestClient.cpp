// Plain-socket HTTP client for the server tests.
#include "tests/server/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace fl::server::test {
namespace {

// Drives one blocking TCP connection to a server on this machine: requests go out byte for byte,
// and what arrives gathers in pending_ until it holds a whole answer. Post and Get build a request
// for Exchange, which sends it and lets ReadReply cut one answer off the front of pending_, with
// Fill as the receive step. Bytes beyond that answer stay for the next call, so answers that
// arrive together come back one by one, in order.
int ContentLength(std::string_view head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a line, so "X-Content-Length:" is not
    // taken for it.
    const std::size_t at = lower.find("\r\ncontent-length:");
    // 17 is the length of the searched text, line break included; atoi skips the space after it.
    // Without the header the body counts as empty.
    return at == std::string::npos ? 0 : std::atoi(lower.c_str() + at + 17);
}

bool SaysClose(std::string_view head) {
    std::string lower(head);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("\r\nconnection: close") != std::string::npos;
}

}  // namespace

TestClient::TestClient(std::uint16_t port, const std::string& from) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // The source port stays 0, so the system picks a free one, and only the address is fixed
    // before connecting.
    if (socket_ < 0 || ::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (socket_ >= 0) ::close(socket_);
        throw std::runtime_error("cannot use " + from + " as a source address");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket_);
        throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port) + " from " + from);
    }
    // Small pieces sent one after another leave at once instead of being held back until earlier
    // ones are acknowledged.
    const int one = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TestClient::~TestClient() {
    if (socket_ >= 0) ::close(socket_);
}

bool TestClient::Send(std::string_view raw) {
    while (!raw.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error result instead of a SIGPIPE that would end the test
        // program.
        const ssize_t sent = ::send(socket_, raw.data(), raw.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        raw.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Receives once, at most 4096 bytes. False covers a passed deadline, a closed connection and an
// error alike.
bool TestClient::Fill(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{socket_, POLLIN, 0};
    // The remaining time is checked first because poll takes a negative timeout as no limit.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<HttpReply> TestClient::ReadReply(std::chrono::milliseconds limit) {
    // One deadline covers head and body, so a server that trickles bytes cannot stretch the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t headEnd;
    // pending_ is searched before the socket is read, so an answer already received is returned
    // even after the server has closed.
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(deadline)) return std::nullopt;
    const std::string head = pending_.substr(0, headEnd);
    const std::size_t length = static_cast<std::size_t>(ContentLength(head));
    // The 4 is the blank line's "\r\n\r\n": a head of 60 bytes with a length of 5 needs 69 bytes.
    while (pending_.size() < headEnd + 4 + length)
        if (!Fill(deadline)) return std::nullopt;
    HttpReply reply;
    // In "HTTP/1.1 200 OK" the code starts at index 9. A head of 12 characters or fewer gives
    // status 0.
    reply.status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    reply.body = pending_.substr(headEnd + 4, length);
    reply.closeAfter = SaysClose(head);
    reply.head = head;
    pending_.erase(0, headEnd + 4 + length);
    return reply;
}

std::optional<HttpReply> TestClient::Exchange(std::string_view raw) {
    if (!Send(raw)) return std::nullopt;
    return ReadReply();
}

std::optional<HttpReply> TestClient::Post(std::string_view path, std::string_view form,
                                          std::string_view headers) {
    // The extra headers stand directly before Content-Type, so each must bring its own line end.
    std::string request =
        "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
        "\r\n\r\n" + std::string(form);
    return Exchange(request);
}

std::optional<HttpReply> TestClient::Get(std::string_view path) {
    return Exchange("GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

bool TestClient::WaitForClose(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        // An orderly close (0) and an error such as a reset (-1) both count as closed.
        if (got <= 0) return true;
        // Data that comes before the close is kept, so ReadReply can still return it.
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string Form(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto encode = [](std::string& out, std::string_view text) {
        // Unsigned, so that bytes above 127 are valid for isalnum and index kHex correctly: a
        // space (0x20) becomes "%20".
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : fields) {
        // Even a field with an empty name adds "=", so out is empty only before the first field.
        if (!out.empty()) out += '&';
        encode(out, name);
        out += '=';
        encode(out, value);
    }
    return out;
}

}  // namespace fl::server::test
