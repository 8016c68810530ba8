/*
 * Checks the small rules under the HTTP layer: method names upper-cased with Unicode case mapping
 * and kept only when the result is a token, header names and values, the ChaCha block function
 * against a known vector, and the JSON text that a reply is written as. Each test calls a free
 * function with fixed input and compares the result exactly.
 */
#include "http/chacha_rng.hpp"
#include "http/http_method.hpp"
#include "http/http_reply.hpp"

#include <gtest/gtest.h>

#include <set>

namespace glyphlens::http {
namespace {

// The upper case follows full Unicode mapping, in which one character may become two, and the
// result must then be a token made of ASCII; text that stays outside ASCII, or holds spaces,
// controls or parentheses, gives nullopt.
TEST(HttpMethod, UpperCasesAsUnicodeDoesAndTakesAnyToken) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"get", "GET"},
        {"Post", "POST"},
        {"PROPFIND", "PROPFIND"},
        {"x-custom!", "X-CUSTOM!"},
        // Characters outside ASCII whose upper case lies in ASCII make a token too.
        {"po\u017Ft", "POST"},
        {"\uFB00", "FF"},
        {"gra\u00DF", "GRASS"},
        {"", std::nullopt},
        {"GET X", std::nullopt},
        {"GET\r\n", std::nullopt},
        {"g\u00E9t", std::nullopt},
        {"(GET)", std::nullopt},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(httpMethod(given), expected) << given;
}

// A name must be a token, so a space or a colon rejects it. A value may hold tabs and bytes from
// 0x80 up, but not CR, LF, NUL or DEL.
TEST(HttpHeaders, NamesAreTokensAndValuesHoldNoControlCharacters) {
    EXPECT_TRUE(isToken("x-request-id"));
    EXPECT_FALSE(isToken("x request"));
    EXPECT_FALSE(isToken("x:y"));
    EXPECT_TRUE(isHeaderValue("text/css; charset=utf-8\t\xE2\x9C\x93"));
    EXPECT_FALSE(isHeaderValue("a\r\nInjected: 1"));
    // Built with an explicit length of 3, so the NUL byte stays in the string instead of ending it
    // at "a".
    EXPECT_FALSE(isHeaderValue(std::string("a\0b", 3)));
    EXPECT_FALSE(isHeaderValue("a\x7F"));
}

TEST(ChaChaRng, MatchesThePublishedBlockFunctionVector) {
    // RFC 8439, 2.3.2: the key 00 01 .. 1f, block counter 1, nonce 00:00:00:09:00:00:00:4a:00:00:00:00;
    // its 96-bit nonce and 32-bit counter lay out the same words as our 64-bit counter and nonce.
    const ChaChaRng::Key key = {0x03020100, 0x07060504, 0x0b0a0908, 0x0f0e0d0c,
                                0x13121110, 0x17161514, 0x1b1a1918, 0x1f1e1d1c};
    // Key, 64-bit counter, the two nonce words and the round count, giving the 16 words of one
    // block.
    const auto block = ChaChaRng::block(key, 0x0900000000000001ULL, {0x4a000000, 0x00000000}, 20);
    const std::array<std::uint32_t, 16> expected = {
        0xe4e7f110, 0x15593bd1, 0x1fdd0f50, 0xc47120a3, 0xc7f4d1c7, 0x0368c033, 0x9aaa2204, 0x4e6cd4c3,
        0x466482d2, 0x09aa9f07, 0x05d7c214, 0xa2028bd9, 0xd19c12b5, 0xb94e16de, 0xe883d0cb, 0x4e3c50a2,
    };
    EXPECT_EQ(block, expected);

    // Twelve rounds differ, and the thread's generator gives varied ids.
    EXPECT_NE(ChaChaRng::block(key, 0x0900000000000001ULL, {0x4a000000, 0}, 12), expected);
    // One hundred 32-bit draws rarely collide, so more than 95 distinct values leaves room for
    // chance without letting a stuck generator pass.
    std::set<std::uint32_t> ids;
    for (int i = 0; i < 100; ++i) ids.insert(threadRandomU32().value());
    EXPECT_GT(ids.size(), 95U);
}

// Headers arrive unsorted and with a repeated name. The expected text shows keys in byte order,
// "headers" keeping only the last value of a repeated name, and "rawHeaders" keeping every value
// in arrival order.
TEST(HttpReply, WritesItsKeysAndHeaderNamesInByteOrder) {
    const HeaderList headers = {
        {"set-cookie", "a=1"}, {"content-type", "text/css"}, {"set-cookie", "b=2"}, {"x-quote", "say \"hi\""}};
    // The body ends with byte 0xFF, which is not valid UTF-8; as text data it comes out as the
    // replacement character seen in the expected JSON.
    const auto reply = writeHttpReply("https://example.com/a.css", 404, headers, "<p>\xC3\xA9\xFF</p>",
                                      ReplyDataType::text);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->text,
              R"({"data":"<p>é�</p>","headers":{"content-type":"text/css","set-cookie":"b=2",)"
              R"("x-quote":"say \"hi\""},"rawHeaders":{"content-type":["text/css"],"set-cookie":["a=1","b=2"],)"
              R"("x-quote":["say \"hi\""]},"status":404,"url":"https://example.com/a.css"})");
}

TEST(HttpReply, WritesEachFormOfData) {
    // Cuts the "data" value out of the reply: `{"data":` is 8 characters, so the value starts at
    // offset 8 and runs to `,"headers":`. A failed write becomes "failed: " followed by the error,
    // so error cases can be checked with `starts_with`.
    const auto data = [](std::string_view body, ReplyDataType type) -> std::string {
        auto reply = writeHttpReply("u", 200, {}, body, type);
        if (!reply) return "failed: " + reply.error();
        const std::string& text = reply->text;
        return text.substr(8, text.find(",\"headers\":") - 8);
    };
    // Binary data is written as an array of byte values from 0 to 255, and a NUL inside the body
    // is kept.
    EXPECT_EQ(data(std::string("\x00\x7F\x80\xFF", 4), ReplyDataType::binary), "[0,127,128,255]");
    EXPECT_EQ(data("", ReplyDataType::binary), "[]");
    EXPECT_EQ(data("", ReplyDataType::text), R"("")");
    // In text data a leading byte order mark is kept as it is, while the newline is escaped.
    EXPECT_EQ(data("\xEF\xBB\xBFok\n", ReplyDataType::text), "\"\xEF\xBB\xBFok\\n\"");
    // JSON data is parsed and written again: the outer blanks go and the keys come out sorted.
    EXPECT_EQ(data(R"( {"b":[1,2],"a":"x"} )", ReplyDataType::json), R"({"a":"x","b":[1,2]})");
    EXPECT_TRUE(data("{", ReplyDataType::json).starts_with("failed: Json Error: "));
    // Two hundred nested arrays fail with a recursion error instead of being parsed.
    EXPECT_TRUE(data(std::string(200, '['), ReplyDataType::json).starts_with("failed: Json Error: recursion"));
}

}  // namespace
}  // namespace glyphlens::http
