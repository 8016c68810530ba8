#pragma once

#include "text/ascii_case.hpp"

#include <string_view>
#include <vector>

// The small ASCII rules the URL parser's parts share.
namespace glyphlens::url {

// The value of a hexadecimal digit of either case, -1 for any other character.
[[nodiscard]] inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The parts between full stops; n dots give n + 1 parts, empty ones included.
template <typename Char>
[[nodiscard]] std::vector<std::basic_string_view<Char>> splitOnDots(std::basic_string_view<Char> text) {
    std::vector<std::basic_string_view<Char>> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find(Char('.'), start);
        if (dot == std::basic_string_view<Char>::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

}  // namespace glyphlens::url
