#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace glyphlens::url {

// The URL Standard's "domain to ASCII" (not strict): UTS #46 processing, non-transitional, with
// joiner and bidi checks, no hyphen or DNS-length checks; unexpected (with no detail) when the
// domain is no valid international domain name.
[[nodiscard]] std::expected<std::string, std::monostate> domainToAscii(std::string_view domain);

}  // namespace glyphlens::url
