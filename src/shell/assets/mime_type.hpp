#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace glyphlens {

// The media type a page file is served with: a path ending in ".svg" by its extension alone,
// anything else by its leading bytes first and its extension when they say nothing (or only
// "text/plain").
[[nodiscard]] std::string mimeTypeFor(std::span<const std::uint8_t> body, std::string_view path);

// The media type of a path's extension, the text after its last "." (case-sensitive);
// "text/html" for any extension the table does not name.
[[nodiscard]] std::string_view mediaTypeForExtension(std::string_view path);

}  // namespace glyphlens
