// A self-signed certificate made at start (an EC P-256 key, valid from a minute ago for an hour)
// for the test servers that speak https on 127.0.0.1: its subject names `commonName`, and a DNS
// name when one is given, so a client checking the host accepts it once it trusts this certificate.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fl::test {

class SelfSignedCert {
  public:
    SelfSignedCert(const char* commonName, long serial, const char* dnsName = nullptr) {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), serial);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                                   -1, -1, 0);
        X509_set_issuer_name(cert_, name);
        if (dnsName) {
            const std::string san = std::string("DNS:") + dnsName;
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, san.c_str());
            X509_add_ext(cert_, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert_, key_, EVP_sha256());
    }
    ~SelfSignedCert() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    SelfSignedCert(const SelfSignedCert&) = delete;
    SelfSignedCert& operator=(const SelfSignedCert&) = delete;

    // The server side of a TLS context presents this certificate and its key.
    void UseIn(SSL_CTX* context) const {
        SSL_CTX_use_certificate(context, cert_);
        SSL_CTX_use_PrivateKey(context, key_);
    }
    // The certificate as PEM, for a client to trust.
    void WritePem(const std::filesystem::path& file) const {
        if (FILE* f = std::fopen(file.c_str(), "w")) {
            PEM_write_X509(f, cert_);
            std::fclose(f);
        }
    }

  private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

}  // namespace fl::test
