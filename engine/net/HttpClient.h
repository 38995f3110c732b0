// An HTTP client on libcurl's multi interface (in the browser build, on the browser's fetch). Pump()
// moves every request on without waiting and finishes the ones that are done, calling their done
// call on the caller's thread; the frame calls it
// once. Requests run until they are answered, fail or reach their own time limit: they are cancelled
// only when the client is destroyed (at exit), and then no done call runs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace fl {

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A POST of a URL-encoded form.
    std::shared_ptr<const WebRequest> Post(const std::string& url, const FormFields& form,
                                           WebRequest::DoneCall onDone = {}, RequestOptions options = {});
    // A plain GET.
    std::shared_ptr<const WebRequest> Get(const std::string& url, WebRequest::DoneCall onDone = {},
                                          RequestOptions options = {});

    // Moves the requests on and finishes those that are done. Never blocks.
    void Pump();
    std::size_t inFlight() const;

  private:
    struct Transfer;
    std::shared_ptr<const WebRequest> Start(const std::string& url, const std::string* body,
                                            WebRequest::DoneCall onDone, const RequestOptions& options);
    void Finish(Transfer& transfer, int curlCode);

    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::shared_ptr<WebRequest>> finished_;  // kept between pumps so Pump allocates nothing
};

}  // namespace fl
