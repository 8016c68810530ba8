/*
 * Tests parseSemanticVersion: three dot-separated numbers, then optional pre-release and build
 * identifier lists. Texts it accepts must come back with every part split out. Texts it rejects
 * must fail with a message that quotes the input.
 */
#include "config/semantic_version.hpp"

#include <gtest/gtest.h>

namespace glyphlens {
namespace {

TEST(ParseSemanticVersion, ReadsEveryPart) {
    const struct {
        std::string_view text;
        // Fields in order: major, minor, patch, pre-release identifiers and build identifiers. The
        // last row is the largest unsigned 64-bit value, and one more than it must be refused.
        SemanticVersion version;
    } cases[] = {
        {"0.1.0", {0, 1, 0, {}, {}}},
        {"1.2.3", {1, 2, 3, {}, {}}},
        {"10.20.30", {10, 20, 30, {}, {}}},
        {"1.0.0-alpha", {1, 0, 0, {"alpha"}, {}}},
        {"1.0.0-alpha.1", {1, 0, 0, {"alpha", "1"}, {}}},
        {"1.0.0-0.3.7", {1, 0, 0, {"0", "3", "7"}, {}}},
        {"1.0.0-x-y-z.--", {1, 0, 0, {"x-y-z", "--"}, {}}},
        {"1.0.0-alpha+001", {1, 0, 0, {"alpha"}, {"001"}}},
        {"1.0.0+20130313144700", {1, 0, 0, {}, {"20130313144700"}}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}}},
        {"1.0.0+21AF26D3----117B344092BD", {1, 0, 0, {}, {"21AF26D3----117B344092BD"}}},
        {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, {}, {}}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseSemanticVersion(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().message;
        EXPECT_EQ(*parsed, c.version) << c.text;
    }
}

TEST(ParseSemanticVersion, RejectsWhatIsNoSemanticVersion) {
    // Rejects leading zeros in numbers and in numeric pre-release identifiers, although "001" is
    // accepted as build metadata. Also rejects empty identifiers, bytes other than letters, digits
    // and hyphen, surrounding spaces and a leading v.
    for (const std::string_view text :
         {"", "1", "1.2", "1.2.3.4", "01.1.1", "1.01.1", "1.1.01", "v1.2.3", " 1.2.3", "1.2.3 ", "1..3", "1.2.-3",
          "a.b.c", "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b", "1.2.3+a..b", "1.2.3+.", "+1.2.3",
          "18446744073709551616.0.0", "1.2.3-beta!"}) {
        const auto parsed = parseSemanticVersion(text);
        EXPECT_FALSE(parsed.has_value()) << '"' << text << '"';
        // The guard keeps error() from being read when a text did parse.
        if (!parsed) {
            EXPECT_NE(parsed.error().message.find(text), std::string::npos) << parsed.error().message;
        }
    }
}

}  // namespace
}  // namespace glyphlens
