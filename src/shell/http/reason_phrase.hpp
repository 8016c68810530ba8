#pragma once

#include <string_view>

namespace glyphlens::http {

// The standard reason phrase of an HTTP status code, or "<unknown status code>".
[[nodiscard]] std::string_view reasonPhrase(int status);

}  // namespace glyphlens::http
