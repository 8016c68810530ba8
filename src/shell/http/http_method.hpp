#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphlens::http {

// The method upper-cased as Unicode upper-cases it, when the result is an HTTP token; the standard
// methods and any other token are accepted alike.
[[nodiscard]] std::optional<std::string> httpMethod(std::string_view given);

// Token characters: what a method and a header name are made of.
[[nodiscard]] bool isToken(std::string_view text);

// What a header value may hold: visible characters, blanks, tabs and bytes from 0x80 on.
[[nodiscard]] bool isHeaderValue(std::string_view text);

}  // namespace glyphlens::http
