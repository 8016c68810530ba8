#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

// The descriptions our JSON decoding gives for a value that does not fit the record it should
// fill. They follow one fixed shape, which callers rely on: an unrecognised name always reads
// "unknown variant `NAME`, ..." with the name between the first two backticks.
namespace glyphlens::decode_fault {

// The text in double quotes, with quotation marks, backslashes and control characters escaped
// by a backslash: "a\"b\\c\n\u{1b}".
[[nodiscard]] std::string quoted(std::string_view text);

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
[[nodiscard]] std::string describe(const nlohmann::json& value);

[[nodiscard]] std::string invalidType(const nlohmann::json& value, std::string_view expected);
[[nodiscard]] std::string invalidValue(const nlohmann::json& value, std::string_view expected);
[[nodiscard]] std::string missingField(std::string_view name);
[[nodiscard]] std::string duplicateField(std::string_view name);
// "unknown variant `NAME`, expected one of `A`, `B`", or "..., there are no variants".
[[nodiscard]] std::string unknownVariant(std::string_view name, std::span<const std::string_view> variants);

}  // namespace glyphlens::decode_fault
