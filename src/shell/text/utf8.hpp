#pragma once

#include <string>
#include <string_view>

namespace glyphlens {

// Decodes bytes as UTF-8 and encodes them again, each maximal invalid subsequence becoming
// U+FFFD, as the WHATWG encoding standard's decoder does.
[[nodiscard]] std::string toValidUtf8(std::string_view bytes);

}  // namespace glyphlens
