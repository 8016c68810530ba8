/*
 * Parses and prints IPv4 hosts: up to four dot-separated numbers, each decimal, octal or hex, with
 * the last number filling all the remaining low bytes. endsInANumber decides whether the host
 * parser comes here at all, and parseIpv4Number reads each part for both functions.
 */
#include "url/ipv4_address.hpp"

#include "url/ascii.hpp"

#include <optional>
#include <vector>

namespace glyphlens::url {
namespace {

// Values beyond 2^32 only need to be known as too large.
constexpr std::uint64_t tooLarge = std::uint64_t{1} << 40;

std::optional<std::uint64_t> parseIpv4Number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    int radix = 10;
    // A bare "0x" leaves an empty string and parses as 0.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        radix = 16;
        input.remove_prefix(2);
    } else if (input.size() >= 2 && input[0] == '0') {
        radix = 8;
        input.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        // Clamping at 2^40 keeps the multiply from overflowing, and the clamped value is still too
        // large for any part.
        value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit), tooLarge);
    }
    return value;
}

}  // namespace

bool endsInANumber(std::string_view domain) {
    auto parts = splitOnDots(domain);
    // One trailing dot is allowed: "a.1." ends in a number. "" gives false here, and "." fails
    // further on because its last part is empty.
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // All-digit labels count even when too large or not valid octal, like "09". Such hosts then
    // fail in parseIpv4Address rather than staying domains.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parseIpv4Number(last).has_value();
}

std::expected<std::uint32_t, UrlParseError> parseIpv4Address(std::string_view input) {
    auto parts = splitOnDots(input);
    // Uses the same trailing-dot rule as endsInANumber, after which more than four parts fail.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::unexpected(UrlParseError::invalidIpv4Address);
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parseIpv4Number(part);
        if (!number) return std::unexpected(UrlParseError::invalidIpv4Address);
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::unexpected(UrlParseError::invalidIpv4Address);
    }
    const std::uint64_t last = numbers.back();
    // With n numbers, the last must be below 2^(8 * (5 - n)); for "1.2.3" (n = 3), the last part
    // may be at most 65535.
    if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) {
        return std::unexpected(UrlParseError::invalidIpv4Address);
    }
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialiseIpv4Address(std::uint32_t address) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string((address >> shift) & 0xFF);
        if (shift > 0) text.push_back('.');
    }
    return text;
}

}  // namespace glyphlens::url
