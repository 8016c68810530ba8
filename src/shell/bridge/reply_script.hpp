#pragma once

#include "json/json_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glyphlens {

// Object and list values longer than this cross as a text for the page's JSON parser, which reads
// them faster than the script parser reads the same literal.
inline constexpr std::size_t longValueThreshold = 10240;
// A long form of this length or more would be too long for one script string; the plain text stays.
inline constexpr std::size_t longValueLimit = 1073741822;

// `JSON.parse('TEXT')` with a backslash before every backslash and single quote of `text`.
[[nodiscard]] std::string jsonParseExpression(std::string_view text);

// The value as the reply script writes it: plain JSON text, or the long form for a long object
// or list.
[[nodiscard]] std::string replyValueText(JsonText value);

// The script that hands `valueText` to the page's reply function `_ID`, or warns when the page has
// none: after a reload, the functions of the previous document are gone.
[[nodiscard]] std::string replyScript(std::uint64_t id, std::string_view valueText);

// A script that writes `text` to the page's console as an error.
[[nodiscard]] std::string consoleErrorScript(std::string_view text);

}  // namespace glyphlens
