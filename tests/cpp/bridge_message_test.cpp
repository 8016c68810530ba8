/*
 * Tests decodeBridgeMessage, which parses a JSON object into cmd, callback, error and an optional
 * moduleName, and gathers every other top-level key into a JSON payload. Failures come back as an
 * error string that begins with the reason. The tests check missing, duplicated and wrongly typed
 * fields, non-objects, trailing text and nesting depth.
 */
#include "bridge/bridge_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace glyphlens {
namespace {

// Builds a message whose nesting depth equals depth: the object counts as one level and "deep"
// holds depth - 1 nested arrays, so nested(128) is the object plus 127 arrays.
std::string nested(std::size_t depth) {
    // The message object itself is the first level.
    return R"({"cmd":"x","callback":1,"error":2,"deep":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') +
           "}";
}

struct Refusal {
    const char* name;
    std::string text;
    std::string description;  // the start of the reader's description

    friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

class RefusedMessage : public testing::TestWithParam<Refusal> {};

// Only the start of the error is compared; nothing after the expected prefix is checked.
TEST_P(RefusedMessage, IsNotDecodedAndSaysWhy) {
    const auto decoded = decodeBridgeMessage(GetParam().text);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_TRUE(decoded.error().starts_with(GetParam().description)) << decoded.error();
}

// The id 18446744073709551616 is 2^64, one past the largest u64, so it is read as floating point
// and refused. The refusal cases also use nested(129), one level past the accepted depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMessage,
    testing::Values(
        Refusal{"NoCallback", R"({"cmd":"moduleCall","error":2,"moduleName":"Http"})", "missing field `callback`"},
        Refusal{"NoError", R"({"cmd":"moduleCall","callback":1})", "missing field `error`"},
        Refusal{"NoCommand", R"({"callback":1,"error":2})", "missing field `cmd`"},
        Refusal{"CommandTwice", R"({"cmd":"a","callback":1,"error":2,"cmd":"b"})", "duplicate field `cmd`"},
        Refusal{"CallbackTwice", R"({"cmd":"a","callback":1,"error":2,"callback":3})", "duplicate field `callback`"},
        Refusal{"ModuleNameTwice", R"({"cmd":"a","callback":1,"error":2,"moduleName":null,"moduleName":"Http"})",
                "duplicate field `moduleName`"},
        Refusal{"CommandNotText", R"({"cmd":7,"callback":1,"error":2})", "invalid type: integer `7`"},
        Refusal{"NegativeId", R"({"cmd":"a","callback":-1,"error":2})", "invalid value: integer `-1`, expected u64"},
        Refusal{"FractionalId", R"({"cmd":"a","callback":1.5,"error":2})", "invalid type: floating point `1.5`"},
        Refusal{"IdPastTheLargest", R"({"cmd":"a","callback":18446744073709551616,"error":2})",
                "invalid type: floating point"},
        Refusal{"IdAsText", R"({"cmd":"a","callback":"1","error":2})", R"(invalid type: string "1", expected u64)"},
        Refusal{"ModuleNameNotText", R"({"cmd":"a","callback":1,"error":2,"moduleName":5})", "invalid type: integer"},
        Refusal{"NotAnObject", R"(["cmd",1,2])", "invalid type: sequence"},
        Refusal{"TrailingText", R"({"cmd":"a","callback":1,"error":2} x)", "parse error at line 1"},
        Refusal{"TwoObjects", R"({"cmd":"a","callback":1,"error":2}{})", "parse error at line 1"},
        Refusal{"Unfinished", R"({"cmd":"a","callback":1,)", "parse error at line 1"},
        Refusal{"Empty", "", "parse error at line 1"}, Refusal{"TooDeep", nested(129), "recursion limit exceeded"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Whitespace around the object is accepted, and ids as large as the u64 maximum decode. The four
// named keys leave the object, and every other key, with its nested value, lands in the payload.
TEST(BridgeMessage, DecodesTheFourKeysAndGathersTheRestIntoThePayload) {
    const auto decoded = decodeBridgeMessage(
        R"( {"cmd":"moduleCall","callback":4294967295,"error":18446744073709551615,"moduleName":"Http",)"
        R"("message":{"cmd":"httpRequest","client":7},"extra":[1,{"a":null}]} )");
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->cmd, "moduleCall");
    EXPECT_EQ(decoded->callback, 4294967295U);
    EXPECT_EQ(decoded->error, 18446744073709551615U);
    EXPECT_EQ(decoded->moduleName, "Http");
    EXPECT_EQ(decoded->payload, nlohmann::json::parse(R"({"message":{"cmd":"httpRequest","client":7},
                                                          "extra":[1,{"a":null}]})"));
}

// A null moduleName decodes the same as an absent one, and with no other keys the payload stays
// empty.
TEST(BridgeMessage, ANullOrMissingModuleNameMakesNoModuleCall) {
    for (const char* text : {R"({"cmd":"x","callback":0,"error":0,"moduleName":null})", R"({"cmd":"x","callback":0,"error":0})"}) {
        const auto decoded = decodeBridgeMessage(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_FALSE(decoded->moduleName.has_value()) << text;
        EXPECT_TRUE(decoded->payload.empty()) << text;
    }
}

TEST(BridgeMessage, AcceptsNestingUpToTheLimit) {
    // nested(128) sits exactly at the limit, while nested(129) among the refusals is the first
    // depth turned away.
    EXPECT_TRUE(decodeBridgeMessage(nested(128)).has_value());
    // Deep nesting far past the limit is refused without exhausting the stack.
    EXPECT_FALSE(decodeBridgeMessage(nested(1'000'000)).has_value());
}

// Duplicate checks apply only to the four named keys at the top level. A repeated payload key
// keeps its last value, "y", and cmd and callback inside message are ordinary payload content.
TEST(BridgeMessage, RepeatedPayloadKeysAndNestedMessageKeysAreNoDuplicates) {
    const auto decoded = decodeBridgeMessage(
        R"({"cmd":"a","callback":1,"error":2,"url":"x","url":"y","message":{"cmd":"b","callback":3}})");
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->payload["url"], "y");
    EXPECT_EQ(decoded->payload["message"]["cmd"], "b");
}

}  // namespace
}  // namespace glyphlens
