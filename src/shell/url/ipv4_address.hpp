#pragma once

#include "url/url_parse_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace glyphlens::url {

// Whether a domain's last label is a number, which makes the whole host an IPv4 address (or no
// host at all): "1.2.3.4", "example.0x10", "a.1." do; "example.com", "1.a" do not.
[[nodiscard]] bool endsInANumber(std::string_view domain);

// One to four dot-separated numbers, each decimal, octal ("0" prefix) or hexadecimal ("0x").
[[nodiscard]] std::expected<std::uint32_t, UrlParseError> parseIpv4Address(std::string_view input);
[[nodiscard]] std::string serialiseIpv4Address(std::uint32_t address);

}  // namespace glyphlens::url
