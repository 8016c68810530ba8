#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace glyphlens {

// A JSON value already written as compact text: no white space, and in strings only the quotation
// mark, the backslash and the control characters escaped; every other character as it is.
struct JsonText {
    std::string text;
};

[[nodiscard]] JsonText toJsonText(const nlohmann::json& value);
// The JSON string literal of `text`; invalid UTF-8 is written as U+FFFD.
[[nodiscard]] JsonText toJsonString(std::string_view text);
// Appends the JSON string literal of `validUtf8`, written as toJsonText writes strings, without
// building a JSON value first.
void appendJsonString(std::string& out, std::string_view validUtf8);

}  // namespace glyphlens
