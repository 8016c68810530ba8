/*
 * Tests proxy selection: first the pure choice of a proxy from scheme, host and a variable lookup,
 * then whole exchanges against loopback servers that stand in for an origin and for proxies. The
 * pure cases feed `proxyFor` a map instead of the real environment, so the precedence between
 * lower-case and upper-case names and the `no_proxy` glob rules can be checked without touching
 * the process. The fixture cases set real variables and see which server got the request and what
 * line it began with. A scripted proxy answers plain requests itself and refuses tunnels, so both
 * routes give a result that can be compared.
 */
#include "environment_guard.hpp"
#include "http/http_exchange.hpp"
#include "http/http_transport.hpp"
#include "http/proxy_environment.hpp"
#include "loopback_server.hpp"

#include <gtest/gtest.h>

#include <map>

namespace glyphlens::http {
namespace {

using glyphlens::testing::Answer;
using glyphlens::testing::EnvironmentGuard;
using glyphlens::testing::LoopbackServer;
using glyphlens::testing::rawResponse;

TEST(ProxyFor, ReadsTheVariablesAndTheNoProxyPatterns) {
    using Environment = std::map<std::string, std::string>;
    // One proxy value shared by most cases, so an expected value equal to it shows the variable
    // was taken as given.
    const std::string proxy = "http://proxy.test:3128";
    // One row per case: the variables present, the request's scheme and host, and the proxy
    // expected or none.
    const struct {
        std::string_view name;
        Environment environment;
        std::string_view scheme;
        std::string_view host;
        std::optional<std::string> expected;
    } cases[] = {
        {"nothing set", {}, "http", "icons.example", std::nullopt},
        {"http_proxy for an http link", {{"http_proxy", proxy}}, "http", "icons.example", proxy},
        {"http_proxy is not for an https link", {{"http_proxy", proxy}}, "https", "icons.example", std::nullopt},
        {"https_proxy for an https link", {{"https_proxy", proxy}}, "https", "icons.example", proxy},
        {"the upper-case name when the lower-case one is not set",
         {{"HTTP_PROXY", proxy}},
         "http",
         "icons.example",
         proxy},
        {"the lower-case name first",
         {{"https_proxy", proxy}, {"HTTPS_PROXY", "http://upper.test:1"}},
         "https",
         "icons.example",
         proxy},
        {"a lower-case name set empty hides the upper-case one",
         {{"http_proxy", ""}, {"HTTP_PROXY", proxy}},
         "http",
         "icons.example",
         std::nullopt},
        {"an https proxy, scheme in capitals",
         {{"http_proxy", "HTTPS://proxy.test"}},
         "http",
         "icons.example",
         "HTTPS://proxy.test"},
        {"a socks proxy is ignored",
         {{"http_proxy", "socks5://proxy.test:1080"}},
         "http",
         "icons.example",
         std::nullopt},
        {"a proxy without a scheme is ignored",
         {{"http_proxy", "proxy.test:3128"}},
         "http",
         "icons.example",
         std::nullopt},
        {"a scheme alone is ignored", {{"http_proxy", "http://"}}, "http", "icons.example", std::nullopt},
        {"no_proxy naming the host",
         {{"http_proxy", proxy}, {"no_proxy", "icons.example"}},
         "http",
         "icons.example",
         std::nullopt},
        {"no_proxy naming another host",
         {{"http_proxy", proxy}, {"no_proxy", "fonts.example"}},
         "http",
         "icons.example",
         proxy},
        {"a plain pattern is no suffix",
         {{"http_proxy", proxy}, {"no_proxy", "example"}},
         "http",
         "icons.example",
         proxy},
        {"a star stands for any run",
         {{"http_proxy", proxy}, {"no_proxy", "*.example"}},
         "http",
         "cdn.icons.example",
         std::nullopt},
        {"a star needs its dot",
         {{"http_proxy", proxy}, {"no_proxy", "*.icons.example"}},
         "http",
         "icons.example",
         proxy},
        {"a question mark stands for one character",
         {{"http_proxy", proxy}, {"no_proxy", "cdn?.example"}},
         "http",
         "cdn1.example",
         std::nullopt},
        {"and for no more than one",
         {{"http_proxy", proxy}, {"no_proxy", "cdn?.example"}},
         "http",
         "cdn12.example",
         proxy},
        {"a list with blanks and capitals",
         {{"https_proxy", proxy}, {"no_proxy", " fonts.org , *.ICONS.example "}},
         "https",
         "a.icons.example",
         std::nullopt},
        {"a lone star", {{"http_proxy", proxy}, {"no_proxy", "*"}}, "http", "anything.example", std::nullopt},
        {"NO_PROXY when no_proxy is not set",
         {{"http_proxy", proxy}, {"NO_PROXY", "icons.example"}},
         "http",
         "icons.example",
         std::nullopt},
        {"an IPv6 host in brackets", {{"http_proxy", proxy}, {"no_proxy", "[::1]"}}, "http", "[::1]", std::nullopt},
        {"an address pattern", {{"http_proxy", proxy}, {"no_proxy", "127.0.0.*"}}, "http", "127.0.0.1", std::nullopt},
    };
    // Each row gets its own lookup over its own map, so no case sees another's variables.
    for (const auto& c : cases) {
        // A name missing from the map gives nullopt, while a name mapped to "" gives an empty
        // string; the "set empty hides the upper-case one" row depends on that difference.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::nullopt : std::optional(found->second);
        };
        // The row's name is streamed into the failure message, so a failing row can be told apart
        // from the others in the loop.
        EXPECT_EQ(proxyFor(c.scheme, c.host, lookup), c.expected) << c.name;
    }
}

// Glob matching with several stars must back up after a wrong guess and still end in bounded time.
TEST(MatchesHostPattern, BacksUpWithoutBlowingUp) {
    // Each star has to give back characters until the next literal lines up: the first star takes
    // "XX", the second "YY", the third "ZZ".
    EXPECT_TRUE(matchesHostPattern("a*b*c*d", "aXXbYYcZZd"));
    EXPECT_FALSE(matchesHostPattern("a*b*c*e", "aXXbYYcZZd"));
    // Stars may match nothing, so both stars match the empty run and `?` takes the single "x".
    EXPECT_TRUE(matchesHostPattern("**?", "x"));
    // `?` needs exactly one character, so the empty host does not match.
    EXPECT_FALSE(matchesHostPattern("?", ""));
    // Many stars against a long near miss: quadratic at worst, never exponential.
    EXPECT_FALSE(matchesHostPattern(std::string(40, '*') + "b", std::string(5000, 'a')));
}

// The proxy answers an absolute-form request itself and refuses every tunnel.
Answer proxyAnswer(const std::string& request) {
    // The 403 has Content-Length 0, so the client reads a complete response and reports the
    // refusal instead of waiting for a body.
    if (request.starts_with("CONNECT ")) return {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"};
    // Every request that is not a tunnel gets the body "proxied", which the cases compare with the
    // outcome to tell a proxied answer from a direct one.
    return {rawResponse("200 OK", {}, "proxied")};
}

class HttpProxy : public ::testing::Test {
protected:
    // Runs once before the suite's first test, because every case below makes a real exchange
    // through the transport.
    static void SetUpTestSuite() { ASSERT_TRUE(initHttpTransport()); }
    // Clears all six proxy variables through the guard, so the cases begin without whatever the
    // shell running the tests has set.
    HttpProxy() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
            environment.unset(name);
        }
    }
    EnvironmentGuard environment;
};

// Three servers: the origin answers "direct", `proxy` answers through `proxyAnswer` and records
// what reached it, and `otherProxy` is there only to show it is never chosen.
TEST_F(HttpProxy, SendsThroughTheProxyThatTheEnvironmentNames) {
    LoopbackServer origin(Answer{rawResponse("200 OK", {}, "direct")});
    LoopbackServer proxy(proxyAnswer);
    LoopbackServer otherProxy(proxyAnswer);
    // The only request that can succeed without a proxy, since it names the loopback origin
    // itself; the no_proxy and socks cases use it to show the request went direct.
    const ExchangeRequest direct{.method = "GET",
                                 .url = origin.url("/font.woff"),
                                 .scheme = "http",
                                 .host = "127.0.0.1",
                                 .headers = {},
                                 .body = std::nullopt,
                                 .deadline = std::nullopt};
    // A host that no resolver knows: only a proxy can answer for it.
    const ExchangeRequest viaProxy{.method = "GET",
                                   .url = "http://icons.example/font.woff",
                                   .scheme = "http",
                                   .host = "icons.example",
                                   .headers = {},
                                   .body = std::nullopt,
                                   .deadline = std::nullopt};
    // The same host over https. With no port in the link, the tunnel request names port 443.
    ExchangeRequest tunnelled = viaProxy;
    tunnelled.url = "https://icons.example/font.woff";
    tunnelled.scheme = "https";
    const struct {
        std::string_view name;
        std::vector<std::pair<std::string, std::string>> environment;
        // A reference to one of the three requests above, which outlive the loop.
        const ExchangeRequest& request;
        std::string outcome;           // the body, or the failure text
        std::string proxyRequestLine;  // what reached `proxy`; empty: nothing
    } cases[] = {
        {"an http link goes to the proxy in absolute form",
         {{"http_proxy", proxy.origin()}},
         viaProxy,
         "proxied",
         "GET http://icons.example/font.woff HTTP/1.1"},
        {"an https link is tunnelled, and a refused tunnel fails",
         {{"https_proxy", proxy.origin()}},
         tunnelled,
         "Proxy CONNECT error: 403 Forbidden",
         "CONNECT icons.example:443 HTTP/1.1"},
        {"the lower-case variable wins",
         {{"http_proxy", proxy.origin()}, {"HTTP_PROXY", otherProxy.origin()}},
         viaProxy,
         "proxied",
         "GET http://icons.example/font.woff HTTP/1.1"},
        {"the upper-case variable serves when alone",
         {{"HTTP_PROXY", proxy.origin()}},
         viaProxy,
         "proxied",
         "GET http://icons.example/font.woff HTTP/1.1"},
        {"a host in no_proxy goes direct",
         {{"http_proxy", proxy.origin()}, {"no_proxy", "fonts.example,127.0.0.?"}},
         direct,
         "direct",
         ""},
        {"a socks proxy is ignored",
         {{"http_proxy", "socks5://127.0.0.1:" + std::to_string(proxy.port())}},
         direct,
         "direct",
         ""},
    };
    // The cases run in order against the same `proxy`, whose request log keeps growing, so each
    // case checks only what arrived during its own exchange.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard made inside the loop body, which holds only this case's variables.
        EnvironmentGuard caseEnvironment;
        for (const auto& [name, value] : c.environment) caseEnvironment.set(name, value);
        // The count before this case, because earlier cases have already added their requests to
        // the log.
        const std::size_t proxyRequestsBefore = proxy.requests().size();
        // On success the body is compared; on failure the error text is, so a refused tunnel is
        // checked by its message.
        const auto got = exchange(c.request, {});
        EXPECT_EQ(got ? got->body : got.error().text, c.outcome);
        const auto proxyRequests = proxy.requests();
        if (c.proxyRequestLine.empty()) {
            EXPECT_EQ(proxyRequests.size(), proxyRequestsBefore);
        } else {
            // An assertion rather than an expectation, so that `back()` below is never read from a
            // log that holds too few entries.
            ASSERT_EQ(proxyRequests.size(), proxyRequestsBefore + 1);
            // Requiring the CRLF after the line means a longer request line with the same start
            // does not pass.
            EXPECT_TRUE(proxyRequests.back().starts_with(c.proxyRequestLine + "\r\n")) << proxyRequests.back();
            // The connection is not kept, to the proxy either.
            EXPECT_EQ(proxyRequests.back().find("Proxy-Connection"), std::string::npos) << proxyRequests.back();
        }
    }
    // "The lower-case variable wins" would also pass if `otherProxy` had been tried and failed, so
    // it must have had no connection at all.
    EXPECT_EQ(otherProxy.connectionCount(), 0u);
}

}  // namespace
}  // namespace glyphlens::http
