#include "url/ipv4_address.hpp"

#include <optional>
#include <vector>

namespace glyphlens::url {
namespace {

// Values beyond 2^32 only need to be known as too large.
constexpr std::uint64_t tooLarge = std::uint64_t{1} << 40;

std::vector<std::string_view> splitOnDots(std::string_view input) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

std::optional<std::uint64_t> parseIpv4Number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        radix = 16;
        input.remove_prefix(2);
    } else if (input.size() >= 2 && input[0] == '0') {
        radix = 8;
        input.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : input) {
        const int digit = digitValue(c);
        if (digit >= radix) return std::nullopt;
        value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit), tooLarge);
    }
    return value;
}

}  // namespace

bool endsInANumber(std::string_view domain) {
    auto parts = splitOnDots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parseIpv4Number(last).has_value();
}

std::expected<std::uint32_t, UrlParseError> parseIpv4Address(std::string_view input) {
    auto parts = splitOnDots(input);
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
