/*
 * Checks URL scope matching: the stored shell record's scope list is compiled into an `HttpScope`,
 * and parsed links are asked whether it allows them. The fixture compiles once per test, and
 * `allowed` parses each link first, so matching always sees the parser's normalised form. Two more
 * tests compile lists of their own to check that a bad glob stops the compile and that narrower
 * patterns match on normalised text.
 */
#include "scope/http_scope.hpp"
#include "app_config_values.hpp"

#include <gtest/gtest.h>

namespace glyphlens::scope {
namespace {

class StoredHttpScope : public testing::Test {
protected:
    // A failed build or compile ends the test at its ASSERT and leaves `scope` empty.
    void SetUp() override {
        auto record = buildShellRecord();
        ASSERT_TRUE(record.has_value()) << record.error().message;
        auto compiled = HttpScope::compile(record->config.httpScope);
        ASSERT_TRUE(compiled.has_value()) << compiled.error().message;
        // `scope` is an optional so it can be filled here, after compiling, instead of at
        // construction.
        scope.emplace(std::move(*compiled));
    }

    // A link that does not parse counts as a failed expectation and as not allowed.
    bool allowed(std::string_view link) const {
        const auto parsed = url::parseUrl(link);
        EXPECT_TRUE(parsed.has_value()) << link;
        // The short-circuit keeps `scope` from being asked about a parse that failed.
        return parsed && scope->isUrlAllowed(*parsed);
    }

    std::optional<HttpScope> scope;
};

// Case and default port do not change the answer because the parser normalises them before
// matching; only the http and https schemes get through.
TEST_F(StoredHttpScope, AllowsEveryHttpAndHttpsLinkAndNothingElse) {
    const std::pair<std::string_view, bool> cases[] = {
        {"https://example.com/icons/font.woff", true},
        {"http://example.com:8080/a.css?v=1#x", true},
        {"https://user:pass@[::1]:8443/", true},
        {"http://127.0.0.1/a.ttf", true},
        // capitals and the default port: the text matched is normalised
        {"HTTPS://EXAMPLE.COM:443/Font.TTF", true},
        {"HtTp://Example.com:80", true},
        // a host without a path gets "/"
        {"https://example.com", true},
        {"ftp://example.com/icons.css", false},
        {"file:///home/user/icons.ttf", false},
        {"data:text/css,a{}", false},
        // a Windows path reads as a one-letter scheme
        {"C:\\Users\\me\\icons.ttf", false},
        {"ws://example.com/", false},
        {"httpx://example.com/", false},
    };
    for (const auto& [link, expected] : cases) EXPECT_EQ(allowed(link), expected) << link;
}

// The second entry has an unclosed bracket, and the error names that entry's text, not the third
// one after it.
TEST(HttpScope, TheFirstEntryThatIsNoPatternEndsTheCompileNamingIt) {
    const auto entries = {*url::parseUrl("https://**/"), *url::parseUrl("http://x/[a"), *url::parseUrl("http://***/")};
    const auto compiled = HttpScope::compile(std::vector<url::Url>(entries));
    ASSERT_FALSE(compiled.has_value());
    EXPECT_EQ(compiled.error().message, "scoped URL is not a valid glob pattern: `http://x/[a`");
}

TEST(HttpScope, PatternsNarrowerThanTheStoredOnesMatchOnTheNormalisedText) {
    const std::vector<url::Url> entries{*url::parseUrl("https://cdn.example.com/**/"),
                                        *url::parseUrl("http://*.example.org/*.css")};
    const auto compiled = HttpScope::compile(entries);
    ASSERT_TRUE(compiled.has_value());
    EXPECT_TRUE(compiled->isUrlAllowed(*url::parseUrl("HTTPS://CDN.example.com:443/a/b.woff")));
    EXPECT_TRUE(compiled->isUrlAllowed(*url::parseUrl("https://cdn.example.com")));
    EXPECT_FALSE(compiled->isUrlAllowed(*url::parseUrl("https://cdn.example.com.evil/")));
    EXPECT_TRUE(compiled->isUrlAllowed(*url::parseUrl("http://a.example.org/x/y.css")));
    EXPECT_FALSE(compiled->isUrlAllowed(*url::parseUrl("http://a.example.org/x.js")));
}

}  // namespace
}  // namespace glyphlens::scope
