#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphlens::url {

// Punycode (RFC 3492) without the "xn--" prefix; either direction fails on overflow.
[[nodiscard]] std::optional<std::string> punycodeEncode(std::u32string_view label);
// Nothing when `encoded` is no valid Punycode (a non-ASCII basic part, a bad digit, a cut-off
// number, a code point beyond U+10FFFF or a surrogate).
[[nodiscard]] std::optional<std::u32string> punycodeDecode(std::string_view encoded);

}  // namespace glyphlens::url
