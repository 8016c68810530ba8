#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace glyphlens::scope {

enum class GlobPatternError {
    invalidRange,                   // a "[" that is never closed
    recursiveWildcardNotComponent,  // "**" with anything but separators or the ends beside it
    tooManyWildcards,               // "***" and longer runs
};

[[nodiscard]] std::string_view describe(GlobPatternError error);

// A compiled glob pattern: "?" one character, "*" any run, "**" any run of whole path
// components (with the separator after it), "[a-z]" / "[!a-z]" one character in or out of a list.
// Other characters match themselves, case-sensitively; "/" and "\" both are separators and match
// each other.
class GlobPattern {
public:
    [[nodiscard]] static std::expected<GlobPattern, GlobPatternError> compile(std::string_view pattern);

    [[nodiscard]] bool matches(std::string_view text) const;

private:
    struct Token {
        enum class Kind { character, anyCharacter, anySequence, anyRecursiveSequence, anyWithin, anyExcept };
        Kind kind;
        char32_t character = 0;
        // Inclusive ranges of the bracket list; a single character is a range of one.
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };

    [[nodiscard]] static bool tokenMatches(const Token& token, char32_t c);

    std::vector<Token> tokens_;
};

}  // namespace glyphlens::scope
