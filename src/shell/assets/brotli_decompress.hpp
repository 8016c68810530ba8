#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphlens {

// The whole stream decompressed into a new buffer, or nothing when it is not one complete,
// valid Brotli stream (trailing bytes included).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stream);

}  // namespace glyphlens
