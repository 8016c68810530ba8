/*
 * These tests compile glob patterns with GlobPattern::compile, then check matches against texts or
 * check the error text given by describe. The cases cover literals, the two path separators, ?, *,
 * bracket lists and ** as a whole path component. One case checks that a pattern with many stars
 * still fails quickly on a long text.
 */
#include "scope/glob_pattern.hpp"

#include <gtest/gtest.h>

namespace glyphlens::scope {
namespace {

// One row: the pattern, a text, and whether that text must match.
struct MatchCase {
    std::string_view pattern;
    std::string_view text;
    bool matches;
};

TEST(GlobPattern, MatchesEachTokenAsTheLanguageSays) {
    const MatchCase cases[] = {
        // literal characters, case-sensitive; the two separators match each other
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"abc", "abcd", false},
        {"a/b", "a\\b", true},
        {"a\\b", "a/b", true},
        // ? is one character, a separator included
        {"a?c", "abc", true},
        {"a?c", "a/c", true},
        {"a?c", "ac", false},
        // * is any run, empty and separators included
        {"a*", "a", true},
        {"a*c", "a/x/yc", true},
        {"*.css", "https://x/a.css", true},
        {"*.css", "https://x/a.js", false},
        // bracket lists, ranges, negation; the first character is literal
        {"[abc]", "b", true},
        {"[a-c]x", "cx", true},
        {"[a-c]x", "dx", false},
        {"[!a-c]", "d", true},
        {"[!a-c]", "b", false},
        {"[]]", "]", true},
        {"[!]]", "]", false},
        {"[!]]", "a", true},
        {"[-a]", "-", true},
        // ** spans whole components, the separator after it belonging to it
        {"**/", "", true},
        {"**/", "anything/at/all", true},
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/xb", false},
        {"a/**", "a/", true},
        {"a/**", "a/x/y", true},
        {"http://**/", "http://example.com/a?b#c", true},
        {"http://**/", "http://", true},
        {"http://**/", "https://example.com/", false},
    };
    // Every pattern in this table must compile, so a failure here points at compile rather than
    // matches.
    for (const auto& [pattern, text, matches] : cases) {
        const auto compiled = GlobPattern::compile(pattern);
        ASSERT_TRUE(compiled.has_value()) << pattern;
        EXPECT_EQ(compiled->matches(text), matches) << "pattern " << pattern << " text " << text;
    }
}

// Each malformed pattern must fail to compile, and its error must read exactly as given: an open
// or empty bracket, ** glued to other characters, or three stars in a row.
TEST(GlobPattern, RefusesEachMalformedPatternWithItsText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[abc", "invalid range pattern"},
        {"a[", "invalid range pattern"},
        {"[]", "invalid range pattern"},
        {"[!]", "invalid range pattern"},
        {"a**/", "recursive wildcards must form a single path component"},
        {"/**a", "recursive wildcards must form a single path component"},
        {"http://**.example/", "recursive wildcards must form a single path component"},
        {"***", "wildcards are either regular `*` or recursive `**`"},
        {"https://***/", "wildcards are either regular `*` or recursive `**`"},
    };
    for (const auto& [pattern, reason] : cases) {
        const auto compiled = GlobPattern::compile(pattern);
        ASSERT_FALSE(compiled.has_value()) << pattern;
        EXPECT_EQ(describe(compiled.error()), reason) << pattern;
    }
}

// The text has no 'b', so it must fail; with eight stars over 200000 characters, a matcher that
// retried every split would not finish in reasonable time.
TEST(GlobPattern, MatchesLongTextsWithManyWildcardsInLinearTime) {
    const auto compiled = GlobPattern::compile("*a*a*a*a*a*a*a*a*b");
    ASSERT_TRUE(compiled.has_value());
    EXPECT_FALSE(compiled->matches(std::string(200000, 'a')));
}

}  // namespace
}  // namespace glyphlens::scope
