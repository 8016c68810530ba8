// Plays the peer of one HTTP exchange with arbitrary bytes: the status line, header lines, chunk
// sizes and body as they come off the socket, through curl and the shell's own head rules. No
// input may crash or hang the exchange, and whatever it answers must keep the rules: a
// three-digit status, at most 100 lower-case token names with valid (UTF-8, unless a redirect)
// values, a body within the limit, or a failure in one of the client error forms.
#include "http/http_exchange.hpp"
#include "http/http_method.hpp"
#include "http/http_transport.hpp"
#include "text/utf8.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

using namespace glyphlens::http;

[[noreturn]] void fail(const char* why, std::string_view detail) {
    std::fprintf(stderr, "http head fuzz: %s: %.*s\n", why, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void checkResponse(const ExchangeResponse& response) {
    if (response.status < 100 || response.status > 999) fail("status out of range", std::to_string(response.status));
    if (response.headers.size() > 100) fail("more than 100 headers", "");
    const bool redirect = response.status == 301 || response.status == 302 || response.status == 303 ||
                          response.status == 307 || response.status == 308;
    for (const auto& [name, value] : response.headers) {
        if (!isToken(name)) fail("a name that is no token", name);
        for (const char c : name) {
            if (c >= 'A' && c <= 'Z') fail("a name not in lower case", name);
        }
        if (!isHeaderValue(value)) fail("a value no header may hold", value);
        if (!redirect && glyphlens::firstUtf8Fault(value)) fail("a value that is not UTF-8", value);
    }
    if (redirect && !response.body.empty()) fail("a redirect's body was read", response.body);
    if (response.body.size() > maxResponseBody) fail("a body past the limit", "");
}

void checkFailure(const ExchangeFailure& failure) {
    if (failure.kind == ExchangeFailure::Kind::headerValue) {
        if (!failure.text.starts_with("invalid utf-8 sequence of ") &&
            !failure.text.starts_with("incomplete utf-8 byte sequence from index ")) {
            fail("a header value failure in no known form", failure.text);
        }
        return;
    }
    constexpr std::array<std::string_view, 6> forms = {
        "InvalidResponse: ",       "Io Error: ", "Http Error: ", "Tls Error: ", "Proxy CONNECT error: ",
        "CONNECT is not supported"};
    for (const auto form : forms) {
        if (failure.text.starts_with(form)) return;
    }
    fail("a client error in no known form", failure.text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!initHttpTransport()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    const int peer = ends[1];
    // The peer's bytes, then its end of sending; a writer of its own, since they may not all fit
    // into the socket before curl reads.
    std::thread writer([peer, bytes = std::string_view(reinterpret_cast<const char*>(data), size)]() mutable {
        while (!bytes.empty()) {
            const ssize_t written = ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written <= 0) break;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        ::shutdown(peer, SHUT_WR);
    });

    const ExchangeRequest request{.method = "GET",
                                  .url = "http://127.0.0.1/icons.css",
                                  .scheme = "http",
                                  .host = "127.0.0.1",
                                  .headers = {},
                                  .body = std::nullopt,
                                  .deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5)};
    const auto outcome = exchangeOverSocket(request, {}, ends[0]);
    writer.join();
    ::close(peer);
    if (outcome) {
        checkResponse(*outcome);
    } else {
        checkFailure(outcome.error());
    }
    return 0;
}
