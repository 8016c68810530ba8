#include "http/http_exchange.hpp"

#include "http/content_decoding.hpp"
#include "http/curl_failure.hpp"
#include "http/curl_handle.hpp"
#include "http/deadline.hpp"
#include "http/http_transport.hpp"
#include "http/proxy_environment.hpp"
#include "http/read_progress.hpp"
#include "http/reason_phrase.hpp"
#include "http/response_head.hpp"
#include "text/ascii_case.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace glyphlens::http {
namespace {

using namespace std::chrono_literals;
// The longest the driving loop sleeps without looking at the read time-out; a stop wakes it at once.
constexpr auto longestWait = 1000ms;

// The text of a failure that happened before a hop could start because the request's deadline, or
// the longest time a request without one may take, had passed; curl words the one that passes
// during a hop itself.
constexpr std::string_view deadlinePassedText = "Io Error: Operation timed out: the request's deadline passed";

// The request headers that the shell sets itself, whatever the request gave: the connection is
// never kept, the body's framing is the shell's, and only encodings it decodes are offered.
constexpr std::array<std::string_view, 5> shellOwnedHeaders = {"connection", "accept-encoding", "content-length",
                                                               "transfer-encoding", "expect"};

using Unexpected = std::unexpected<ExchangeFailure>;

ExchangeFailure asClientError(std::string text) {
    return ExchangeFailure{.kind = ExchangeFailure::Kind::client, .text = std::move(text)};
}

Unexpected clientFailure(std::string text) {
    return Unexpected(asClientError(std::move(text)));
}

// The statuses whose response the caller follows, or fails on, without reading its body.
bool isFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What curl's callbacks share with the loop that drives the transfer. Callbacks never throw: they
// record why they stopped the transfer here, and the loop turns that into the failure.
struct Transfer {
    CURL* easy = nullptr;
    ResponseHead head;
    ContentDecoding decoding;  // from the final head on
    std::string body;
    std::optional<ExchangeFailure> failure;
    bool outOfMemory = false;
    bool endedAtHead = false;
    int connectedSocket = -1;  // the peer's socket, when it is connected already

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (connectedSocket >= 0) ::close(connectedSocket);
    }
};

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    try {
        switch (transfer.head.addLine({data, length})) {
            case ResponseHead::Step::reading:
                return length;
            case ResponseHead::Step::failed:
                transfer.failure = asClientError(transfer.head.failure());
                return 0;
            case ResponseHead::Step::complete:
                if (isFollowedRedirect(transfer.head.status())) {
                    transfer.endedAtHead = true;
                    return 0;
                }
                // A value that is not UTF-8 fails the request before any of the body is read.
                if (auto fault = transfer.head.headerValueFault()) {
                    transfer.failure =
                        ExchangeFailure{.kind = ExchangeFailure::Kind::headerValue, .text = std::move(*fault)};
                    return 0;
                }
                transfer.decoding = ContentDecoding::of(transfer.head.headers());
                return length;
        }
    } catch (...) {
        transfer.outOfMemory = true;
    }
    return 0;
}

// Appends decoded bytes to the body, unless they would take it past its limit.
bool keepBodyBytes(Transfer& transfer, std::string_view bytes) {
    if (bytes.size() > maxResponseBody - transfer.body.size()) {
        transfer.failure = asClientError("Io Error: the response body is larger than the limit of " +
                                         std::to_string(maxResponseBody / (1024 * 1024)) + " MiB");
        return false;
    }
    transfer.body.append(bytes);
    return true;
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    try {
        if (transfer.decoding.none()) {
            if (transfer.body.empty()) {
                curl_off_t declared = -1;
                if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK &&
                    declared > 0) {
                    transfer.body.reserve(std::min(static_cast<std::size_t>(declared), maxResponseBody));
                }
            }
            return keepBodyBytes(transfer, {data, length}) ? length : 0;
        }
        if (transfer.decoding.add({data, length},
                                  [&transfer](std::string_view bytes) { return keepBodyBytes(transfer, bytes); })) {
            return length;
        }
        if (!transfer.failure && !transfer.decoding.failure().empty()) {
            transfer.failure = asClientError(transfer.decoding.failure());
        }
        return 0;
    } catch (...) {
        transfer.outOfMemory = true;
    }
    return 0;
}

// When the peer is connected already, curl gets that socket instead of making one.
curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    const int socket = transfer.connectedSocket >= 0
                           ? std::exchange(transfer.connectedSocket, -1)
                           : ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    return socket < 0 ? CURL_SOCKET_BAD : socket;
}

int alreadyConnected(void*, curl_socket_t, curlsocktype) noexcept {
    return CURL_SOCKOPT_ALREADY_CONNECTED;
}

class HeaderLines {
public:
    bool append(const std::string& line) {
        curl_slist* const head = curl_slist_append(list_.get(), line.c_str());
        if (!head) return false;
        static_cast<void>(list_.release());
        list_.reset(head);
        return true;
    }
    [[nodiscard]] curl_slist* get() const { return list_.get(); }

private:
    CurlHeaderList list_;
};

// The header lines curl sends besides its own Host, Accept and User-Agent (which a request's own
// header of that name replaces).
std::optional<HeaderLines> requestHeaderLines(const ExchangeRequest& request) {
    std::vector<const std::pair<std::string, std::string>*> kept;
    for (const auto& header : request.headers) {
        std::erase_if(kept, [&](const auto* earlier) { return equalIgnoringAsciiCase(earlier->first, header.first); });
        kept.push_back(&header);
    }
    HeaderLines lines;
    bool hasContentType = false;
    for (const auto* header : kept) {
        const auto& [name, value] = *header;
        if (std::ranges::any_of(shellOwnedHeaders,
                                [&](std::string_view owned) { return equalIgnoringAsciiCase(owned, name); })) {
            continue;
        }
        hasContentType = hasContentType || equalIgnoringAsciiCase(name, "content-type");
        // "Name:" would tell curl to leave the header out; "Name;" sends it with an empty value.
        if (!lines.append(value.empty() ? name + ";" : name + ": " + value)) return std::nullopt;
    }
    if (!lines.append("Connection: close") || !lines.append("Accept-Encoding: gzip, deflate") ||
        !lines.append("Expect:")) {
        return std::nullopt;
    }
    // curl would label a body as a form; a body's type is the caller's to give.
    if (request.body && !hasContentType && !lines.append("Content-Type:")) return std::nullopt;
    return lines;
}

long wholeMilliseconds(std::chrono::nanoseconds duration) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<long>(std::clamp<std::chrono::milliseconds::rep>(milliseconds, 1, LONG_MAX));
}

std::string readTimeoutText(const ReadProgress& progress, std::chrono::nanoseconds readTimeout) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(readTimeout).count();
    return "Io Error: read timed out: fewer than " + std::to_string(progress.leastBytes()) + " bytes in " +
           (milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                     : std::to_string(milliseconds) + " ms");
}

// The bytes that have gone by on the transfer as curl counts them: whole header lines, body bytes as
// they arrive, and sent body bytes, so that a slow upload keeps its request alive. Bytes of a line
// not yet ended and of TLS records count only once they yield something, so that a peer cannot
// trickle them to look busy.
std::uint64_t movedBytes(CURL* easy) {
    long headerBytes = 0;
    curl_off_t bodyBytes = 0;
    curl_off_t sentBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerBytes);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bodyBytes);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sentBytes);
    return static_cast<std::uint64_t>(std::max<curl_off_t>(0, headerBytes + bodyBytes + sentBytes));
}

bool requestUnderWay(CURL* easy) {
    curl_off_t pretransfer = 0;
    return curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK && pretransfer > 0;
}

// Removes the easy handle from its multi handle before either is cleaned up.
class Attachment {
public:
    Attachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {}
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    ~Attachment() { curl_multi_remove_handle(multi_, easy_); }

private:
    CURLM* multi_;
    CURL* easy_;
};

// The options of one hop. The lists, the body and `transfer` must outlive the transfer.
CURLcode configure(CURL* e, const ExchangeRequest& request, const ExchangeLimits& limits,
                   std::chrono::nanoseconds timeLeft, Transfer& transfer, const HeaderLines& headerLines,
                   const HeaderLines& proxyHeaderLines, const std::optional<std::string>& proxy, char* errorText) {
    CURLcode failure = CURLE_OK;
    const auto check = [&](CURLcode code) {
        if (failure == CURLE_OK) failure = code;
    };
    check(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText));
    check(curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()));
    check(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    check(curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    // A hop that is given up (the shell stops, a deadline passes) leaves a name lookup that hangs
    // behind instead of waiting for it: closing the window must not wait for a silent name server.
    check(curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L));
    // Redirects are the caller's to follow, each on a connection of its own.
    check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    check(curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L));
    check(curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L));
    check(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, wholeMilliseconds(limits.connectTimeout)));
    check(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, wholeMilliseconds(timeLeft)));
    // The body comes as sent, for the shell's own decoding.
    check(curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L));
    check(curl_easy_setopt(e, CURLOPT_USERAGENT, defaultUserAgent().c_str()));
    check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerLines.get()));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    // The proxy is the shell's choice alone: "" goes direct, and curl's own no_proxy reading is off.
    check(curl_easy_setopt(e, CURLOPT_PROXY, proxy ? proxy->c_str() : ""));
    check(curl_easy_setopt(e, CURLOPT_NOPROXY, ""));
    check(curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, proxy && request.scheme == "https" ? 1L : 0L));
    check(curl_easy_setopt(e, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE)));
    check(curl_easy_setopt(e, CURLOPT_PROXYHEADER, proxyHeaderLines.get()));
    check(curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    check(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeaderLine));
    check(curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer));
    check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyBytes));
    check(curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer));
    check(curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, openSocket));
    check(curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &transfer));
    if (transfer.connectedSocket >= 0) check(curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, alreadyConnected));
    if (request.method == "HEAD") {
        check(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else if (request.body) {
        check(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())));
        check(curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body->data()));
        if (request.method != "POST") check(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
    } else if (request.method != "GET") {
        check(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
    }
    return failure;
}

// Runs the transfer to its end and gives curl's result for it. Without a deadline, it fails once a
// whole `readTimeout` after the request went on its way has moved too little (ReadProgress); a
// deadline is never later than a read time-out of the same length, so with one curl's own clock is
// enough.
std::expected<CURLcode, ExchangeFailure> drive(CURLM* multi, CURL* e, const std::stop_token& stop,
                                               std::optional<std::chrono::nanoseconds> readTimeout) {
    std::optional<ReadProgress> progress;
    if (readTimeout) progress.emplace(*readTimeout);
    const auto wait = readTimeout ? std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*readTimeout / 8), 1ms,
                                               std::chrono::milliseconds(longestWait))
                                  : std::chrono::milliseconds(longestWait);
    for (;;) {
        int running = 0;
        if (const CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK) {
            return clientFailure(std::string("Io Error: ") + curl_multi_strerror(code));
        }
        if (running == 0) break;
        if (stop.stop_requested()) return clientFailure("Io Error: the request was cancelled");
        if (progress && requestUnderWay(e) && progress->stalled(movedBytes(e), Clock::now())) {
            return clientFailure(readTimeoutText(*progress, *readTimeout));
        }
        if (const CURLMcode code = curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
            code != CURLM_OK) {
            return clientFailure(std::string("Io Error: ") + curl_multi_strerror(code));
        }
    }
    CURLcode result = CURLE_OK;
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    return result;
}

// Whether the response has begun to arrive and its head is not yet whole.
bool readingHead(CURL* easy, const ResponseHead& head) {
    curl_off_t firstByte = 0;
    return !head.complete() && curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &firstByte) == CURLE_OK &&
           firstByte > 0;
}

// The failure of a transfer that curl ended with an error no callback of ours asked for.
ExchangeFailure transportFailure(CURL* e, CURLcode result, const char* errorText, std::chrono::nanoseconds timeLeft,
                                 bool tunnelled, const ResponseHead& head, const ExchangeLimits& limits) {
    long connectStatus = 0;
    curl_easy_getinfo(e, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (tunnelled && connectStatus != 0 && (connectStatus < 200 || connectStatus > 299)) {
        return asClientError("Proxy CONNECT error: " + std::to_string(connectStatus) + " " +
                             std::string(reasonPhrase(static_cast<int>(connectStatus))));
    }
    long systemError = 0;
    curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &systemError);
    // Whether the connect time-out, not a shorter deadline, was the clock that ran out.
    const bool connecting = !requestUnderWay(e) && timeLeft > limits.connectTimeout;
    return asClientError(clientError({.code = result,
                                      .errorText = errorText,
                                      .systemError = systemError,
                                      .connecting = connecting,
                                      .readingHead = readingHead(e, head)}));
}

std::expected<ExchangeResponse, ExchangeFailure> run(const ExchangeRequest& request, std::stop_token stop,
                                                     std::optional<int> connectedSocket, const ExchangeLimits& limits) {
    if (auto transport = initHttpTransport(); !transport) return clientFailure("Io Error: " + transport.error().message);
    Transfer transfer;
    if (connectedSocket) transfer.connectedSocket = *connectedSocket;
    if (request.method == "CONNECT") return clientFailure("CONNECT is not supported");
    // What is left of the whole request's time for this hop, up to its deadline or, when it gave
    // none or one past the clock's end, which never comes, up to the longest a request may take,
    // which then fails in the same words.
    const bool ownDeadline = request.deadline && *request.deadline != Clock::time_point::max();
    const auto end = ownDeadline ? *request.deadline : deadlineAfter(request.sent, limits.longestRequest);
    const std::chrono::nanoseconds timeLeft = timeUntil(end, Clock::now());
    if (timeLeft <= std::chrono::nanoseconds::zero()) return clientFailure(std::string(deadlinePassedText));

    const auto headerLines = requestHeaderLines(request);
    const std::optional<std::string> proxy = connectedSocket ? std::nullopt : proxyFor(request.scheme, request.host);
    // curl would ask a proxy to keep the connection open.
    HeaderLines proxyHeaderLines;
    const CurlEasy easy(curl_easy_init());
    const CurlMulti multi(curl_multi_init());
    if (!headerLines || !proxyHeaderLines.append("Proxy-Connection:") || !easy || !multi) {
        return clientFailure("Io Error: out of memory");
    }
    transfer.easy = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};
    if (const CURLcode code = configure(easy.get(), request, limits, timeLeft, transfer, *headerLines, proxyHeaderLines,
                                        proxy, errorText);
        code != CURLE_OK) {
        return clientFailure(clientError(
            {.code = code, .errorText = errorText, .systemError = 0, .connecting = false, .readingHead = false}));
    }
    if (const CURLMcode code = curl_multi_add_handle(multi.get(), easy.get()); code != CURLM_OK) {
        return clientFailure(std::string("Io Error: ") + curl_multi_strerror(code));
    }
    const Attachment attachment(multi.get(), easy.get());
    const std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });

    const auto readTimeout = request.deadline ? std::nullopt : std::optional(limits.readTimeout);
    const auto result = drive(multi.get(), easy.get(), stop, readTimeout);
    if (!result) return Unexpected(result.error());
    if (transfer.outOfMemory) return clientFailure("Io Error: out of memory");
    if (transfer.failure) return Unexpected(std::move(*transfer.failure));
    if (*result != CURLE_OK && !transfer.endedAtHead) {
        return Unexpected(
            transportFailure(easy.get(), *result, errorText, timeLeft, proxy && request.scheme == "https",
                             transfer.head, limits));
    }
    if (!transfer.head.complete()) return clientFailure("InvalidResponse: invalid status line");
    if (auto brokeOff = transfer.decoding.finish(); !brokeOff.empty() && !transfer.endedAtHead) {
        return clientFailure(std::move(brokeOff));
    }
    return ExchangeResponse{
        .status = transfer.head.status(), .headers = transfer.head.takeHeaders(), .body = std::move(transfer.body)};
}

}  // namespace

std::expected<ExchangeResponse, ExchangeFailure> exchange(const ExchangeRequest& request, std::stop_token stop,
                                                          const ExchangeLimits& limits) {
    return run(request, std::move(stop), std::nullopt, limits);
}

std::expected<ExchangeResponse, ExchangeFailure> exchangeOverSocket(const ExchangeRequest& request,
                                                                    std::stop_token stop, int connectedSocket,
                                                                    const ExchangeLimits& limits) {
    return run(request, std::move(stop), connectedSocket, limits);
}

}  // namespace glyphlens::http
