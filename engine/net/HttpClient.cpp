// libcurl's multi interface behind HttpClient: one easy handle per request, each with its own time
// limit and answer cap, verified TLS, http and https only, no redirects followed.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace fl {

namespace {

// Rounds to the nearest millisecond but stays at 1 or more, because libcurl reads a total limit of
// 0 as no limit: 0.25 gives 250, and 0.0001 gives 1, not 0.
long Milliseconds(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

// Trims what std::to_string pads on: 1.5 becomes "1.500000", then "1.5 s"; 30 becomes "30.000000",
// then "30.", then "30 s".
std::string Seconds(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " s";
}

}  // namespace

// Everything libcurl points into while a request runs. It is held by unique_ptr and cannot be
// copied, so the addresses given to the easy handle stay put when transfers_ grows.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<WebRequest> request;
    std::string body;  // a POST's form; libcurl reads it in place
    RequestOptions options;
    curl_slist* resolve = nullptr;  // options.resolve for libcurl; freed after the handle
    // Set by Write so that Finish can tell an answer over the cap from any other write error.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // Frees only the resolve list. The easy handle must already be cleaned up by whoever drops the
    // Transfer, because libcurl uses the list in place.
    ~Transfer() {
        if (resolve) curl_slist_free_all(resolve);
    }

    // libcurl calls this with each piece of the answer, which goes straight into the request's
    // text. With a cap of 100 and 90 bytes held, a piece of 10 still fits, while one of 11 stops
    // the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string& text = self.request->text_;
        if (text.size() + bytes > self.options.maxBytes) {
            self.tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        text.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);  // counted by libcurl; each client holds one reference
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Callers may still hold these requests, so each one is left marked as done with a Cancelled
    // error. The order matters: handles leave the multi handle and are closed before the Transfers
    // they point into are freed, and the multi handle goes after them.
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        WebRequest& request = *transfer->request;
        request.text_.clear();
        request.error_ = NetError::Cancelled;
        request.errorText_ = "cancelled: the program ended while " + request.url_ + " was in flight";
        request.done_ = true;
        request.onDone_ = nullptr;  // whoever would receive it is going away too
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

std::shared_ptr<const WebRequest> HttpClient::Post(const std::string& url, const FormFields& form,
                                                   WebRequest::DoneCall onDone, RequestOptions options) {
    const std::string body = EncodeForm(form);
    // Start copies the body, so this local string may end here. The pointer also picks the method:
    // null means GET, while an empty form is still a POST.
    return Start(url, &body, std::move(onDone), options);
}

std::shared_ptr<const WebRequest> HttpClient::Get(const std::string& url, WebRequest::DoneCall onDone,
                                                  RequestOptions options) {
    return Start(url, nullptr, std::move(onDone), options);
}

std::shared_ptr<const WebRequest> HttpClient::Start(const std::string& url, const std::string* body,
                                                    WebRequest::DoneCall onDone, const RequestOptions& options) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    request->onDone_ = std::move(onDone);
    if (!IsHttpAddress(url)) {
        // Answered at the next pump like any other failure, so a caller never sees its done call
        // run inside Post or Get.
        request->error_ = NetError::BadAddress;
        request->errorText_ = "bad address \"" + url + "\": only http:// and https:// addresses are fetched";
        finished_.push_back(std::move(request));
        return finished_.back();
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->options = options;
    // Copied before its address is given to libcurl below.
    if (body) transfer->body = *body;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx answer therefore comes back as it is, and Finish reports it as an HttpStatus error.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes the certificate's name match the host, on top of the chain check above.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.maxTime));
    // The smaller of the two, so connecting is not given longer than the whole request.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(options.connectTime, options.maxTime)));
    // Stops early when the server announces a size over the cap. An answer that announces none is
    // caught by Write while it arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "fl-net/1");
    if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    for (const std::string& entry : options.resolve) transfer->resolve = curl_slist_append(transfer->resolve, entry.c_str());
    if (transfer->resolve) curl_easy_setopt(easy, CURLOPT_RESOLVE, transfer->resolve);
    if (body) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so transfer->body must not change while the handle is
        // open. The length is given explicitly, so the body is not measured as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    }
    // On failure the handle is closed here, and the request joins finished_ so that its done call
    // comes from the next Pump, as for a bad address.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->error_ = NetError::Failed;
        request->errorText_ = "cannot start the request to " + url;
        finished_.push_back(std::move(request));
        return finished_.back();
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

// Turns libcurl's result into the request's status, error and text. It must run while the easy
// handle and the Transfer are alive, since it reads the response code and the error buffer.
void HttpClient::Finish(Transfer& transfer, int curlCode) {
    WebRequest& request = *transfer.request;
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    // The buffer starts out empty, so a first character means libcurl wrote a specific message;
    // otherwise its general text for the code is used.
    const std::string detail = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    NetError error = NetError::None;
    std::string text;
    switch (code) {
        case CURLE_OK:
            // A completed transfer can still be a failure: 204 passes, while 301 and 404 do not.
            if (status < 200 || status > 299) {
                error = NetError::HttpStatus;
                text = "HTTP status " + std::to_string(status) + " from " + request.url_;
            }
            break;
        case CURLE_URL_MALFORMAT:
            error = NetError::BadAddress;
            text = "bad address " + request.url_ + ": " + detail;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            error = NetError::NoRoute;
            text = "no route to " + request.url_ + ": " + detail;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            error = NetError::Timeout;
            text = "timed out after " + Seconds(transfer.options.maxTime) + ": " + request.url_;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            // No text here, because both ways of exceeding the cap get the same message after the
            // switch.
            error = NetError::TooLarge;
            break;
        case CURLE_WRITE_ERROR:
            error = transfer.tooLarge ? NetError::TooLarge : NetError::Failed;
            break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            error = NetError::Truncated;
            text = "the answer from " + request.url_ + " was cut off: " + detail;
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
        case CURLE_UNSUPPORTED_PROTOCOL:  // what libcurl says of an answer with no HTTP status line
        case CURLE_BAD_CONTENT_ENCODING:
            error = NetError::BadAnswer;
            text = "not an HTTP answer from " + request.url_ + ": " + detail;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            error = NetError::Tls;
            text = "no verified secure channel to " + request.url_ + ": " + detail;
            break;
        default:
            error = NetError::Failed;
            text = request.url_ + ": " + detail;
            break;
    }
    if (error == NetError::TooLarge)
        text = "the answer from " + request.url_ + " is larger than " + std::to_string(transfer.options.maxBytes) +
               " bytes";
    if (error != NetError::None) request.text_.clear();  // an answer is read only from a request that is ok()
    request.error_ = error;
    request.errorText_ = std::move(text);
}

// Call this regularly: requests only advance, and done calls only run, in here. It first moves the
// transfers on and collects those that ended, then answers them.
void HttpClient::Pump() {
    if (!transfers_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Copied now, because the message is no longer valid once its handle is removed from
            // the multi handle.
            const int code = message->data.result;
            const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                         [easy](const auto& transfer) { return transfer->easy == easy; });
            if (it == transfers_.end()) continue;
            Finish(**it, code);
            // The handle is detached and closed before the erase below frees the buffers and lists
            // it points to. The request moves to finished_ first, so it outlives its Transfer.
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            finished_.push_back(std::move((*it)->request));
            transfers_.erase(it);
        }
    }
    if (finished_.empty()) return;
    // Done calls may start new requests: they land in transfers_ or, failing at once, at the end of
    // finished_, and are answered at the next pump.
    std::vector<std::shared_ptr<WebRequest>> done;
    // Swapping leaves finished_ empty, so a done call that starts a request cannot disturb the
    // loop below.
    done.swap(finished_);
    for (auto& request : done) {
        // Set before the call, so the done call already sees its request as done. The call is
        // moved out of the request, and what it captured is released once it has run.
        request->done_ = true;
        if (auto call = std::move(request->onDone_)) call(*request);
    }
}

// Counts running transfers only. A request waiting in finished_ for its done call is not included.
std::size_t HttpClient::inFlight() const { return transfers_.size(); }

}  // namespace fl
