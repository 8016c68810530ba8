#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphlens::http {

// The application/x-www-form-urlencoded form of name and value pairs: "a=1&b=x+y".
[[nodiscard]] std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace glyphlens::http
