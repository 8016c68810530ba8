/*
 * Converts between a label of code points and its Punycode form, using the RFC 3492 parameters.
 * Encoding writes the ASCII code points first. Then, for each larger code point in ascending
 * order, it writes a variable-length number counting the steps since the last insertion. Decoding
 * reverses this by inserting each decoded code point at its position. Both directions share adapt,
 * which retunes the bias after every code point, and both keep their counters within 32 bits,
 * giving nothing instead of overflowing.
 */
#include "url/punycode.hpp"

#include <cstdint>
#include <limits>

namespace glyphlens::url {
namespace {

constexpr std::uint32_t base = 36;
constexpr std::uint32_t tMin = 1;
constexpr std::uint32_t tMax = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initialBias = 72;
constexpr char32_t initialN = 0x80;

// Recomputes the bias from the last delta: divided by damp after the first code point and by 2
// afterwards, then increased by delta / pointCount.
std::uint32_t adapt(std::uint64_t delta, std::uint64_t pointCount, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / pointCount;
    std::uint32_t k = 0;
    while (delta > ((base - tMin) * tMax) / 2) {
        delta /= base - tMin;
        k += base;
    }
    return static_cast<std::uint32_t>(k + (base - tMin + 1) * delta / (delta + skew));
}

// Maps 0 to 25 to 'a' to 'z' and 26 to 35 to '0' to '9'; both callers only pass values below 36.
char digit(std::uint64_t value) {
    return static_cast<char>(value < 26 ? 'a' + value : '0' + (value - 26));
}

// Accepts either case for letters, so 'T' and 't' both read as 19.
std::optional<std::uint64_t> valueOfDigit(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return c - '0' + 26;
    return std::nullopt;
}

}  // namespace

// Worked example for "ü" (U+00FC), which has no ASCII code points: no '-' is written and delta =
// (0xFC − 0x80) × 1 = 124. That is written as 't' (1 + 123 mod 35 = 19, q = 3), 'd' (1 + 2 = 3, q
// = 0) and 'a' at t = 26, giving "tda".
std::optional<std::string> punycodeEncode(std::u32string_view label) {
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    std::string output;
    for (const char32_t c : label) {
        if (c < 0x80) output.push_back(static_cast<char>(c));
    }
    const std::size_t basicCount = output.size();
    std::size_t handled = basicCount;
    // The delimiter is written only when basic code points exist, so an all non-ASCII label has
    // none.
    if (basicCount > 0) output.push_back('-');
    char32_t n = initialN;
    std::uint64_t delta = 0;
    std::uint32_t bias = initialBias;
    while (handled < label.size()) {
        char32_t next = std::numeric_limits<char32_t>::max();
        for (const char32_t c : label) {
            if (c >= n && c < next) next = c;
        }
        // Skips every code point between n and next for each of the handled + 1 insertion
        // positions.
        delta += static_cast<std::uint64_t>(next - n) * (handled + 1);
        if (delta > limit) return std::nullopt;
        n = next;
        for (const char32_t c : label) {
            // Every smaller code point already in place moves the insertion position one step
            // further.
            if (c < n && ++delta > limit) return std::nullopt;
            if (c != n) continue;
            std::uint64_t q = delta;
            for (std::uint32_t k = base;; k += base) {
                // The threshold climbs with k relative to bias, clamped between tMin and tMax.
                const std::uint32_t t = k <= bias ? tMin : k >= bias + tMax ? tMax : k - bias;
                if (q < t) break;
                output.push_back(digit(t + (q - t) % (base - t)));
                q = (q - t) / (base - t);
            }
            output.push_back(digit(q));
            bias = adapt(delta, handled + 1, handled == basicCount);
            delta = 0;
            ++handled;
        }
        // Accounts for the position after the last code point before moving on to n + 1.
        ++delta;
        ++n;
    }
    return output;
}

// Decoding "tda": there is no '-', so i reads 19 + 3 × 35 + 0 × 1225 = 124. With length 1, n =
// 0x80 + 124 = U+00FC, inserted at index 0.
std::optional<std::u32string> punycodeDecode(std::string_view encoded) {
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    std::u32string output;
    // Only the last '-' separates, so the basic part may itself contain hyphens; a leading '-'
    // gives an empty basic part.
    const std::size_t delimiter = encoded.rfind('-');
    std::size_t at = 0;
    if (delimiter != std::string_view::npos) {
        for (std::size_t i = 0; i < delimiter; ++i) {
            const auto c = static_cast<unsigned char>(encoded[i]);
            if (c >= 0x80) return std::nullopt;
            output.push_back(c);
        }
        at = delimiter + 1;
    }
    std::uint64_t n = initialN;
    std::uint64_t i = 0;
    std::uint32_t bias = initialBias;
    while (at < encoded.size()) {
        const std::uint64_t oldI = i;
        std::uint64_t weight = 1;
        for (std::uint32_t k = base;; k += base) {
            // Running out of input in the middle of a number gives nothing.
            if (at >= encoded.size()) return std::nullopt;
            const auto digitValue = valueOfDigit(encoded[at++]);
            if (!digitValue) return std::nullopt;
            i += *digitValue * weight;
            if (i > limit) return std::nullopt;
            const std::uint32_t t = k <= bias ? tMin : k >= bias + tMax ? tMax : k - bias;
            if (*digitValue < t) break;
            weight *= base - t;
            if (weight > limit) return std::nullopt;
        }
        const std::uint64_t length = output.size() + 1;
        bias = adapt(i - oldI, length, oldI == 0);
        // i counts positions across all code points; the whole rounds past length advance n, and
        // the remainder is the insertion index.
        n += i / length;
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
        i %= length;
        output.insert(output.begin() + static_cast<std::ptrdiff_t>(i), static_cast<char32_t>(n));
        ++i;
    }
    return output;
}

}  // namespace glyphlens::url
