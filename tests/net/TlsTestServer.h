// An https server on 127.0.0.1 with a self-signed certificate made at start (OpenSSL), for the
// client's test that a peer it cannot verify is refused. A client that did not verify would get
// "HTTP/1.1 200" and the text "unverified".
#pragma once

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <thread>

#include "tests/support/SelfSignedCert.h"

namespace fl::test {

class TlsTestServer {
  public:
    TlsTestServer() : cert_("127.0.0.1", 1), context_(boost::asio::ssl::context::tls_server), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        cert_.UseIn(context_.native_handle());
        thread_ = std::thread([this] { Serve(); });
    }
    ~TlsTestServer() {
        stop_ = true;
        boost::system::error_code ignored;
        boost::asio::ip::tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);  // the accept below returns
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
    }

  private:
    void Serve() {
        while (!stop_) {
            boost::asio::ip::tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stop_) continue;
            boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(std::move(socket), context_);
            stream.handshake(boost::asio::ssl::stream_base::server, ec);
            if (ec) continue;  // the client refused the certificate
            boost::asio::streambuf request;
            boost::asio::read_until(stream, request, "\r\n\r\n", ec);
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nunverified";
            boost::asio::write(stream, boost::asio::buffer(answer), ec);
            stream.shutdown(ec);
        }
    }

    SelfSignedCert cert_;
    boost::asio::io_context io_;
    boost::asio::ssl::context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace fl::test
