// An https server on 127.0.0.1 with a self-signed certificate made at start (OpenSSL), for the
// client's test that a peer it cannot verify is refused. A client that did not verify would get
// "HTTP/1.1 200" and the text "unverified".
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <thread>

namespace fl::test {

class TlsTestServer {
  public:
    TlsTestServer() : context_(boost::asio::ssl::context::tls_server), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        SSL_CTX_use_certificate(context_.native_handle(), cert_);
        SSL_CTX_use_PrivateKey(context_.native_handle(), key_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TlsTestServer() {
        stop_ = true;
        boost::system::error_code ignored;
        boost::asio::ip::tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);  // the accept below returns
        thread_.join();
        X509_free(cert_);
        EVP_PKEY_free(key_);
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

    boost::asio::io_context io_;
    boost::asio::ssl::context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace fl::test
