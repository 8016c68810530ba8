#include "testdata_json.hpp"
#include "url/domain_to_ascii.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>

namespace glyphlens::url {
namespace {

// UTS #46 ToASCII (non-transitional) as the URL Standard's host parser uses it: every case of
// the web-platform-tests' IDNA data, read as the host of an https URL, becomes the data's host or
// fails where the data has none. The empty domain cannot stand as a host in a URL's text, so it
// goes to domainToAscii itself.
TEST(IdnaWebPlatformTests, EveryHostBecomesTheDataSaysOrFails) {
    const auto cases =
        testing_support::readWebPlatformTestJson(testing_support::testdataFolder() / "IdnaTestV2.json");
    std::size_t checked = 0;
    for (const auto& entry : cases) {
        if (!entry.is_object()) continue;  // comments
        const std::string input = entry["input"];
        if (input.empty()) {
            EXPECT_EQ(domainToAscii(input), entry["output"].get<std::string>());
            ++checked;
            continue;
        }
        const auto parsed = parseUrl("https://" + input + "/x");
        ++checked;
        const std::string where = "input " + nlohmann::json(input).dump() + " " + entry.value("comment", "");
        if (entry["output"].is_null()) {
            EXPECT_FALSE(parsed.has_value()) << where << " gave " << parsed->hostname();
        } else if (!parsed.has_value()) {
            ADD_FAILURE() << where << " failed: " << describe(parsed.error());
        } else {
            EXPECT_EQ(parsed->hostname(), entry["output"]) << where;
        }
    }
    EXPECT_EQ(checked, 2622U);
}

}  // namespace
}  // namespace glyphlens::url
