/*
 * These tests check decodeHttpCommand, which turns a page's JSON message into one of three
 * commands (createClient, httpRequest, dropClient) or into an error text. The first test compares
 * the exact refusal for each malformed input. The others take the decoded variant apart and check
 * the normalised URL, the response type, durations in both forms and client ids at the edges of
 * the u32 range.
 */
#include "http/http_commands.hpp"

#include <gtest/gtest.h>

namespace glyphlens::http {
namespace {

using nlohmann::json;

// Gives the error text, or "decoded" when the message is accepted, so accepted and refused cases
// fit in one string comparison.
std::string refusal(const std::string& message) {
    auto decoded = decodeHttpCommand(json::parse(message));
    return decoded ? "decoded" : decoded.error();
}

// Wraps `options` in an httpRequest for client 1, so that only the option under test can fail.
std::string request(const std::string& options) {
    return refusal(R"({"cmd":"httpRequest","client":1,"options":)" + options + "}");
}

// Client ids must fit in a u32: 4294967296 (2^32) and −1 are refused. Timeouts must be whole
// seconds or a secs/nanos record, responseType must be 1 to 3, and header names or values with
// spaces or CRLF are refused.
TEST(HttpCommands, RefusesWithTheDecodersText) {
    const std::pair<std::string, std::string> cases[] = {
        {refusal(R"({"cmd":"fetch"})"), "unknown variant `fetch`, expected one of `createClient`, `httpRequest`, `dropClient`"},
        {refusal(R"({"client":1})"), "missing field `cmd`"},
        {refusal(R"({"cmd":"httpRequest","options":{"url":"https://a.b/","method":"GET"}})"), "missing field `client`"},
        {refusal(R"({"cmd":"httpRequest","client":1})"), "missing field `options`"},
        {refusal(R"({"cmd":"dropClient"})"), "missing field `client`"},
        {refusal(R"({"cmd":"dropClient","client":4294967296})"), "invalid value: integer `4294967296`, expected u32"},
        {refusal(R"({"cmd":"dropClient","client":-1})"), "invalid value: integer `-1`, expected u32"},
        {request(R"({"url":"https://a.b/"})"), "missing field `method`"},
        {request(R"({"method":"GET"})"), "missing field `url`"},
        {request(R"({"url":"icons.css","method":"GET"})"),
         R"(invalid value: string "icons.css", expected relative URL without a base)"},
        {request(R"({"url":"http://a b/\"\\\n","method":"GET"})"),
         R"(invalid value: string "http://a b/\"\\\n", expected invalid domain character)"},
        {request(R"({"url":"https://a.b:99999/","method":"GET"})"),
         R"(invalid value: string "https://a.b:99999/", expected invalid port number)"},
        {request(R"({"url":"https://a.b/","method":"GET","responseType":0})"), "invalid value: 0, expected one of: 1, 2, 3"},
        {request(R"({"url":"https://a.b/","method":"GET","responseType":4})"), "invalid value: 4, expected one of: 1, 2, 3"},
        {request(R"({"url":"https://a.b/","method":"GET","timeout":1.5})"),
         "invalid value: floating point `1.5`, expected whole seconds or a record of secs and nanos"},
        {request(R"({"url":"https://a.b/","method":"GET","timeout":"5"})"),
         R"(invalid value: string "5", expected whole seconds or a record of secs and nanos)"},
        {request(R"({"url":"https://a.b/","method":"GET","headers":{"bad name":"x"}})"), "invalid header `bad name` `x`"},
        {request(R"({"url":"https://a.b/","method":"GET","headers":{"x-a":"1\r\nx-b: 2"}})"),
         "invalid header `x-a` `1\r\nx-b: 2`"},
        {request(R"({"url":"https://a.b/","method":"GET","body":{"type":"Xml","payload":""}})"),
         "unknown variant `Xml`, expected one of `Form`, `Json`, `Text`, `Bytes`"},
        {refusal(R"({"cmd":"createClient","options":{"connectTimeout":-3}})"),
         "invalid value: integer `-3`, expected whole seconds or a record of secs and nanos"},
    };
    // Each pair holds the text that was decoded and the text expected.
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

TEST(HttpCommands, DecodesTheRequestThePageSends) {
    auto decoded = decodeHttpCommand(json::parse(
        R"({"cmd":"httpRequest","client":4294967295,"options":{"url":"  HTTPS://Example.COM:443","method":"get",)"
        R"("responseType":3,"unknownKey":true}})"));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    const auto& command = std::get<HttpRequestCommand>(*decoded);
    EXPECT_EQ(command.client, 4294967295U);
    // Decoding trims the spaces, lowercases the scheme and host, drops the default port 443 and
    // adds the root path.
    EXPECT_EQ(command.options.url.href(), "https://example.com/");
    // The method keeps the case it was sent in.
    EXPECT_EQ(command.options.method, "get");
    // responseType 3 decodes to binary, and the unknown key is ignored rather than refused.
    EXPECT_EQ(command.options.responseType, ReplyDataType::binary);

    // Without responseType the body is parsed as JSON; durations come in both forms.
    decoded = decodeHttpCommand(json::parse(
        R"({"cmd":"httpRequest","client":0,"options":{"url":"http://a.b/x?q#f","method":"POST","timeout":{"secs":2,"nanos":5},)"
        R"("query":{"k":"v w"},"headers":{"x-a":"1"},"body":{"type":"Json","payload":{"a":1}}}})"));
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    const auto& full = std::get<HttpRequestCommand>(*decoded).options;
    EXPECT_EQ(full.responseType, ReplyDataType::json);
    // A secs/nanos record of {2, 5} adds up to 2 s plus 5 ns.
    EXPECT_EQ(full.timeout, std::chrono::seconds(2) + std::chrono::nanoseconds(5));
    EXPECT_EQ(full.query, (std::vector<std::pair<std::string, std::string>>{{"k", "v w"}}));
    ASSERT_TRUE(full.body.has_value());
    EXPECT_EQ(full.body->type, RequestBody::Type::json);
}

TEST(HttpCommands, DecodesClientCommands) {
    auto created = decodeHttpCommand(json::parse(R"({"cmd":"createClient"})"));
    ASSERT_TRUE(created.has_value());
    // Without options, no redirect limit is set.
    EXPECT_FALSE(std::get<CreateClientCommand>(*created).options.maxRedirections.has_value());
    created = decodeHttpCommand(json::parse(R"({"cmd":"createClient","options":{"maxRedirections":3,"connectTimeout":7}})"));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(std::get<CreateClientCommand>(*created).options.maxRedirections, 3U);
    // A bare integer is read as whole seconds: 7 becomes 7 s.
    EXPECT_EQ(std::get<CreateClientCommand>(*created).options.connectTimeout, std::chrono::seconds(7));
    // The longest duration the decoder takes is held at the longest a count of nanoseconds can be.
    created = decodeHttpCommand(
        json::parse(R"({"cmd":"createClient","options":{"connectTimeout":{"secs":9223372035,"nanos":4294967295}}})"));
    ASSERT_TRUE(created.has_value());
    // 9223372035 s plus 4294967295 ns is 9223372039294967295 ns, which is above the int64 maximum
    // of 9223372036854775807, so the value is clamped there.
    EXPECT_EQ(std::get<CreateClientCommand>(*created).options.connectTimeout, std::chrono::nanoseconds::max());
    const auto dropped = decodeHttpCommand(json::parse(R"({"cmd":"dropClient","client":9})"));
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(std::get<DropClientCommand>(*dropped).client, 9U);
}

}  // namespace
}  // namespace glyphlens::http
