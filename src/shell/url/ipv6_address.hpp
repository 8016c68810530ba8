#pragma once

#include "url/url_parse_error.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace glyphlens::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The text between the brackets: eight hex pieces, "::" for a run of zeros, an IPv4 tail.
[[nodiscard]] std::expected<Ipv6Address, UrlParseError> parseIpv6Address(std::string_view input);
// Lower-case hex without leading zeros, the first longest run of two or more zero pieces as "::".
[[nodiscard]] std::string serialiseIpv6Address(const Ipv6Address& address);

}  // namespace glyphlens::url
