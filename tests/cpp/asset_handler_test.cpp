/*
 * Tests how appAssetHandler answers custom-scheme requests from a table of Brotli-compressed
 * assets, and that assetSchemeHandler refuses every request. A request URI is reduced to a path,
 * normalised to a table key, looked up and decompressed. A miss or a stream that does not
 * decompress writes one diagnostic line and falls back, first to a folder's index.html and then to
 * the root document; only when that also fails does the handler return an error. A successful
 * answer has status 200, a media type that comes from sniffing the body before the extension is
 * consulted, and one CORS header. Tests use either the real embedded table or a fixture filled
 * with given bytes.
 */
#include "assets/asset_handler.hpp"
#include "assets/asset_scheme_handler.hpp"
#include "embedded_assets_fixture.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace glyphlens {
namespace {

// Its name matches the scheme of the request URIs below and of the expected allow-origin value.
const AppScheme scheme{.name = "glyphlens"};
constexpr std::string_view script = "/assets/index.c3d938dd.js";

// Returns the decompressed bytes stored under a key. On a failed lookup it records a test failure
// and returns an empty vector, so a missing asset shows up as a mismatch rather than a crash.
std::vector<std::uint8_t> served(std::string_view key) {
    auto bytes = lookupAsset(embeddedAssetTable(), key);
    EXPECT_TRUE(bytes.has_value()) << key;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(EmbeddedAssetTable, HoldsExactlyThePageFilesAndEachDecompresses) {
    const std::set<std::string_view> expected{
        "/index.html",
        "/assets/index.c3d938dd.js",
        "/assets/index.76c76df5.css",
        "/assets/LatoLatin-Regular.ddd4ef7f.woff2",
        "/assets/LatoLatin-Semibold.267eef30.woff2",
        "/assets/logo.b1c6b3d1.png",
        "/assets/background-image.deef39da.png",
    };
    std::set<std::string_view> paths;
    for (const AssetEntry& entry : embeddedAssetTable()) {
        paths.insert(entry.assetPath);
        // Every entry must decompress to a non-empty body, not merely appear in the table.
        EXPECT_FALSE(served(entry.assetPath).empty()) << entry.assetPath;
        // The stream header codes its window size in the first bits: a set bit, then 22 - 17.
        ASSERT_FALSE(entry.compressedBytes.empty());
        // In the Brotli header the low bit is set and the next three bits hold window bits minus
        // 17; for 22 that is 5, binary 101, so the low nibble reads 1011 = 0x0B.
        EXPECT_EQ(entry.compressedBytes[0] & 0x0F, 0x0B) << entry.assetPath << " does not use a 2^22-byte window";
    }
    // Comparing both the set and the table size catches a duplicated path, which the set alone
    // would hide.
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(embeddedAssetTable().size(), expected.size());
}

TEST(EmbeddedAssetTable, ThePageLoadsItsScriptAsAModuleAndItsStyleSheet) {
    const auto bytes = served("/index.html");
    const std::string document(bytes.begin(), bytes.end());
    EXPECT_TRUE(document.starts_with("<!DOCTYPE html>")) << document;
    EXPECT_NE(document.find(R"(<html lang="zh-cn">)"), std::string::npos);
    EXPECT_NE(document.find(R"(<script type="module" crossorigin src="/assets/index.c3d938dd.js"></script>)"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find(R"(href="/assets/index.76c76df5.css")"), std::string::npos) << document;
    EXPECT_NE(document.find(R"(<div id="root"></div>)"), std::string::npos);
}

// One request with its expected answer: servedKey names the table entry whose decompressed bytes
// must be the body, and diagnostic must equal the whole diagnostic output.
struct RequestCase {
    std::string_view uri;
    std::string_view servedKey;
    std::string_view mediaType;
    std::string_view diagnostic;  // the standard-error line, or empty

    // Prints only the URI, so a failing parameter is reported by its request.
    friend void PrintTo(const RequestCase& c, std::ostream* out) { *out << '"' << c.uri << '"'; }
};

class AppAssetHandlerRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(AppAssetHandlerRequests, AnswersByTheRoutingRules) {
    const RequestCase& c = GetParam();
    std::ostringstream diagnostics;
    const auto response = appAssetHandler(embeddedAssetTable(), scheme, c.uri, diagnostics);
    ASSERT_TRUE(response.has_value()) << response.error().message;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->reason, "OK");
    EXPECT_EQ(response->mediaType, c.mediaType);
    using Header = std::pair<std::string, std::string>;
    // Exactly one header is expected, for fallbacks and foreign hosts as much as for direct hits.
    EXPECT_EQ(response->headers, (std::vector<Header>{{"access-control-allow-origin", "glyphlens://localhost"}}));
    EXPECT_EQ(response->body, served(c.servedKey));
    EXPECT_EQ(diagnostics.str(), c.diagnostic);
}

// The cases cover the root with and without a slash, queries and fragments that are ignored, each
// page asset with its media type, separator normalisation, the fallback line for unknown names,
// and URIs whose host or scheme do not match.
INSTANTIATE_TEST_SUITE_P(
    Paths, AppAssetHandlerRequests,
    testing::Values(
        RequestCase{"glyphlens://localhost/", "/index.html", "text/html", ""},
        RequestCase{"glyphlens://localhost", "/index.html", "text/html", ""},
        RequestCase{"glyphlens://localhost/index.html?lang=zh#top", "/index.html", "text/html", ""},
        RequestCase{"glyphlens://localhost/?q=1", "/index.html", "text/html", ""},
        RequestCase{"glyphlens://localhost/assets/index.c3d938dd.js", script, "text/javascript", ""},
        RequestCase{"glyphlens://localhost/assets/index.76c76df5.css", "/assets/index.76c76df5.css", "text/css", ""},
        RequestCase{"glyphlens://localhost/assets/LatoLatin-Regular.ddd4ef7f.woff2",
                    "/assets/LatoLatin-Regular.ddd4ef7f.woff2", "application/font-woff", ""},
        RequestCase{"glyphlens://localhost/assets/LatoLatin-Semibold.267eef30.woff2",
                    "/assets/LatoLatin-Semibold.267eef30.woff2", "application/font-woff", ""},
        RequestCase{"glyphlens://localhost/assets/logo.b1c6b3d1.png", "/assets/logo.b1c6b3d1.png", "image/png", ""},
        RequestCase{"glyphlens://localhost/assets/background-image.deef39da.png",
                    "/assets/background-image.deef39da.png", "image/png", ""},
        // Separators: encoded "/", encoded "\", doubled and "." components all name the script.
        RequestCase{"glyphlens://localhost/assets%2Findex.c3d938dd.js", script, "text/javascript", ""},
        RequestCase{"glyphlens://localhost/assets%2findex.c3d938dd.js", script, "text/javascript", ""},
        RequestCase{"glyphlens://localhost/assets%5Cindex.c3d938dd.js", script, "text/javascript", ""},
        RequestCase{"glyphlens://localhost/assets//index.c3d938dd.js", script, "text/javascript", ""},
        RequestCase{"glyphlens://localhost//assets/./index.c3d938dd.js", script, "text/javascript", ""},
        // Unknown names fall back to the document, with the one line, whatever the fallback finds.
        RequestCase{"glyphlens://localhost/abc", "/index.html", "text/html",
                    "Asset `abc` not found; fallback to abc.html\n"},
        RequestCase{"glyphlens://localhost/index", "/index.html", "text/html",
                    "Asset `index` not found; fallback to index.html\n"},
        // The sniffer sees the document before the extension is asked.
        RequestCase{"glyphlens://localhost/abc.js", "/index.html", "text/html",
                    "Asset `abc.js` not found; fallback to abc.js.html\n"},
        // A path ending in ".svg" is never sniffed.
        RequestCase{"glyphlens://localhost/abc.svg", "/index.html", "image/svg+xml",
                    "Asset `abc.svg` not found; fallback to abc.svg.html\n"},
        // Lookups are case-sensitive.
        RequestCase{"glyphlens://localhost/INDEX.HTML", "/index.html", "text/html",
                    "Asset `INDEX.HTML` not found; fallback to INDEX.HTML.html\n"},
        RequestCase{"glyphlens://localhost/assets/", "/index.html", "text/html",
                    "Asset `assets` not found; fallback to assets.html\n"},
        // A "%" without two hexadecimal digits stays as written.
        RequestCase{"glyphlens://localhost/%zz.js", "/index.html", "text/html",
                    "Asset `%zz.js` not found; fallback to %zz.js.html\n"},
        RequestCase{"glyphlens://localhost/50%", "/index.html", "text/html",
                    "Asset `50%` not found; fallback to 50%.html\n"},
        // ".." is a component like any other and is never resolved.
        RequestCase{"glyphlens://localhost/assets/../index.html", "/index.html", "text/html",
                    "Asset `assets/../index.html` not found; fallback to assets/../index.html.html\n"},
        // Bytes that are no UTF-8 become U+FFFD in the path.
        RequestCase{"glyphlens://localhost/%FF", "/index.html", "text/html",
                    "Asset `\xEF\xBF\xBD` not found; fallback to \xEF\xBF\xBD.html\n"},
        // Another host, or another scheme, leaves the raw path empty: the document, silently.
        RequestCase{"glyphlens://other/assets/index.c3d938dd.js", "/index.html", "text/html", ""},
        RequestCase{"asset://localhost/assets/index.c3d938dd.js", "/index.html", "text/html", ""},
        RequestCase{"", "/index.html", "text/html", ""}));

// Both bodies end in a lone 0xE9 byte, which is not valid UTF-8. The HTML answer turns it into the
// UTF-8 replacement character, while the .bin answer returns the bytes unchanged with
// application/octet-stream as its type.
TEST(AppAssetHandler, ReencodesHtmlAsUtf8AndLeavesOtherFilesAlone) {
    test::AssetTableFixture fixture;
    fixture.addCompressed("/index.html", "<!DOCTYPE html><p>caf\xE9</p>");
    fixture.addCompressed("/raw.bin", "caf\xE9");
    std::ostringstream diagnostics;

    const auto html = appAssetHandler(fixture.table(), scheme, "glyphlens://localhost/", diagnostics);
    ASSERT_TRUE(html.has_value());
    EXPECT_EQ(std::string(html->body.begin(), html->body.end()), "<!DOCTYPE html><p>caf\xEF\xBF\xBD</p>");

    const auto raw = appAssetHandler(fixture.table(), scheme, "glyphlens://localhost/raw.bin", diagnostics);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(std::string(raw->body.begin(), raw->body.end()), "caf\xE9");
    EXPECT_EQ(raw->mediaType, "application/octet-stream");
}

TEST(AppAssetHandler, TreatsAStreamThatDoesNotDecompressAsAbsent) {
    test::AssetTableFixture fixture;
    fixture.addCompressed("/index.html", "<!DOCTYPE html>");
    // Three bad streams: a hand-written four-byte stream, a good stream missing its last byte, and
    // a good stream followed by one extra zero byte. Each must be treated as a missing asset.
    fixture.add("/broken.js", {0x1B, 0x03, 0x00, 0x00});
    auto truncated = test::brotliCompress("console.log(1)");
    truncated.pop_back();
    fixture.add("/truncated.js", truncated);
    auto trailing = test::brotliCompress("console.log(1)");
    trailing.push_back(0);
    fixture.add("/trailing.js", trailing);

    for (const char* uri : {"glyphlens://localhost/broken.js", "glyphlens://localhost/truncated.js",
                            "glyphlens://localhost/trailing.js"}) {
        std::ostringstream diagnostics;
        const auto response = appAssetHandler(fixture.table(), scheme, uri, diagnostics);
        ASSERT_TRUE(response.has_value()) << uri;
        EXPECT_EQ(std::string(response->body.begin(), response->body.end()), "<!DOCTYPE html>") << uri;
        // Each failure must leave some diagnostic text, though its wording is not pinned here.
        EXPECT_FALSE(diagnostics.str().empty()) << uri;
    }
}

// For docs/ the key docs misses, and docs/index.html is served ahead of the root document, while
// the diagnostic still names docs.html.
TEST(AppAssetHandler, FallsBackToTheFolderIndexBeforeTheRootDocument) {
    test::AssetTableFixture fixture;
    fixture.addCompressed("/index.html", "<!DOCTYPE html>root");
    fixture.addCompressed("/docs/index.html", "<!DOCTYPE html>docs");
    std::ostringstream diagnostics;
    const auto response = appAssetHandler(fixture.table(), scheme, "glyphlens://localhost/docs/", diagnostics);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(std::string(response->body.begin(), response->body.end()), "<!DOCTYPE html>docs");
    EXPECT_EQ(diagnostics.str(), "Asset `docs` not found; fallback to docs.html\n");
}

// With no /index.html in the table, even the root request misses. The diagnostic names the key
// index.html, and because the fallback is absent too, the handler returns an error instead of a
// response.
TEST(AppAssetHandler, FailsOnlyWhenNotEvenTheDocumentCanBeServed) {
    test::AssetTableFixture fixture;
    fixture.addCompressed("/other.js", "1");
    std::ostringstream diagnostics;
    EXPECT_FALSE(appAssetHandler(fixture.table(), scheme, "glyphlens://localhost/", diagnostics).has_value());
    EXPECT_EQ(diagnostics.str(), "Asset `index.html` not found; fallback to index.html.html\n");
}

// Sends 20000 random request strings behind four prefixes, ranging from scheme and host down to
// nothing; every one must get a 200 with a non-empty body.
TEST(AppAssetHandler, AnswersEveryRandomRequestPathWithoutFailing) {
    // Bytes a request path may hold after WebKit or a caller got it wrong: separators of both
    // kinds, dots, escapes good and bad, bytes of broken UTF-8, control characters.
    constexpr std::string_view alphabet = "/\\.%%2F5cAz09?#:\x00\x01\x7F\x80\xBF\xC3\xE2\xF0\xF4\xFF"
                                          "assetsindex.c3d938dd.js";
    // A fixed seed keeps every run on the same sequence of URIs, so a failure can be replayed.
    std::mt19937 random(20261216);
    const std::vector<std::string> prefixes{"glyphlens://localhost/", "glyphlens://localhost", "glyphlens://", ""};
    std::ostringstream diagnostics;
    for (int i = 0; i < 20000; ++i) {
        std::string uri = prefixes[random() % prefixes.size()];
        // Every hundredth request (i = 0, 100, 200, and so on) may be up to 69999 bytes long; all
        // the others stay under 64 bytes.
        const std::size_t length = random() % (i % 100 == 0 ? 70000 : 64);
        for (std::size_t k = 0; k < length; ++k) uri.push_back(alphabet[random() % alphabet.size()]);
        const auto response = appAssetHandler(embeddedAssetTable(), scheme, uri, diagnostics);
        ASSERT_TRUE(response.has_value()) << uri;
        ASSERT_EQ(response->status, 200);
        ASSERT_FALSE(response->body.empty());
        // Clearing the stream on each pass keeps the diagnostics from piling up over all
        // iterations.
        diagnostics.str("");
    }
}

// Every URI here is refused the same way, including one with the glyphlens scheme: status 403, the
// reason text OK, no media type, no headers and an empty body.
TEST(AssetSchemeHandler, RefusesEveryRequestWithAnEmptyForbiddenAnswer) {
    for (const char* uri : {"asset://localhost/", "asset://localhost/etc/passwd", "asset://localhost/%2E%2E/x",
                            "asset://other/x", "glyphlens://localhost/"}) {
        const SchemeResponse response = assetSchemeHandler(uri);
        EXPECT_EQ(response.status, 403) << uri;
        EXPECT_EQ(response.reason, "OK");
        EXPECT_FALSE(response.mediaType.has_value());
        EXPECT_TRUE(response.headers.empty());
        EXPECT_TRUE(response.body.empty());
    }
}

}  // namespace
}  // namespace glyphlens
