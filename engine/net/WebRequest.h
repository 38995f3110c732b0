// One HTTP request as its caller sees it: done or not, and then its answer or the reason it has none.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fl {

// Why a request has no answer. Each kind is one thing a player's network or a server can do.
enum class NetError {
    None,        // answered with a 2xx status; text() is the body
    BadAddress,  // not an http:// or https:// address the client can use
    NoRoute,     // the host cannot be resolved or reached, or refused the connection
    Timeout,     // the request's time limit ran out before the answer was whole
    HttpStatus,  // the server answered with a status outside 2xx (status() says which)
    TooLarge,    // the answer is larger than the request's cap
    Truncated,   // the connection closed before the whole answer arrived
    BadAnswer,   // what came back is not HTTP
    Tls,         // the https peer could not be verified, or the secure channel failed
    Cancelled,   // the program ended while the request was in flight
    Failed,      // anything else the transport reports (errorText() names it)
};

std::string_view NetErrorName(NetError error);

// Per-request limits. The answer is a text of at most maxBytes; a picture download passes its own cap.
struct RequestOptions {
    double maxTime = 10.0;            // seconds from the start until the answer is whole
    double connectTime = 5.0;         // seconds to reach the host (never more than maxTime)
    std::size_t maxBytes = 64 * 1024;
    // The certificate authorities https peers are checked against: a PEM file, "" for the system's.
    std::string caFile;
    // Fixed addresses for host names, "host:port:address" each (a private network's names, a test's).
    std::vector<std::string> resolve;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

class WebRequest {
  public:
    using DoneCall = std::function<void(const WebRequest&)>;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    bool ok() const { return done_ && error_ == NetError::None; }
    NetError error() const { return error_; }
    // A readable line on the failure ("timed out after 2 s", "HTTP status 503"), "" when ok().
    const std::string& errorText() const { return errorText_; }
    // The HTTP status when one was received, else 0.
    long status() const { return status_; }
    // The body of an answer that is ok(); empty otherwise.
    const std::string& text() const { return text_; }

  private:
    friend class HttpClient;
    std::string url_;
    std::string text_;
    std::string errorText_;
    DoneCall onDone_;
    NetError error_ = NetError::None;
    long status_ = 0;
    bool done_ = false;
};

// "a=1&b=two+words": the fields as an application/x-www-form-urlencoded body.
std::string EncodeForm(const FormFields& fields);

// An http:// or https:// address with something after the scheme and no blanks: what a client fetches.
bool IsHttpAddress(std::string_view url);

}  // namespace fl
