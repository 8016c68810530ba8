#pragma once

#include <string>
#include <string_view>

namespace glyphlens {

// The code points of valid UTF-8 text (make it valid with toValidUtf8 first).
[[nodiscard]] std::u32string toCodePoints(std::string_view utf8);
[[nodiscard]] std::string toUtf8(std::u32string_view codePoints);

}  // namespace glyphlens
