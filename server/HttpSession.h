// One client connection: reads requests with Beast's parser under size and time limits, answers
// them from the service, and hands score posts to the writer, answering once they are committed.
#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <string>

#include "server/AnswerBytes.h"
#include "server/HttpWorker.h"
#include "server/PostWriter.h"

namespace fl::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    // The session takes over the connection's place in the count and, unless `viaProxy` (the peer
    // is a trusted balancer, never capped by address), its address's connection slot.
    HttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared, AddressKey peer,
                bool viaProxy);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void Start();
    // Closes the connection unless a request is being received or answered.
    void CloseIfIdle();
    // Closes the connection unless a request is being answered.
    void CloseIfUnanswered();
    // Closes a waiting connection to make room, giving up its place in the count at once.
    void Shed();
    // The worker's sweep: closes the connection if its deadline has passed.
    void CloseIfLate(std::chrono::steady_clock::time_point now);

  private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    void ExpireAfter(std::chrono::steady_clock::duration limit);
    void ReadRequest();
    void OnRead(boost::beast::error_code error);
    void Handle();
    void SubmitPost(ScorePost post);
    void UpgradeToRace();
    void Respond(int status, std::string_view body, std::string_view contentType = kPlainText);
    void OnWrite(boost::beast::error_code error);
    void Linger();
    void StartWaiting();
    void StopWaiting();
    void ReleasePlace();
    void ReleaseRequestSlot();
    void Refuse(int status, std::string_view reason, bool close);
    AddressKey ClientAddress(const Request& request) const;
    std::string PeerText() const;

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::string answer_;  // the answer being written, its buffer kept for the next one
    HttpWorker& worker_;
    HttpShared& shared_;
    AddressKey peer_;
    bool viaProxy_;
    bool holdsPlace_ = true;                 // counted in the open connections (and the address's slots)
    std::optional<AddressKey> requestSlot_;  // a balancer's player's request slot, held until answered
    std::optional<std::list<HttpSession*>::iterator> waitingAt_;  // in the worker's waiting list
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool busy_ = false;  // a request has been received and is not answered yet
    // When the request being read, or the answer being written, must be done by; the worker's sweep
    // closes the connection after it (one timer per thread, rather than one per read and write).
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    bool late_ = false;  // closed by the sweep
};

}  // namespace fl::server
