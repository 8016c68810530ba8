/*
 * Compiles a glob into tokens over code points, then matches a text by carrying a set of reachable
 * text positions through the tokens one at a time. compile turns "?", runs of "*", bracket lists
 * and plain characters into tokens. It rejects a badly placed "**", runs of three or more stars
 * and unclosed lists. matches moves each position one character on for single-character tokens, or
 * spreads positions for "*" and "**". Both pattern and text first pass through UTF-8 repair and
 * code-point conversion, so one index is one character.
 */
#include "scope/glob_pattern.hpp"

#include "text/code_points.hpp"
#include "text/utf8.hpp"

#include <algorithm>

namespace glyphlens::scope {
namespace {

bool isSeparator(char32_t c) {
    return c == '/' || c == '\\';
}

// The list between the brackets: "a-z" is a range, anything else one character each.
std::vector<std::pair<char32_t, char32_t>> parseBracketList(std::u32string_view list) {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    for (std::size_t i = 0; i < list.size();) {
        // "a-z" gives the pair ('a','z'); a "-" at either end, as in "a-" or "-a", is a character
        // of its own.
        if (i + 2 < list.size() && list[i + 1] == '-') {
            ranges.emplace_back(list[i], list[i + 2]);
            i += 3;
        } else {
            ranges.emplace_back(list[i], list[i]);
            ++i;
        }
    }
    return ranges;
}

}  // namespace

std::string_view describe(GlobPatternError error) {
    switch (error) {
        case GlobPatternError::invalidRange:
            return "invalid range pattern";
        case GlobPatternError::recursiveWildcardNotComponent:
            return "recursive wildcards must form a single path component";
        case GlobPatternError::tooManyWildcards:
            return "wildcards are either regular `*` or recursive `**`";
    }
    // Reached only for a value outside the listed enumerators.
    return "invalid glob pattern";
}

std::expected<GlobPattern, GlobPatternError> GlobPattern::compile(std::string_view text) {
    const std::u32string pattern = toCodePoints(toValidUtf8(text));
    GlobPattern compiled;
    auto& tokens = compiled.tokens_;
    for (std::size_t i = 0; i < pattern.size();) {
        const char32_t c = pattern[i];
        if (c == '?') {
            tokens.push_back(Token{.kind = Token::Kind::anyCharacter, .character = 0, .ranges = {}});
            ++i;
        } else if (c == '*') {
            const std::size_t start = i;
            while (i < pattern.size() && pattern[i] == '*') ++i;
            const std::size_t count = i - start;
            if (count > 2) return std::unexpected(GlobPatternError::tooManyWildcards);
            if (count == 1) {
                tokens.push_back(Token{.kind = Token::Kind::anySequence, .character = 0, .ranges = {}});
                continue;
            }
            const bool standsAfterSeparator = start == 0 || isSeparator(pattern[start - 1]);
            const bool standsBeforeSeparator = i == pattern.size() || isSeparator(pattern[i]);
            if (!standsAfterSeparator || !standsBeforeSeparator) {
                return std::unexpected(GlobPatternError::recursiveWildcardNotComponent);
            }
            // The separator after "**" belongs to it: "a/**/b" matches "a/b".
            if (i < pattern.size()) ++i;
            if (tokens.empty() || tokens.back().kind != Token::Kind::anyRecursiveSequence) {
                tokens.push_back(Token{.kind = Token::Kind::anyRecursiveSequence, .character = 0, .ranges = {}});
            }
        } else if (c == '[') {
            // The first character of a list is taken literally, so "[]]" and "[!]]" hold "]".
            const bool negated = i + 1 < pattern.size() && pattern[i + 1] == '!';
            const std::size_t listStart = i + (negated ? 2 : 1);
            // The search starts past listStart, so the list's first character is never taken as
            // the closing bracket. With nothing after "[" or "[!" there is no list, and the
            // pattern fails.
            const std::size_t close =
                listStart < pattern.size() ? pattern.find(U']', listStart + 1) : std::u32string::npos;
            if (close == std::u32string::npos) return std::unexpected(GlobPatternError::invalidRange);
            tokens.push_back(
                Token{.kind = negated ? Token::Kind::anyExcept : Token::Kind::anyWithin,
                      .character = 0,
                      .ranges = parseBracketList(std::u32string_view(pattern).substr(listStart, close - listStart))});
            i = close + 1;
        } else {
            tokens.push_back(Token{.kind = Token::Kind::character, .character = c, .ranges = {}});
            ++i;
        }
    }
    return compiled;
}

bool GlobPattern::tokenMatches(const Token& token, char32_t c) {
    const auto inList = [&] {
        return std::any_of(token.ranges.begin(), token.ranges.end(),
                           [c](const auto& range) { return c >= range.first && c <= range.second; });
    };
    switch (token.kind) {
        case Token::Kind::character:
            // A "/" in the pattern also matches a "\" in the text, and the other way round.
            return c == token.character || (isSeparator(c) && isSeparator(token.character));
        case Token::Kind::anyCharacter:
            return true;
        case Token::Kind::anyWithin:
            return inList();
        case Token::Kind::anyExcept:
            return !inList();
        case Token::Kind::anySequence:
        case Token::Kind::anyRecursiveSequence:
            // Sequence tokens are handled in matches and never reach this check.
            return false;
    }
    return false;
}

bool GlobPattern::matches(std::string_view textBytes) const {
    const std::u32string text = toCodePoints(toValidUtf8(textBytes));
    // The positions of the text that the tokens so far can end at, one token at a time: linear
    // in the text for each token, whatever the pattern.
    std::vector<char> reachable(text.size() + 1, 0);
    // Before any token, only the start of the text is reachable.
    reachable[0] = 1;
    for (std::size_t t = 0; t < tokens_.size(); ++t) {
        const Token& token = tokens_[t];
        // "*", and "**" at the end, take any run from a position reached so far.
        const bool anyRest = token.kind == Token::Kind::anySequence ||
                             (token.kind == Token::Kind::anyRecursiveSequence && t + 1 == tokens_.size());
        std::vector<char> next(text.size() + 1, 0);
        bool reached = false;
        for (std::size_t p = 0; p <= text.size(); ++p) {
            if (anyRest) {
                // Once a position is reached, it and every later position become reachable, so "*"
                // also runs across separators: "a*" over "abc" leaves positions 1 to 3 reachable.
                reached = reached || reachable[p];
                next[p] = reached;
                continue;
            }
            switch (token.kind) {
                case Token::Kind::anyRecursiveSequence:
                    // Whole components: the run may end here when it is empty or follows a separator.
                    if (reachable[p]) {
                        next[p] = 1;
                        reached = true;
                    } else if (reached && p > 0 && isSeparator(text[p - 1])) {
                        next[p] = 1;
                    }
                    break;
                default:
                    // A single-character token moves each reachable position one step on when the
                    // character at that position fits.
                    if (reachable[p] && p < text.size() && tokenMatches(token, text[p])) next[p + 1] = 1;
                    break;
            }
        }
        reachable = std::move(next);
    }
    // The text matches when its end position is still reachable after the last token; an empty
    // pattern matches only empty text.
    return reachable[text.size()] != 0;
}

}  // namespace glyphlens::scope
