// One client connection: reads requests with Beast's parser under size and time limits, answers
// them from the service, and hands score posts to the writer, answering once they are committed.
#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <string>

#include "server/HttpWorker.h"
#include "server/PostWriter.h"

namespace fl::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpWorker& worker, HttpShared& shared, AddressKey peer);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void Start();
    // Closes the connection unless a request is being received or answered.
    void CloseIfIdle();
    // Closes the connection unless a request is being answered.
    void CloseIfUnanswered();

  private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    void ReadRequest();
    void OnRead(boost::beast::error_code error);
    void Handle();
    void SubmitPost(ScorePost post);
    void Respond(int status, std::string body);
    void OnWrite(boost::beast::error_code error);
    void Linger();
    void Refuse(int status, std::string_view reason, bool close);
    AddressKey ClientAddress(const Request& request) const;
    std::string PeerText() const;

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    HttpWorker& worker_;
    HttpShared& shared_;
    AddressKey peer_;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool busy_ = false;  // a request has been received and is not answered yet
};

}  // namespace fl::server
