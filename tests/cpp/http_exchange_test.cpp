// GCC 12 at -O3 takes the strings in this file's large tables of cases for uninitialised reads, a
// false positive that newer compilers no longer report.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "environment_guard.hpp"
#include "http/deadline.hpp"
#include "http/http_exchange.hpp"
#include "http/http_transport.hpp"
#include "loopback_server.hpp"
#include "text/ascii_case.hpp"
#include "tls_server.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <future>
#include <variant>

namespace glyphlens::http {
namespace {

using namespace std::chrono_literals;
using glyphlens::testing::Answer;
using glyphlens::testing::EnvironmentGuard;
using glyphlens::testing::LoopbackServer;
using glyphlens::testing::rawResponse;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Both spellings of each proxy variable are listed.
constexpr std::string_view proxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                               "HTTPS_PROXY", "no_proxy",   "NO_PROXY"};

// zlib's deflate with the given window bits: 31 makes gzip, 15 the zlib format of "deflate".
std::string compressed(std::string_view data, int windowBits) {
    z_stream stream{};
    // An empty result means deflateInit2 failed.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The output buffer is deflateBound's worst case plus 32 bytes, so the single Z_FINISH call
    // below can write the whole stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // zlib's negative window bits, as in the −15 case, give a bare deflate stream with no header.
    deflate(&stream, Z_FINISH);
    // The string is cut to the bytes deflate actually wrote.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The chunk bytes are added unchanged, so each caller writes its own sizes, line ends and final
// zero chunk.
std::string chunked(std::string_view status, std::string_view headerLines, std::string_view chunks) {
    return "HTTP/1.1 " + std::string(status) + "\r\n" + std::string(headerLines) +
           "Transfer-Encoding: chunked\r\n\r\n" + std::string(chunks);
}

// Chunk sizes are written in lowercase hex with no prefix, so 26 becomes "1a".
std::string hex(std::size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", value);
    return text;
}

// `count` lines in all: count−1 X-Line lines plus the Content-Length line. For example, 100 gives
// 99 + 1.
std::string withHeaderLines(std::size_t count) {
    std::string response = "HTTP/1.1 200 OK\r\n";
    for (std::size_t i = 1; i < count; ++i)
        response += "X-Line-" + std::to_string(i) + ": " + std::to_string(i) + "\r\n";
    return response + "Content-Length: 0\r\n\r\n";
}

// Proxy variables from the machine must not send loopback requests elsewhere.
class HttpExchange : public ::testing::Test {
protected:
    // The transport is set up once for the whole suite, before any exchange runs.
    static void SetUpTestSuite() { ASSERT_TRUE(initHttpTransport()); }
    HttpExchange() {
        // Going through the guard means each proxy variable gets its old value back when the test
        // ends.
        for (const auto name : proxyVariables) environment.unset(std::string(name));
    }

    static ExchangeRequest get(const std::string& origin, std::string path = "/icons.css") {
        return {.method = "GET",
                .url = origin + path,
                .scheme = origin.substr(0, origin.find(':')),
                .host = "127.0.0.1",
                .headers = {},
                .body = std::nullopt,
                .deadline = std::nullopt};
    }

    EnvironmentGuard environment;
};

// What one exchange should end in: a response (its headers checked when given) or a failure
// whose text is exact or, where the system words it, begins with `text`.
struct Expected {
    int status = 0;
    // nullopt leaves the headers unchecked, while an empty list requires that there be none.
    std::optional<Headers> headers{};
    std::string body{};
    std::optional<ExchangeFailure> failure{};
    // When set, only the start of the failure text is compared, for texts whose rest comes from
    // the system.
    bool textIsPrefix = false;
};

Expected response(int status, std::optional<Headers> headers, std::string body) {
    return {.status = status, .headers = std::move(headers), .body = std::move(body)};
}
Expected fails(std::string text, bool textIsPrefix = false) {
    return {.failure = ExchangeFailure{ExchangeFailure::Kind::client, std::move(text)}, .textIsPrefix = textIsPrefix};
}
Expected headerValueFails(std::string text) {
    return {.failure = ExchangeFailure{ExchangeFailure::Kind::headerValue, std::move(text)}};
}

void expectOutcome(const std::expected<ExchangeResponse, ExchangeFailure>& got, const Expected& expected) {
    if (expected.failure) {
        // The streamed message is built only when the assertion fails, that is when `got` holds a
        // response, so got-> is reached only then.
        ASSERT_FALSE(got) << "status " << got->status << ", body " << got->body.substr(0, 200);
        EXPECT_EQ(got.error().kind, expected.failure->kind) << got.error().text;
        if (expected.textIsPrefix) {
            EXPECT_TRUE(got.error().text.starts_with(expected.failure->text)) << got.error().text;
        } else {
            EXPECT_EQ(got.error().text, expected.failure->text);
        }
        return;
    }
    // Here too, got.error() is read only when there is no response.
    ASSERT_TRUE(got) << got.error().text;
    EXPECT_EQ(got->status, expected.status);
    if (expected.headers) {
        EXPECT_EQ(got->headers, *expected.headers);
    }
    // Sizes are compared first and the body without printing it in full, since a body can reach 64
    // MiB; only its first 200 bytes are shown.
    EXPECT_EQ(got->body.size(), expected.body.size());
    EXPECT_TRUE(got->body == expected.body) << got->body.substr(0, 200);
}

TEST_F(HttpExchange, ReadsWhatThePeerAnswers) {
    const std::string text = "@font-face { font-family: icons; }\n" + std::string(2000, 'x');
    const std::string gzipped = compressed(text, 31);
    const std::string deflated = compressed(text, 15);
    // A body of exactly maxResponseBody bytes passes, and one byte more fails with the 64 MiB
    // message.
    const std::string big(maxResponseBody, 'b');
    const struct {
        std::string_view name;
        Answer answer;
        Expected expected;
        std::optional<std::chrono::nanoseconds> timeout = std::nullopt;
    } cases[] = {
        {"status and headers in order, two set-cookie lines kept",
         {rawResponse("201 Created", {"Content-Type: text/css", "Set-Cookie: a=1", "Set-Cookie: b=2"}, "made")},
         response(
             201,
             Headers{
                 {"content-type", "text/css"}, {"set-cookie", "a=1"}, {"set-cookie", "b=2"}, {"content-length", "4"}},
             "made")},
        {"spaces around names and values go, a tab stays, a name that is no token is skipped",
         {"HTTP/1.1 200 OK\r\nX-Pad :  v  \r\nX-Tab:\tv\r\nBad Name: x\r\n(x): y\r\nX-Empty:\r\n"
          "Content-Length: 0\r\n\r\n"},
         response(200, Headers{{"x-pad", "v"}, {"x-tab", "\tv"}, {"x-empty", ""}, {"content-length", "0"}}, "")},
        {"a 404 with HTML is an ordinary response",
         {rawResponse("404 Not Found", {"Content-Type: text/html"}, "<h1>gone</h1>")},
         response(404, Headers{{"content-type", "text/html"}, {"content-length", "13"}}, "<h1>gone</h1>")},
        {"no reason phrase", {"HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok"}, response(200, std::nullopt, "ok")},
        {"a lone 0x80 in a value fails even with status 200",
         {rawResponse("200 OK", {"X-Ok: fine", "X-Bin: ab\x80", "X-Later: \xFF"}, "body")},
         headerValueFails("invalid utf-8 sequence of 1 bytes from index 2")},
        {"a value that ends inside a sequence",
         {rawResponse("200 OK", {"X-Cut:  ab\xE4\xB8"}, "")},
         headerValueFails("incomplete utf-8 byte sequence from index 2")},
        {"a redirect ends at its head, unchecked, its body unread",
         {"HTTP/1.1 302 Found\r\nLocation: /next\r\nX-Bin: \x80\r\nContent-Length: 5\r\n\r\nabcde"},
         response(302, Headers{{"location", "/next"}, {"x-bin", "\x80"}, {"content-length", "5"}}, "")},
        {"300 is no redirect to follow: its body is read",
         {rawResponse("300 Multiple Choices", {}, "pick")},
         response(300, std::nullopt, "pick")},
        {"gzip", {rawResponse("200 OK", {"Content-Encoding: gzip"}, gzipped)}, response(200, std::nullopt, text)},
        {"deflate",
         {rawResponse("200 OK", {"Content-Encoding: deflate"}, deflated)},
         response(200, std::nullopt, text)},
        {"deflate as a bare stream",
         {rawResponse("200 OK", {"Content-Encoding: deflate"}, compressed(text, -15))},
         response(200, std::nullopt, text)},
        {"deflate, then gzip, undone in turn",
         {rawResponse("200 OK", {"Content-Encoding: deflate", "Content-Encoding: identity, X-GZIP"},
                      compressed(deflated, 31))},
         response(200, std::nullopt, text)},
        {"a coding the shell does not decode",
         {rawResponse("200 OK", {"Content-Encoding: br"}, "plain")},
         fails("Io Error: unsupported content encoding: br")},
        {"chunked, with an extension and a trailer",
         {chunked("200 OK", "", "5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n")},
         response(200, Headers{{"transfer-encoding", "chunked"}}, "hello world")},
        {"gzip in chunks",
         {chunked("200 OK", "Content-Encoding: gzip\r\n",
                  [&] {
                      // The gzip stream is split into two chunks at its middle. A 31-byte stream,
                      // for example, becomes chunks of 15 ("f") and 16 ("10") bytes.
                      const auto half = gzipped.size() / 2;
                      return hex(half) + "\r\n" + gzipped.substr(0, half) + "\r\n" + hex(gzipped.size() - half) +
                             "\r\n" + gzipped.substr(half) + "\r\n0\r\n\r\n";
                  }())},
         response(200, std::nullopt, text)},
        {"204 has no body", {"HTTP/1.1 204 No Content\r\n\r\n"}, response(204, Headers{}, "")},
        {"an empty body", {rawResponse("200 OK", {}, "")}, response(200, Headers{{"content-length", "0"}}, "")},
        {"a body without length runs to the close",
         {"HTTP/1.1 200 OK\r\n\r\nuntil close"},
         response(200, Headers{}, "until close")},
        {"an interim 103 is passed over",
         {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n" + rawResponse("200 OK", {}, "ok")},
         response(200, Headers{{"content-length", "2"}}, "ok")},
        {"a body of exactly the limit", {rawResponse("200 OK", {}, big)}, response(200, std::nullopt, big)},
        {"100 header lines", {withHeaderLines(100)}, response(200, std::nullopt, "")},
        {"a header line of 8 KB",
         {rawResponse("200 OK", {"X-Long: " + std::string(8000, 'v')}, "ok")},
         response(200, Headers{{"x-long", std::string(8000, 'v')}, {"content-length", "2"}}, "ok")},
        {"a header line of 200 KB",
         {rawResponse("200 OK", {"X-Long: " + std::string(200000, 'v')}, "ok")},
         fails("InvalidResponse: invalid header")},
        {"a status line of 200 KB",
         {rawResponse("200 " + std::string(200000, 'K'), {}, "ok")},
         fails("InvalidResponse: invalid header")},
        {"a head of 800 KB in lines of 8 KB",
         {rawResponse("200 OK", std::vector<std::string>(100, "X-Long: " + std::string(8000, 'v')), "ok")},
         fails("InvalidResponse: invalid header")},
        {"interim heads of 100 lines in all, then the response",
         {[] {
              // Fifty interim heads of two lines each make 100 lines, followed by a final head of
              // 100 lines; the expected outcome is a response.
              std::string heads;
              for (int i = 0; i < 50; ++i) heads += "HTTP/1.1 100 Continue\r\nX-I: 1\r\n\r\n";
              return heads + withHeaderLines(100);
          }()},
         response(200, std::nullopt, "")},
        {"interim heads without end",
         {.bytes = [] {
              std::string heads;
              // 101 interim heads with no final head, on a connection held open, must end in a
              // refusal rather than a wait.
              for (int i = 0; i < 101; ++i) heads += "HTTP/1.1 100 Continue\r\n\r\n";
              return heads;
          }(),
          .holdOpen = true},
         fails("InvalidResponse: invalid header")},
        {"101 header lines", {withHeaderLines(101)}, fails("InvalidResponse: invalid header")},
        {"a header line without a colon",
         {"HTTP/1.1 200 OK\r\nX-A: 1\r\nno colon here\r\n\r\n"},
         fails("InvalidResponse: invalid header")},
        {"a folded continuation line",
         {"HTTP/1.1 200 OK\r\nX-A: 1\r\n  folded\r\n\r\n"},
         fails("InvalidResponse: invalid header")},
        {"a control byte in a value",
         {rawResponse("200 OK", {"X-C: a\x01z"}, "")},
         fails("Http Error: failed to parse header value")},
        {"a NUL in a value",
         {rawResponse("200 OK", {std::string("X-N: a\0z", 8)}, "")},
         fails("Http Error: failed to parse header value")},
        {"a status line without a code", {"HTTP/1.1\r\n\r\n"}, fails("InvalidResponse: invalid status line")},
        {"not HTTP at all", {"SSH-2.0-OpenSSH_9.2\r\n\r\n"}, fails("InvalidResponse: invalid status line")},
        {"a code of four digits", {"HTTP/1.1 2000 OK\r\n\r\n"}, fails("InvalidResponse: invalid status code")},
        {"a code that is no number", {"HTTP/1.1 2x0 OK\r\n\r\n"}, fails("InvalidResponse: invalid status code")},
        {"a code below 100", {"HTTP/1.1 099 Low\r\n\r\n"}, fails("InvalidResponse: invalid status code")},
        {"nothing at all", {""}, fails("InvalidResponse: invalid status line")},
        {"a chunk size that is no number",
         {chunked("200 OK", "", "zz\r\nhello\r\n0\r\n\r\n")},
         fails("InvalidResponse: invalid chunk size")},
        {"a chunk not followed by its line end",
         {chunked("200 OK", "", "5\r\nhelloXX0\r\n\r\n")},
         fails("InvalidResponse: invalid chunk")},
        {"an invalid content length",
         {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"},
         fails("InvalidResponse: invalid content length")},
        {"a body shorter than its length",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
         fails("Io Error: ", true)},
        {"a gzip body that is not gzip",
         {rawResponse("200 OK", {"Content-Encoding: gzip"}, "plain")},
         fails("Io Error: ", true)},
        {"a gzip body cut short, its length saying so",
         {rawResponse("200 OK", {"Content-Encoding: gzip"}, gzipped.substr(0, gzipped.size() / 2))},
         fails("Io Error: unexpected end of file")},
        {"a deflate body cut short, its length saying so",
         {rawResponse("200 OK", {"Content-Encoding: deflate"}, deflated.substr(0, deflated.size() / 2))},
         fails("Io Error: unexpected end of file")},
        {"a gzip body cut short in chunks",
         {chunked("200 OK", "Content-Encoding: gzip\r\n", hex(gzipped.size() - 8) + "\r\n" +
                                                              gzipped.substr(0, gzipped.size() - 8) + "\r\n0\r\n\r\n")},
         fails("Io Error: unexpected end of file")},
        {"a body past the limit",
         {rawResponse("200 OK", {}, big + "!")},
         fails("Io Error: the response body is larger than the limit of 64 MiB")},
        {"a body past the limit without a length",
         {"HTTP/1.1 200 OK\r\n\r\n" + big + "!"},
         fails("Io Error: the response body is larger than the limit of 64 MiB")},
        {"no answer within the deadline", {.holdOpen = true}, fails("Io Error: ", true), 300ms},
        {"part of the body, then silence past the deadline",
         {.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", .holdOpen = true},
         fails("Io Error: ", true),
         300ms},
    };
    // Each case gets its own server, and any deadline counts from just before the exchange.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.answer);
        auto request = get(server.origin());
        if (c.timeout) request.deadline = std::chrono::steady_clock::now() + *c.timeout;
        expectOutcome(exchange(request, {}), c.expected);
    }
}

// A request as it arrived: its request line, its header lines split at the first colon, its body.
struct ReceivedRequest {
    std::string requestLine;
    Headers headers;
    std::string body;

    // The head ends at the first blank line and everything after it is the body. Without a blank
    // line, the whole text is taken as the head and the body is empty.
    explicit ReceivedRequest(const std::string& raw) {
        const auto headEnd = raw.find("\r\n\r\n");
        body = headEnd == std::string::npos ? "" : raw.substr(headEnd + 4);
        std::string_view head = std::string_view(raw).substr(0, headEnd);
        for (bool first = true; !head.empty(); first = false) {
            const auto end = head.find("\r\n");
            const std::string_view line = head.substr(0, end);
            // A last line that has no CRLF takes the rest of the head.
            head.remove_prefix(end == std::string_view::npos ? head.size() : end + 2);
            if (first) {
                requestLine = line;
                continue;
            }
            const auto colon = line.find(':');
            // Names are lowercased so that lookups ignore case. A line without a colon becomes a
            // name with an empty value.
            std::string name = lowerAscii(line.substr(0, colon));
            std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
            // Only one space after the colon is dropped, so any further padding would stay in the
            // value.
            if (value.starts_with(' ')) value.remove_prefix(1);
            headers.emplace_back(std::move(name), value);
        }
    }

    // Returns every value sent under the lowercase name, in arrival order; an empty list means the
    // header never arrived.
    [[nodiscard]] std::vector<std::string> values(std::string_view name) const {
        std::vector<std::string> found;
        for (const auto& [headerName, value] : headers) {
            if (headerName == name) found.push_back(value);
        }
        return found;
    }
};

TEST_F(HttpExchange, SendsTheRequestWithTheShellsOwnHeaders) {
    using Values = std::vector<std::string>;
    // A 2 MiB body checks that a large upload goes out without an Expect header.
    const std::string largeBody(2 * 1024 * 1024, 'z');
    const struct {
        std::string_view name;
        std::string method;
        Headers headers;
        std::optional<std::string> body;
        std::string requestLine;
        // Each name with every value it must arrive with; no value: it must not arrive at all.
        std::vector<std::pair<std::string, Values>> expected;
    } cases[] = {
        {"a plain GET carries the shell's defaults and no body headers",
         "GET",
         {},
         std::nullopt,
         "GET /icons.css?v=1 HTTP/1.1",
         {{"connection", {"close"}},
          {"accept-encoding", {"gzip, deflate"}},
          {"accept", {"*/*"}},
          {"user-agent", {defaultUserAgent()}},
          {"content-length", {}},
          {"transfer-encoding", {}},
          {"expect", {}},
          {"content-type", {}}}},
        {"accept and user-agent given replace the defaults; connection and accept-encoding given do not",
         "GET",
         {{"Accept", "text/css"},
          {"User-Agent", "probe/1.0"},
          {"Connection", "keep-alive"},
          {"Accept-Encoding", "br"},
          {"X-Twice", "1"},
          {"x-twice", "2"},
          {"X-Empty", ""}},
         std::nullopt,
         "GET /icons.css?v=1 HTTP/1.1",
         {{"accept", {"text/css"}},
          {"user-agent", {"probe/1.0"}},
          {"connection", {"close"}},
          {"accept-encoding", {"gzip, deflate"}},
          {"x-twice", {"2"}},
          {"x-empty", {""}}}},
        {"a body carries its length and no type of curl's choosing",
         "POST",
         {},
         "a=1&b=2",
         "POST /icons.css?v=1 HTTP/1.1",
         {{"content-length", {"7"}}, {"content-type", {}}, {"expect", {}}, {"transfer-encoding", {}}}},
        {"an empty body still carries its length",
         "POST",
         {},
         "",
         "POST /icons.css?v=1 HTTP/1.1",
         {{"content-length", {"0"}}}},
        {"the body's framing is the shell's, its type the caller's",
         "PUT",
         {{"Content-Length", "999"}, {"Transfer-Encoding", "chunked"}, {"Content-Type", "text/plain"}},
         "abc",
         "PUT /icons.css?v=1 HTTP/1.1",
         {{"content-length", {"3"}}, {"transfer-encoding", {}}, {"content-type", {"text/plain"}}}},
        {"a large body is sent at once, without waiting for 100 Continue",
         "POST",
         {},
         largeBody,
         "POST /icons.css?v=1 HTTP/1.1",
         {{"content-length", {std::to_string(largeBody.size())}}, {"expect", {}}}},
        {"a method without a body",
         "DELETE",
         {},
         std::nullopt,
         "DELETE /icons.css?v=1 HTTP/1.1",
         {{"content-length", {}}}},
        {"a method of the caller's own", "PROPFIND", {}, std::nullopt, "PROPFIND /icons.css?v=1 HTTP/1.1", {}},
        {"HEAD", "HEAD", {}, std::nullopt, "HEAD /icons.css?v=1 HTTP/1.1", {{"content-length", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A HEAD answer carries no body.
        LoopbackServer server(Answer{rawResponse("200 OK", {}, c.method == "HEAD" ? "" : "ok")});
        // The query string must reach the request line unchanged.
        auto request = get(server.origin(), "/icons.css?v=1");
        request.method = c.method;
        request.headers = c.headers;
        request.body = c.body;
        const auto got = exchange(request, {});
        ASSERT_TRUE(got) << got.error().text;
        // Exactly one request must arrive, so no retry or second connection is hidden.
        ASSERT_EQ(server.requests().size(), 1u);
        const ReceivedRequest received(server.requests().front());
        EXPECT_EQ(received.requestLine, c.requestLine);
        // The Host header carries the loopback address and the server's port, never a value taken
        // from the case.
        EXPECT_EQ(received.values("host"), Values{"127.0.0.1:" + std::to_string(server.port())});
        for (const auto& [name, values] : c.expected) EXPECT_EQ(received.values(name), values) << name;
        // A missing body is compared as an empty one.
        EXPECT_TRUE(received.body == c.body.value_or("")) << received.body.size();
    }
}

TEST_F(HttpExchange, RefusesConnectWithoutConnecting) {
    LoopbackServer server(Answer{rawResponse("200 OK", {}, "")});
    auto request = get(server.origin());
    request.method = "CONNECT";
    expectOutcome(exchange(request, {}), fails("CONNECT is not supported"));
    // No connection was made at all, so CONNECT is refused before dialling.
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(HttpExchange, GivesTheSystemsTextWhenTheConnectionIsRefused) {
    std::string origin;
    {
        // The server lives only inside this block, so the exchange goes to its origin after it is
        // gone, where a refused connection is expected.
        const LoopbackServer closed(Answer{});
        origin = closed.origin();
    }
    expectOutcome(exchange(get(origin), {}), fails("Io Error: Connection refused"));
}

TEST_F(HttpExchange, NamesAConnectTimeOut) {
    // A listener that never accepts, its queue filled: the kernel ignores further handshakes.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A zero-initialised port makes bind choose a free one, and getsockname reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0 plus the two connects below fill the accept queue, so the exchange's
    // handshake gets no answer.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    // The pause gives the two filler handshakes time to settle before the exchange starts.
    std::this_thread::sleep_for(50ms);
    const auto request = get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    const auto started = std::chrono::steady_clock::now();
    expectOutcome(exchange(request, {}, ExchangeLimits{.connectTimeout = 300ms}),
                  fails("Io Error: connection timed out"));
    // The failure must come from the 300 ms connect limit, well before any longer timer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    for (const int filler : fillers) ::close(filler);
    ::close(listener);
}

TEST_F(HttpExchange, FailsWhenAWholeReadTimeOutBringsLessThanAByteASecond) {
    // A read time-out of 3 s stands for the shell's 30 s; the tricklers send a byte every 1.5 s, as
    // the ones of the module test send one every 20 s against the real value.
    const ExchangeLimits limits{.readTimeout = 3s};
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n";
    const std::string body(40, 'b');
    std::string continues;
    for (int i = 0; i < 20; ++i) continues += "HTTP/1.1 100 Continue\r\n\r\n";
    // The required pace is one byte a second over the 3 s window, which makes 3 bytes. One byte
    // every 1.5 s gives only 2, so the trickled cases fail.
    const auto timedOut = fails("Io Error: read timed out: fewer than 3 bytes in 3 s");
    const struct {
        std::string_view name;
        Answer answer;
        Expected expected;
    } cases[] = {
        {"silence before the head", {.holdOpen = true}, timedOut},
        {"a head trickled a byte at a time", {.bytes = head + body, .pieceSize = 1, .pieceDelay = 1500ms}, timedOut},
        {"a body trickled after a prompt head",
         {.bytes = head + body, .pieceSize = 1, .pieceDelay = 1500ms, .firstPieceSize = head.size() + 1},
         timedOut},
        {"100 Continue heads without end, trickled",
         {.bytes = continues, .pieceSize = 1, .pieceDelay = 1500ms, .firstPieceSize = 25},
         timedOut},
        {"silence inside the body", {.bytes = head + "abc", .holdOpen = true}, timedOut},
        {"a slow body that keeps moving for longer than the time-out",
         {.bytes = head + body, .pieceSize = 4, .pieceDelay = 500ms, .firstPieceSize = head.size() + 4},
         response(200, std::nullopt, body)},
        {"a pause of most of the time-out between head and body",
         {.bytes = head + body, .pieceSize = body.size(), .pieceDelay = 2500ms, .firstPieceSize = head.size()},
         response(200, std::nullopt, body)},
    };
    // The cases run at the same time, each with its own server, so their delays of several seconds
    // overlap instead of adding up.
    std::vector<std::future<void>> running;
    for (const auto& c : cases) {
        running.push_back(std::async(std::launch::async, [&c, &limits] {
            SCOPED_TRACE(c.name);
            LoopbackServer server(c.answer);
            expectOutcome(exchange(get(server.origin()), {}, limits), c.expected);
        }));
    }
    // get() waits for each case to finish.
    for (auto& done : running) done.get();
}

TEST_F(HttpExchange, EndsARequestWithoutADeadlineOnceTheLongestTimeHasPassed) {
    // 1.5 s stands for the shell's 5 minutes. The tricklers send a byte every 0.2 s, far above the
    // read time-out's pace, for many seconds unless the longest time ends them.
    const ExchangeLimits limits{.longestRequest = 1500ms};
    // A 25-byte body at one byte per 200 ms takes about 5 s, far past the 1.5 s longest time.
    const auto trickled = [](std::size_t bodySize, bool promptHead) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n";
        return Answer{.bytes = head + std::string(bodySize, 'b'),
                      .pieceSize = 1,
                      .pieceDelay = 200ms,
                      .firstPieceSize = promptHead ? head.size() + 1 : 0};
    };
    // curl's words for a deadline that passes during the hop.
    const auto timedOut = fails("Io Error: Operation timed out after ", true);
    const struct {
        std::string_view name;
        Answer answer;
        Expected expected;
        std::optional<std::chrono::nanoseconds> deadline = std::nullopt;  // from the start of the case
        std::chrono::nanoseconds sentBefore = 0ns;                        // how long before that it was sent
        std::optional<Clock::time_point> sentAt = std::nullopt;           // in place of sentBefore
    } cases[] = {
        {"a head trickled", trickled(25, false), timedOut},
        {"a body trickled after a prompt head", trickled(25, true), timedOut},
        {"the same trickle under a deadline of that length", trickled(25, true), timedOut, 1500ms},
        {"a prompt reply", {rawResponse("200 OK", {}, "ok")}, response(200, std::nullopt, "ok")},
        {"a hop that begins after the longest time, as a late redirect does",
         {rawResponse("200 OK", {}, "ok")},
         fails("Io Error: Operation timed out: the request's deadline passed"),
         std::nullopt,
         2s},
        {"a deadline of the request's own, later than the longest time, is kept",
         trickled(10, true),
         response(200, std::nullopt, std::string(10, 'b')),
         5s},
        {"a deadline too far for the clock never comes, and the longest time ends the trickle",
         trickled(25, true),
         timedOut,
         std::chrono::nanoseconds::max()},
        {"a request sent as the clock nears its end, the longest time past that end",
         {rawResponse("200 OK", {}, "ok")},
         response(200, std::nullopt, "ok"),
         std::nullopt,
         0ns,
         Clock::time_point::max() - 1s},
    };
    std::vector<std::future<void>> running;
    for (const auto& c : cases) {
        running.push_back(std::async(std::launch::async, [&c, &limits] {
            SCOPED_TRACE(c.name);
            LoopbackServer server(c.answer);
            auto request = get(server.origin());
            const auto now = std::chrono::steady_clock::now();
            // sentAt replaces the computed send time. Otherwise the request counts as sent
            // sentBefore ago, so a send time 2 s back is already past the 1.5 s limit.
            request.sent = c.sentAt.value_or(now - c.sentBefore);
            // deadlineAfter clamps at the clock's end, which is how nanoseconds::max becomes a
            // deadline that never comes.
            if (c.deadline) request.deadline = deadlineAfter(now, *c.deadline);
            expectOutcome(exchange(request, {}, limits), c.expected);
            // A hop that starts after the longest time must fail without opening a connection.
            if (c.sentBefore > 0ns) {
                EXPECT_EQ(server.connectionCount(), 0u);
            }
        }));
    }
    for (auto& done : running) done.get();
}

TEST(Deadline, HoldsAtTheClocksEndsInsteadOfWrapping) {
    // Every case below is computed against the clock's two ends, where plain addition or
    // subtraction would wrap.
    constexpr auto last = Clock::time_point::max();
    constexpr auto first = Clock::time_point::min();
    constexpr auto boot = Clock::time_point(1h);
    constexpr auto longest = std::chrono::nanoseconds::max();
    EXPECT_EQ(deadlineAfter(boot, 2s), boot + 2s);
    EXPECT_EQ(deadlineAfter(boot, longest), last);
    // last − 1 s + 5 min would pass the end of the clock, so the result is held at last.
    EXPECT_EQ(deadlineAfter(last - 1s, 5min), last);
    EXPECT_EQ(deadlineAfter(last, 1ns), last);
    EXPECT_EQ(saturatingSum(9'223'372'035s, std::chrono::nanoseconds(4'294'967'295)), longest);
    EXPECT_EQ(saturatingSum(-longest, -1s), std::chrono::nanoseconds::min());
    EXPECT_EQ(timeUntil(boot + 3s, boot), 3s);
    EXPECT_EQ(timeUntil(boot, boot + 3s), -3s);
    // The gap from first to last exceeds any count of nanoseconds, so it is held at the longest
    // value; reversed, it is held at the smallest.
    EXPECT_EQ(timeUntil(last, first), longest);
    EXPECT_EQ(timeUntil(first, last), std::chrono::nanoseconds::min());
}

TEST_F(HttpExchange, StopsAtOnceWhenTheShellStops) {
    // The server never answers, so only the stop request can end the exchange.
    LoopbackServer server(Answer{.holdOpen = true});
    std::stop_source stop;
    auto pending = std::async(std::launch::async, [&] { return exchange(get(server.origin()), stop.get_token()); });
    // The pause lets the exchange start waiting before stop is requested.
    std::this_thread::sleep_for(100ms);
    const auto stopped = std::chrono::steady_clock::now();
    stop.request_stop();
    // Readiness is checked within 5 s first, then the tighter bound of 500 ms after the stop.
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 500ms);
    expectOutcome(pending.get(), fails("Io Error: the request was cancelled"));
}

TEST_F(HttpExchange, RefusesACertificateThatNoTrustedAuthoritySigned) {
    const glyphlens::testing::SelfSignedTlsServer server(rawResponse("200 OK", {}, "secret"));
    auto request = get(server.origin());
    const auto got = exchange(request, {});
    expectOutcome(got, fails("Tls Error: ", true));
    if (!got) {
        EXPECT_NE(got.error().text.find("certificate"), std::string::npos) << got.error().text;
    }
    // The one connection was opened and the refusal came during the handshake, with the body
    // "secret" never returned.
    EXPECT_EQ(server.connectionCount(), 1u);
}

}  // namespace
}  // namespace glyphlens::http
