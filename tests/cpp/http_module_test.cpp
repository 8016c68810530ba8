/*
 * Tests the HTTP command module end to end against a local loopback server. A fixture compiles the
 * shell's HTTP scope, builds the module decoder from it and opens one client. Each test then sends
 * JSON command records through that decoder and runs the returned task, as a worker would. The
 * tests check the JSON reply or the exact failure text for status handling, body forms, link
 * normalisation, redirects, deadlines, scope refusals and client lifetime.
 */
#include "app_config_values.hpp"
#include "http/http_commands.hpp"
#include "http/http_module.hpp"
#include "http/http_transport.hpp"
#include "http/send_http_request.hpp"
#include "loopback_server.hpp"

#include <gtest/gtest.h>

namespace glyphlens::http {
namespace {

using glyphlens::testing::Answer;
using glyphlens::testing::LoopbackServer;
using glyphlens::testing::rawResponse;
using nlohmann::json;

class HttpModule : public ::testing::Test {
protected:
    // Transport setup runs once for the whole suite, before any fixture is built; every test
    // depends on it succeeding.
    static void SetUpTestSuite() { ASSERT_TRUE(initHttpTransport().has_value()); }

    // Each test gets its own compiled scope, decoder and client, so dropping the client in one
    // test cannot affect another.
    HttpModule() {
        auto record = buildShellRecord();
        EXPECT_TRUE(record.has_value());
        auto compiled = scope::HttpScope::compile(record->config.httpScope);
        EXPECT_TRUE(compiled.has_value());
        // The scope is stored before the decoder is built from `*scope_`, so the decoder is never
        // made from an empty optional.
        scope_.emplace(std::move(*compiled));
        decoder_ = httpModule(*scope_);
        // The createClient answer is the numeric client id that every later httpRequest and
        // dropClient names; `.value()` throws if creation fails.
        client_ = call(R"({"cmd":"createClient"})").value().get<std::uint32_t>();
    }

    // Runs one command record as a worker would; the answer as JSON, or the failure text.
    std::expected<json, std::string> call(const std::string& message) {
        // Decoding and running fail separately; only decode failures get the "decoding: " prefix,
        // so tests can tell which stage refused a record.
        auto task = decoder_(json::parse(message));
        if (!task) return std::unexpected("decoding: " + task.error());
        // A default stop_token never requests a stop, so the task always runs to completion or to
        // its own failure.
        auto outcome = (*task)(std::stop_token());
        if (!outcome) return std::unexpected(outcome.error());
        return json::parse(outcome->text);
    }

    // `more` adds further request options, such as a timeout.
    std::expected<json, std::string> fetch(const std::string& url, int responseType = 2,
                                           const std::string& method = "GET", const json& more = json::object()) {
        json options = {{"url", url}, {"method", method}};
        // A responseType of 0 leaves the option out entirely, which exercises the decoder's
        // default.
        if (responseType != 0) options["responseType"] = responseType;
        // `update` lets `more` add keys and also overwrite url or method.
        options.update(more);
        return call(json{{"cmd", "httpRequest"}, {"client", client_}, {"options", options}}.dump());
    }

    std::optional<scope::HttpScope> scope_;
    ModuleDecoder decoder_;
    std::uint32_t client_ = 0;
};

TEST_F(HttpModule, AnswersAnyStatusWithItsHeadersAndBodyInTheAskedForm) {
    LoopbackServer server([](const std::string& request) {
        // Skips the 4 characters of "GET " and reads up to the next space: "GET /bytes HTTP/1.1"
        // gives "/bytes". Every request in this test is a GET.
        const auto path = request.substr(4, request.find(' ', 4) - 4);
        if (path == "/missing.css") return Answer{rawResponse("404 Not Found", {"Content-Type: text/html"}, "<h1>no</h1>")};
        if (path == "/bad.css") return Answer{rawResponse("200 OK", {}, "\xEF\xBB\xBF" "a\xFF" "b")};
        if (path == "/cookies") {
            return Answer{rawResponse("200 OK", {"Set-Cookie: a=1", "X-Other: x", "Set-Cookie: b=2"}, "")};
        }
        if (path == "/data.json") return Answer{rawResponse("200 OK", {}, R"({"b":[1,2],"a":"x"})")};
        if (path == "/bytes") return Answer{rawResponse("200 OK", {}, std::string("\x00\x01\xFF", 3))};
        // The first half of a gzip stream of "@font-face".
        if (path == "/cut.css") {
            return Answer{rawResponse("200 OK", {"Content-Encoding: gzip"}, std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x73\x48\xcb\xcf\x2b", 15))};
        }
        return Answer{rawResponse("200 OK", {}, "")};
    });
    const std::string origin = server.origin();

    auto reply = fetch(origin + "/missing.css");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    // Header names come back lowercased, and content-length (11 for "<h1>no</h1>") is reported
    // though the server sets it, not the handler. A 404 is a normal reply, not a failure.
    EXPECT_EQ(*reply, json::parse(R"({"data":"<h1>no</h1>","headers":{"content-length":"11","content-type":"text/html"},
        "rawHeaders":{"content-length":["11"],"content-type":["text/html"]},"status":404,"url":")" + origin + R"(/missing.css"})"));

    // Text form keeps the leading bytes and the "a"/"b" around the invalid byte; only the invalid
    // byte is replaced.
    EXPECT_EQ(fetch(origin + "/bad.css").value()["data"], "\xEF\xBB\xBF" "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(fetch(origin + "/empty").value()["data"], "");
    // Form 3 gives bytes as a JSON number array, so an empty body is an empty array, not an empty
    // string.
    EXPECT_EQ(fetch(origin + "/empty", 3).value()["data"], json::array());
    EXPECT_EQ(fetch(origin + "/bytes", 3).value()["data"], json::parse("[0,1,255]"));
    // Leaving responseType out parses the body as JSON, and form 1 does too. A body that is not
    // valid JSON then fails as a network error, unlike text form.
    EXPECT_EQ(fetch(origin + "/data.json", 0).value()["data"], json::parse(R"({"a":"x","b":[1,2]})"));
    EXPECT_EQ(fetch(origin + "/data.json", 1).value()["data"]["a"], "x");
    // 27 is the length of "Network Error: Json Error: "; only that prefix is stable.
    EXPECT_EQ(fetch(origin + "/bad.css", 1).error().substr(0, 27), "Network Error: Json Error: ");
    // A gzip body cut short fails the whole request rather than returning a partial text.
    EXPECT_EQ(fetch(origin + "/cut.css"),
              std::unexpected("Network Error: Io Error: unexpected end of file: Io Error: unexpected end of file"));

    const auto cookies = fetch(origin + "/cookies").value();
    // The flat headers map keeps only the last Set-Cookie, while rawHeaders keeps every value in
    // arrival order.
    EXPECT_EQ(cookies["headers"]["set-cookie"], "b=2");
    EXPECT_EQ(cookies["rawHeaders"]["set-cookie"], json::parse(R"(["a=1","b=2"])"));
}

TEST_F(HttpModule, SendsTheNormalisedLinkAndUpperCasedMethod) {
    LoopbackServer server(Answer{rawResponse("200 OK", {}, "ok")});
    const std::string port = std::to_string(server.port());

    // Leading spaces are trimmed, the scheme and host are lowercased, "./" and "b/.." are removed
    // and the method is uppercased. The path's own case is kept.
    const auto capitals = fetch("  HTTP://LOCALHOST:" + port + "/A/./b/../C?x=1#frag", 2, "get");
    ASSERT_TRUE(capitals.has_value()) << capitals.error();
    // The reply's url keeps the fragment, but the request line sent to the server drops it.
    EXPECT_EQ((*capitals)["url"], "http://localhost:" + port + "/A/C?x=1#frag");
    const auto bare = fetch("http://127.0.0.1:" + port);
    ASSERT_TRUE(bare.has_value()) << bare.error();
    // A link with no path gains "/".
    EXPECT_EQ((*bare)["url"], "http://127.0.0.1:" + port + "/");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(requests[0].starts_with("GET /A/C?x=1 HTTP/1.1\r\n")) << requests[0];
    EXPECT_TRUE(requests[1].starts_with("GET / HTTP/1.1\r\n")) << requests[1];

    // Query pairs follow the link's own query and stay out of the reply's url.
    const auto query = call(json{{"cmd", "httpRequest"}, {"client", client_},
                                 {"options", {{"url", "http://127.0.0.1:" + port + "/q?a=1"}, {"method", "post"},
                                              {"query", {{"k", "v w"}}}, {"responseType", 2}}}}
                                .dump());
    ASSERT_TRUE(query.has_value()) << query.error();
    EXPECT_EQ((*query)["url"], "http://127.0.0.1:" + port + "/q?a=1");
    // The query pair is appended after "a=1" with "&", and its space is encoded as "+".
    EXPECT_TRUE(server.requests().back().starts_with("POST /q?a=1&k=v+w HTTP/1.1\r\n")) << server.requests().back();
}

TEST_F(HttpModule, FollowsRedirectsWithinTheLimitTheScopeAndTheDeadline) {
    using namespace std::chrono_literals;
    // /r/N redirects to /r/N-1 (relative and absolute alternately) until /r/0, which answers; /slow/N
    // does the same after a pause of 300 ms on each hop; /to/TARGET redirects to TARGET as written.
    LoopbackServer server([](const std::string& request) {
        // Same path extraction as above: skips "GET " and stops at the next space.
        const auto path = request.substr(4, request.find(' ', 4) - 4);
        if (path == "/r/0") return Answer{rawResponse("200 OK", {}, "arrived")};
        if (path == "/see-other") return Answer{rawResponse("300 Multiple Choices", {"Location: /r/0"}, "choose")};
        if (path == "/not-modified") return Answer{"HTTP/1.1 304 Not Modified\r\nLocation: /r/0\r\n\r\n"};
        if (path == "/nowhere") return Answer{rawResponse("302 Found", {}, "")};
        if (path.starts_with("/to/")) return Answer{rawResponse("302 Found", {"Location: " + path.substr(4)}, "")};
        if (path.starts_with("/slow/")) {
            const int left = std::stoi(path.substr(6));
            return Answer{.bytes = left == 0 ? rawResponse("200 OK", {}, "arrived")
                                             : rawResponse("307 Temporary", {"Location: " + std::to_string(left - 1)}, ""),
                          .delay = 300ms};
        }
        const int left = std::stoi(path.substr(3));
        // Even N uses an absolute path and odd N a relative one that resolves back into /r/: from
        // /r/5, "r/../4" gives /r/4.
        const std::string next = left % 2 == 0 ? "/r/" + std::to_string(left - 1) : "r/../" + std::to_string(left - 1);
        // The status cycles with N, so a chain meets several redirect codes: /r/5 answers 301,
        // /r/4 answers 308, /r/3 answers 307.
        const std::string status = std::array{"301 Moved", "302 Found", "303 See Other", "307 Temporary", "308 Permanent"}[left % 5];
        return Answer{rawResponse(status, {"Location: " + next}, "")};
    });
    const std::string origin = server.origin();
    // Builds the exact refusal text for a hop; the hop is shown normalised, which is why the ftp
    // case expects lowercase and no port 21.
    const auto refused = [](std::string_view hop) { return "url not allowed on the configured scope: " + std::string(hop); };
    const struct {
        std::string_view name;
        std::string path;
        json more;
        std::optional<int> status;  // with `data` "arrived" and the first link as `url`
        std::string failure;        // otherwise the text it fails with, or the start of it
        bool failureIsPrefix = false;
        // /r/5 makes five redirects plus the final answer, so six connections.
        std::size_t connections = 0;  // when not 0, how many the request opens: one for each hop
    } cases[] = {
        {"five redirects end in the last response", "/r/5", json::object(), 200, "", false, 6},
        {"a sixth fails", "/r/6", json::object(), std::nullopt,
         "Network Error: Too many redirections: Too many redirections"},
        {"300 is not followed", "/see-other", json::object(), 300, ""},
        {"304 is not followed", "/not-modified", json::object(), 304, ""},
        {"a redirect without a location", "/nowhere", json::object(), std::nullopt,
         "Network Error: InvalidResponse: missing or invalid location header: "
         "InvalidResponse: missing or invalid location header"},
        {"hops within the timeout", "/slow/2", {{"timeout", {{"secs", 3}, {"nanos", 0}}}}, 200, ""},
        {"the longest timeout the decoder takes", "/slow/2",
         {{"timeout", {{"secs", 9'223'372'035u}, {"nanos", 4'294'967'295u}}}}, 200, ""},
        {"the longest timeout in whole seconds", "/slow/2", {{"timeout", 9'223'372'035u}}, 200, ""},
        {"the timeout is one deadline for every hop together", "/slow/5", {{"timeout", {{"secs", 1}, {"nanos", 0}}}},
         std::nullopt, "Network Error: Io Error: ", true},
        {"to a file", "/to/file:///etc/passwd", json::object(), std::nullopt, refused("file:///etc/passwd")},
        {"to ftp, normalised", "/to/FTP://Example.COM:21/a.css", json::object(), std::nullopt,
         refused("ftp://example.com/a.css")},
        {"to data", "/to/data:text/css,a", json::object(), std::nullopt, refused("data:text/css,a")},
        {"to the page's own scheme", "/to/glyphlens://localhost/", json::object(), std::nullopt,
         refused("glyphlens://localhost/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Connections are counted as a difference, since the server keeps counting across cases.
        const std::size_t connectionsBefore = server.connectionCount();
        const auto reply = fetch(origin + c.path, 2, "GET", c.more);
        if (c.status) {
            ASSERT_TRUE(reply.has_value()) << reply.error();
            EXPECT_EQ((*reply)["status"], *c.status);
            if (*c.status == 200) {
                EXPECT_EQ((*reply)["data"], "arrived");
            }
            // On success the reply's url is the first link asked for, not the last hop reached.
            EXPECT_EQ((*reply)["url"], origin + c.path);
        } else if (c.failureIsPrefix) {
            ASSERT_FALSE(reply.has_value());
            EXPECT_TRUE(reply.error().starts_with(c.failure)) << reply.error();
        } else {
            // Comparing against std::unexpected checks both that the request failed and its full
            // text.
            EXPECT_EQ(reply, std::unexpected(c.failure));
        }
        if (c.connections != 0) {
            EXPECT_EQ(server.connectionCount() - connectionsBefore, c.connections);
        }
    }
}

TEST_F(HttpModule, EndsARequestWithoutATimeoutWithinTheLongestTimeForAllItsHopsTogether) {
    using namespace std::chrono_literals;
    // /slow/N redirects to /slow/N-1 after a pause of 300 ms until /slow/0, which answers: every hop
    // is well within the longest time of 1.5 s (for the shell's 5 minutes), six of them are not.
    LoopbackServer server([](const std::string& request) {
        // Skips the 10 characters of "GET /slow/": "GET /slow/5 HTTP/1.1" gives 5.
        const int left = std::stoi(request.substr(10, request.find(' ', 10) - 10));
        return Answer{.bytes = left == 0 ? rawResponse("200 OK", {}, "arrived")
                                         : rawResponse("307 Temporary", {"Location: " + std::to_string(left - 1)}, ""),
                      .delay = 300ms};
    });
    // Goes around the module and calls sendHttpRequest directly, so it can pass a longest request
    // time of 1.5 s instead of the shell's default.
    const auto send = [&](const std::string& path) {
        const json message = {{"cmd", "httpRequest"},
                              {"client", client_},
                              {"options", {{"url", server.url(path)}, {"method", "GET"}, {"responseType", 2}}}};
        const auto command = decodeHttpCommand(message);
        EXPECT_TRUE(command.has_value()) << command.error();
        return sendHttpRequest(std::get<HttpRequestCommand>(command.value()), *scope_, {},
                               ExchangeLimits{.longestRequest = 1500ms});
    };

    // /slow/1 is two hops of 300 ms, 600 ms in all, within 1.5 s.
    const auto two = send("/slow/1");
    ASSERT_TRUE(two.has_value()) << two.error();
    EXPECT_EQ(json::parse(two->text)["data"], "arrived");
    // /slow/5 is six hops, 1.8 s in all; no single hop is slow, so only a deadline shared across
    // hops can end it.
    const auto six = send("/slow/5");
    ASSERT_FALSE(six.has_value());
    EXPECT_TRUE(six.error().starts_with("Network Error: Io Error: Operation timed out")) << six.error();
}

TEST_F(HttpModule, RefusesWhatItMayNotFetch) {
    LoopbackServer server(Answer{rawResponse("200 OK", {"X-Bad: ab\x80"}, "body")});
    // The header value "ab\x80" holds an invalid UTF-8 byte at index 2, and the whole reply is
    // refused for it.
    EXPECT_EQ(fetch(server.url("/x")).error(), "invalid utf-8 sequence of 1 bytes from index 2");

    EXPECT_EQ(fetch("FTP://Example.com/icons.css").error(),
              "url not allowed on the configured scope: ftp://example.com/icons.css");
    EXPECT_EQ(fetch("file:///home/me/icons.css").error(), "url not allowed on the configured scope: file:///home/me/icons.css");
    // A Windows path is read as a link with scheme "c", lowercased, and refused by scope like any
    // other non-HTTP scheme.
    EXPECT_EQ(fetch("C:\\icons\\a.ttf").error(), "url not allowed on the configured scope: c:\\icons\\a.ttf");
    // A method containing a space is refused before any network step; "connect" passes that check,
    // is uppercased and then refused by the transport.
    EXPECT_EQ(fetch(server.url("/x"), 2, "GET X").error(), "invalid HTTP method");
    EXPECT_EQ(fetch(server.url("/x"), 2, "connect").error(),
              "Network Error: CONNECT is not supported: CONNECT is not supported");

    // dropClient answers null, and a second drop of the same id also answers null rather than
    // failing.
    EXPECT_EQ(call(json{{"cmd", "dropClient"}, {"client", client_}}.dump()).value(), nullptr);
    // After the drop, the same id is refused as if it had never been created.
    EXPECT_EQ(fetch(server.url("/x")).error(), "http client dropped or not initialized");
    EXPECT_EQ(call(json{{"cmd", "dropClient"}, {"client", client_}}.dump()).value(), nullptr);
}

}  // namespace
}  // namespace glyphlens::http
