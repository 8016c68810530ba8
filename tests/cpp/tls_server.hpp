#pragma once

// A TLS server on 127.0.0.1 whose certificate is self-signed, made afresh for the test run: no
// client that verifies the chain can trust it.

#include "loopback_server.hpp"
#include "release_with.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/time.h>
#include <memory>

namespace glyphlens::testing {

using SslContext = std::unique_ptr<SSL_CTX, ReleaseWith<SSL_CTX_free>>;
using Ssl = std::unique_ptr<SSL, ReleaseWith<SSL_free>>;
using PrivateKey = std::unique_ptr<EVP_PKEY, ReleaseWith<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, ReleaseWith<X509_free>>;

// A context holding a new P-256 key and a certificate for CN=127.0.0.1 signed by that key.
inline SslContext selfSignedContext() {
    PrivateKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Certificate certificate(X509_new());
    if (!key || !certificate) throw std::runtime_error("cannot make a key and certificate");
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 60 * 60);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
    SslContext context(SSL_CTX_new(TLS_server_method()));
    if (!context || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
        throw std::runtime_error("cannot set up the TLS context");
    }
    return context;
}

// Completes the server side of the handshake if the client lets it, then answers any request
// with `answer`.
class SelfSignedTlsServer {
public:
    explicit SelfSignedTlsServer(std::string answer)
        : context_(selfSignedContext()),
          answer_(std::move(answer)),
          listener_([this](int fd, std::stop_token) { serve(fd); }) {}

    [[nodiscard]] std::string origin() const { return listener_.origin("https"); }
    [[nodiscard]] std::size_t connectionCount() const { return listener_.connectionCount(); }

private:
    void serve(int fd) {
        // A client that never finishes its side must not hold the test.
        const timeval limit{.tv_sec = 5, .tv_usec = 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        const Ssl ssl(SSL_new(context_.get()));
        if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || SSL_accept(ssl.get()) != 1) {
            ERR_clear_error();
            return;
        }
        char buffer[4096];
        if (SSL_read(ssl.get(), buffer, sizeof buffer) > 0)
            SSL_write(ssl.get(), answer_.data(), static_cast<int>(answer_.size()));
        SSL_shutdown(ssl.get());
        ERR_clear_error();
    }

    SslContext context_;
    std::string answer_;
    LoopbackListener listener_;
};

}  // namespace glyphlens::testing
