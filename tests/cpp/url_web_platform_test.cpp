#include "testdata_json.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>

namespace glyphlens::url {
namespace {

// Every case of the web-platform-tests' URL parser data, with and without a base: the parse
// fails where it must, and otherwise the href and every part are those the data gives.
// `searchParams` is the query's URLSearchParams form, not the parser's, and is not compared.
TEST(UrlWebPlatformTests, EveryCaseParsesAsTheDataSays) {
    const auto cases =
        testing_support::readWebPlatformTestJson(testing_support::testdataFolder() / "urltestdata.json");
    std::size_t checked = 0;
    for (const auto& entry : cases) {
        if (!entry.is_object()) continue;  // comments
        const std::string input = entry["input"];
        std::optional<Url> base;
        if (!entry["base"].is_null()) {
            auto parsedBase = parseUrl(entry["base"].get<std::string>());
            ASSERT_TRUE(parsedBase.has_value()) << "base " << entry["base"];
            base = std::move(*parsedBase);
        }
        const auto parsed = base ? parseUrl(input, *base) : parseUrl(input);
        ++checked;
        const std::string where = "input " + nlohmann::json(input).dump() + " base " + entry["base"].dump();
        if (entry.value("failure", false)) {
            EXPECT_FALSE(parsed.has_value()) << where << " gave " << parsed->href();
            continue;
        }
        if (!parsed.has_value()) {
            ADD_FAILURE() << where << " failed: " << describe(parsed.error());
            continue;
        }
        EXPECT_EQ(parsed->href(), entry["href"]) << where;
        EXPECT_EQ(parsed->protocol(), entry["protocol"]) << where;
        EXPECT_EQ(parsed->username(), entry["username"]) << where;
        EXPECT_EQ(parsed->password(), entry["password"]) << where;
        EXPECT_EQ(parsed->hostAndPort(), entry["host"]) << where;
        EXPECT_EQ(parsed->hostname(), entry["hostname"]) << where;
        EXPECT_EQ(parsed->port() ? std::to_string(*parsed->port()) : "", entry["port"]) << where;
        EXPECT_EQ(parsed->pathname(), entry["pathname"]) << where;
        EXPECT_EQ(parsed->search(), entry["search"]) << where;
        EXPECT_EQ(parsed->hash(), entry["hash"]) << where;
        if (entry.contains("origin")) {
            EXPECT_EQ(parsed->origin(), entry["origin"]) << where;
        }
    }
    EXPECT_EQ(checked, 866U);
}

}  // namespace
}  // namespace glyphlens::url
