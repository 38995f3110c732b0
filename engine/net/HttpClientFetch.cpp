// HttpClient in the browser build, on emscripten's fetch (the browser's own HTTP): each request
// with its time limit and answer cap, http and https only. The browser answers between frames, on
// the one thread there is; Pump hands the finished ones to their done calls as on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace fl {

namespace {

// Start hands the browser a fetch whose userData points at a heap-held Transfer, and Ended, called
// back by the browser, records the status, size and text there. A later Pump picks out the
// completed transfers, has Finish turn each record into an error kind and a message, and then runs
// the done calls from a separate batch. Requests that fail before a fetch is under way go straight
// to finished_, so their done calls wait for a Pump too. Nothing is locked: callbacks and pumps
// must share one thread.
std::string Seconds(double seconds) {
    std::string text = std::to_string(seconds);
    // 2.0 arrives as "2.000000" and is cut to "2.", then the next line drops the point. The point
    // also stops the cut, so 10.0 keeps its own zero and gives "10 s".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " s";
}

}  // namespace

// The browser holds a raw pointer to this object, so it lives behind a unique_ptr: its address
// stays put when transfers_ grows or erases.
struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<WebRequest> request;
    std::string body;  // a POST's form; the browser reads it when the request starts
    RequestOptions options;
    double startedMs = 0;
    // Set by Ended and read by Pump, which leaves the transfer alone until then.
    bool complete = false;
    long status = 0;
    // Kept apart from the text, because an answer over the cap is not copied and Finish still has
    // to tell that it was too large.
    std::size_t bytes = 0;

    // Both ends of a request: what the browser answered is kept for the next pump.
    static void Ended(emscripten_fetch_t* fetch) {
        auto& self = *static_cast<Transfer*>(fetch->userData);
        self.status = fetch->status;
        self.bytes = static_cast<std::size_t>(fetch->numBytes);
        if (fetch->status >= 200 && fetch->status <= 299 && self.bytes <= self.options.maxBytes)
            self.request->text_.assign(fetch->data, self.bytes);
        self.complete = true;
        self.fetch = nullptr;
        emscripten_fetch_close(fetch);
    }
};

HttpClient::HttpClient() {
    multi_ = nullptr;  // the desktop client's libcurl handle: the browser needs none
}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        if (transfer->fetch) emscripten_fetch_close(transfer->fetch);  // cancels it
        // Callers may still hold the shared request after the client is gone, so it is left in a
        // final state.
        WebRequest& request = *transfer->request;
        // Ended may already have stored an answer that no pump has finished; it is dropped, as
        // text() is empty for a failed request.
        request.text_.clear();
        request.error_ = NetError::Cancelled;
        request.errorText_ = "cancelled: the program ended while " + request.url_ + " was in flight";
        request.done_ = true;
        request.onDone_ = nullptr;
    }
    transfers_.clear();
}

std::shared_ptr<const WebRequest> HttpClient::Post(const std::string& url, const FormFields& form,
                                                   WebRequest::DoneCall onDone, RequestOptions options) {
    const std::string body = EncodeForm(form);
    return Start(url, &body, std::move(onDone), options);
}

std::shared_ptr<const WebRequest> HttpClient::Get(const std::string& url, WebRequest::DoneCall onDone,
                                                  RequestOptions options) {
    return Start(url, nullptr, std::move(onDone), options);
}

// A null body makes a GET; any other, even an empty form, makes a POST. The body is copied, so the
// caller's string may go once this returns.
std::shared_ptr<const WebRequest> HttpClient::Start(const std::string& url, const std::string* body,
                                                    WebRequest::DoneCall onDone, const RequestOptions& options) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    request->onDone_ = std::move(onDone);
    if (!IsHttpAddress(url)) {
        request->error_ = NetError::BadAddress;
        request->errorText_ = "bad address \"" + url + "\": only http:// and https:// addresses are fetched";
        // The done call does not run inside Get or Post: isDone() stays false until the next Pump.
        finished_.push_back(std::move(request));
        return finished_.back();
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->options = options;
    if (body) transfer->body = *body;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, body ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least 1 ms, since 0 would mean no limit: a maxTime of 0.0002 s rounds to 0 and becomes 1.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, std::lround(options.maxTime * 1000.0)));
    attr.onsuccess = &Transfer::Ended;
    attr.onerror = &Transfer::Ended;
    attr.userData = transfer.get();
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (body) {
        attr.requestHeaders = kFormHeaders;
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
    }
    transfer->startedMs = emscripten_get_now();
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    // When complete is already set, Ended has run during the call, and the transfer is queued
    // below for Pump to finish.
    if (!transfer->fetch && !transfer->complete) {
        request->error_ = NetError::Failed;
        request->errorText_ = "cannot start the request to " + url;
        finished_.push_back(std::move(request));
        return finished_.back();
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

// Fills in the outcome only; Pump sets done_ and runs the done call afterwards.
void HttpClient::Finish(Transfer& transfer, int status) {
    WebRequest& request = *transfer.request;
    request.status_ = status;
    NetError error = NetError::None;
    std::string text;
    if (status == 0) {
        // The browser says no more than "no answer": the clock tells a time-out from no route.
        const double seconds = (emscripten_get_now() - transfer.startedMs) / 1000.0;
        // The 0.05 s of slack allows for a timer that fires early: with a 2 s limit, 1.96 s counts
        // as a time-out and 1.90 s as no route.
        if (seconds + 0.05 >= transfer.options.maxTime) {
            error = NetError::Timeout;
            text = "timed out after " + Seconds(transfer.options.maxTime) + ": " + request.url_;
        } else {
            error = NetError::NoRoute;
            text = "no answer from " + request.url_ + " (unreachable, refused, or not allowed for this page)";
        }
    } else if (status < 200 || status > 299) {
        error = NetError::HttpStatus;
        text = "HTTP status " + std::to_string(status) + " from " + request.url_;
    } else if (transfer.bytes > transfer.options.maxBytes) {
        // An answer of exactly maxBytes passes: with the default cap 65536 bytes are accepted and
        // 65537 are not.
        error = NetError::TooLarge;
        text = "the answer from " + request.url_ + " is larger than " + std::to_string(transfer.options.maxBytes) +
               " bytes";
    }
    if (error != NetError::None) request.text_.clear();
    request.error_ = error;
    request.errorText_ = std::move(text);
}

void HttpClient::Pump() {
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!(*it)->complete) {
            ++it;
            continue;
        }
        Finish(**it, static_cast<int>((*it)->status));
        // The request is moved out after Finish has used it and before erase destroys its
        // transfer.
        finished_.push_back(std::move((*it)->request));
        it = transfers_.erase(it);
    }
    if (finished_.empty()) return;
    std::vector<std::shared_ptr<WebRequest>> done;
    // A done call may start new requests, which can append to finished_; the swap keeps this
    // loop's vector untouched, and the new ones wait for a later Pump.
    done.swap(finished_);
    for (auto& request : done) {
        // Set before the call, so that isDone() and ok() already hold inside it.
        request->done_ = true;
        if (auto call = std::move(request->onDone_)) call(*request);
    }
}

// Counts answered transfers that no Pump has finished yet, but not requests waiting in finished_.
std::size_t HttpClient::inFlight() const { return transfers_.size(); }

}  // namespace fl
