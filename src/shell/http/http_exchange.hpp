#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace glyphlens::http {

// One request hop, made ready by the caller.
struct ExchangeRequest {
    std::string method;  // upper-cased and checked as an HTTP token
    std::string url;     // normalised absolute http or https URL text, query pairs appended
    std::string scheme;  // "http" or "https"
    std::string host;    // the URL's host as serialised (IPv6 in brackets), for matching no_proxy
    // The request's own headers in order; a later one replaces an earlier one of the same name.
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;  // absent: no body and no length header
    // When the whole request, redirects included, must be done; until then it also stands in for
    // the read time-out. The clock's last time (deadlineAfter's for a time-out too long for it)
    // never comes.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // When the request's first hop began; its redirects keep it, so that the longest time a request
    // without a deadline may take counts once for all of its hops.
    std::chrono::steady_clock::time_point sent = std::chrono::steady_clock::now();
};

struct ExchangeResponse {
    int status;
    // Names in lower case, values as received (valid UTF-8 except on a redirect), in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // Decoded from chunked transfer and from gzip or deflate. A redirect's (301, 302, 303, 307,
    // 308) is never read: the caller follows it or fails, and its head is all that counts.
    std::string body;
};

struct ExchangeFailure {
    enum class Kind {
        client,       // `text` is the client error, such as "Io Error: Connection refused"
        headerValue,  // `text` says where a response header value stops being UTF-8
    };
    Kind kind;
    std::string text;

    friend bool operator==(const ExchangeFailure&, const ExchangeFailure&) = default;
};

// The clocks every request runs under; only tests shorten them.
struct ExchangeLimits {
    std::chrono::nanoseconds connectTimeout = std::chrono::seconds(30);
    // Once the request is on its way, every stretch of this length must bring at least one byte a
    // second on average, so that a peer trickling a byte now and then counts as silent. A request
    // with a deadline runs under that instead.
    std::chrono::nanoseconds readTimeout = std::chrono::seconds(30);
    // A request without a deadline still ends this long after it was sent, failing as a deadline
    // that passed does: a peer that keeps up the pace above forever must not hold a worker forever.
    // A deadline of the request's own is kept, even a later one, unless it never comes.
    std::chrono::nanoseconds longestRequest = std::chrono::minutes(5);
};

// Bodies longer than this are refused: an icon resource is a few megabytes, and a peer that streams
// without end must not exhaust the shell's memory.
inline constexpr std::size_t maxResponseBody = 64 * 1024 * 1024;

// Sends the request on a new connection and reads the whole response, following no redirect. The
// stop token ends the exchange at once with an Io Error. Sets the transport up on its first call.
[[nodiscard]] std::expected<ExchangeResponse, ExchangeFailure> exchange(const ExchangeRequest& request,
                                                                        std::stop_token stop,
                                                                        const ExchangeLimits& limits = {});

// The same exchange over a socket already connected to the peer, which it takes over and closes;
// no proxy is used. It lets a fuzzer play the peer without a listening port.
[[nodiscard]] std::expected<ExchangeResponse, ExchangeFailure> exchangeOverSocket(const ExchangeRequest& request,
                                                                                  std::stop_token stop,
                                                                                  int connectedSocket,
                                                                                  const ExchangeLimits& limits = {});

}  // namespace glyphlens::http
