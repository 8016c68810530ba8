#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace glyphlens {

// Nesting deeper than this, counting the outermost value, is refused.
inline constexpr std::size_t jsonDepthLimit = 128;

// Reads one JSON value with nothing but white space after it. Refuses nesting past the limit and
// a repeat of any of `uniqueKeys` in the outermost object, both while reading, so that no input
// builds a document too deep to walk. On failure, the reader's description of the fault.
[[nodiscard]] std::expected<nlohmann::json, std::string> readJson(std::string_view text,
                                                                  std::span<const std::string_view> uniqueKeys = {});

}  // namespace glyphlens
