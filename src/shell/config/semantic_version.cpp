/*
 * Parses a Semantic Versioning string in three cuts. Everything after the first '+' becomes build
 * metadata. Then everything after the first '-' in what is left becomes the pre-release. The
 * remainder must be exactly three dot-separated numbers. Each failure returns an Error that quotes
 * the whole input text and names the part that failed.
 */
#include "config/semantic_version.hpp"

#include <algorithm>
#include <charconv>

namespace glyphlens {
namespace {

// Only ASCII digits count, and the empty string is not digits, so an empty field is refused as not
// a number.
bool isDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifierText(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Always yields at least one part, because an empty text gives one empty part. Adjacent separators
// give empty parts too: "1..2" splits to "1", "", "2", which the callers then reject.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::expected<std::uint64_t, Error> parseNumber(std::string_view text, std::string_view what,
                                                std::string_view version) {
    const auto fail = [&](std::string_view why) {
        return std::unexpected(makeError("invalid version `" + std::string(version) + "`: " + std::string(what) +
                                         " " + std::string(why)));
    };
    if (!isDigits(text)) return fail("is not a number");
    // Zero itself is allowed, but "01" is refused.
    if (text.size() > 1 && text.front() == '0') return fail("has a leading zero");
    std::uint64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports result_out_of_range for values past 2^64 - 1, such as
    // "18446744073709551616".
    if (status != std::errc{} || end != text.data() + text.size()) return fail("is too large");
    return value;
}

std::expected<std::vector<std::string>, Error> parseIdentifiers(std::string_view text, bool numericMustBeCanonical,
                                                                std::string_view what, std::string_view version) {
    std::vector<std::string> identifiers;
    for (const std::string_view identifier : splitAt(text, '.')) {
        if (!isIdentifierText(identifier)) {
            return std::unexpected(makeError("invalid version `" + std::string(version) + "`: " +
                                             std::string(what) + " has an empty or invalid identifier"));
        }
        // Only the pre-release applies this check, so "rc.01" is refused there, while build
        // metadata keeps "01" as text. An identifier such as "0a" is not all digits and passes.
        if (numericMustBeCanonical && isDigits(identifier) && identifier.size() > 1 && identifier.front() == '0') {
            return std::unexpected(makeError("invalid version `" + std::string(version) + "`: " +
                                             std::string(what) + " has a numeric identifier with a leading zero"));
        }
        identifiers.emplace_back(identifier);
    }
    return identifiers;
}

}  // namespace

std::expected<SemanticVersion, Error> parseSemanticVersion(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;

    // Build metadata is cut first so that a '-' inside it, as in "1.0.0+build-7", is not taken for
    // a pre-release. For "1.2.3-rc.1+b.5", build becomes ["b", "5"] and rest becomes "1.2.3-rc.1".
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = parseIdentifiers(rest.substr(plus + 1), false, "build metadata", text);
        if (!build) return std::unexpected(build.error());
        version.build = std::move(*build);
        rest = rest.substr(0, plus);
    }
    // Only the first '-' splits, and later dashes stay inside identifiers, so "1.0.0-x-y" has the
    // single pre-release identifier "x-y".
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        auto preRelease = parseIdentifiers(rest.substr(dash + 1), true, "pre-release", text);
        if (!preRelease) return std::unexpected(preRelease.error());
        version.preRelease = std::move(*preRelease);
        rest = rest.substr(0, dash);
    }

    const std::vector<std::string_view> numbers = splitAt(rest, '.');
    if (numbers.size() != 3) {
        return std::unexpected(
            makeError("invalid version `" + std::string(text) + "`: expected major.minor.patch"));
    }
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    constexpr std::string_view names[] = {"major version", "minor version", "patch version"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto value = parseNumber(numbers[i], names[i], text);
        if (!value) return std::unexpected(value.error());
        *fields[i] = *value;
    }
    return version;
}

}  // namespace glyphlens
