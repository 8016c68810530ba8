#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace glyphlens {

// The media type that a body's leading bytes announce, after the signature tables of the WHATWG
// MIME Sniffing standard (HTML, XML, PDF, images, fonts, archives); nothing when no signature
// matches. Text without a signature is never guessed at: the caller's extension table decides.
[[nodiscard]] std::optional<std::string_view> sniffContentType(std::span<const std::uint8_t> body);

}  // namespace glyphlens
