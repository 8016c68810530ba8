#pragma once

#include <string>
#include <string_view>

namespace glyphlens {

// Each "%" followed by two hexadecimal digits (either case) becomes the byte they give; any other
// "%" stays as it is. The result is bytes, not yet text.
[[nodiscard]] std::string percentDecode(std::string_view text);

}  // namespace glyphlens
