/*
 * Draws the bridge's sender token from the system random source and checks posted texts against it
 * as a prefix.
 */
#include "bridge/sender_token.hpp"

#include "runtime/system_random.hpp"

#include <array>
#include <cstdint>

namespace glyphlens {

std::expected<SenderToken, Error> SenderToken::draw() {
    std::array<std::uint8_t, 16> bytes{};
    if (!fillFromSystemRandom(bytes)) {
        return std::unexpected(makeError("cannot draw the bridge's sender token from the system's random source"));
    }
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // Each byte becomes two lowercase hex digits, high nibble first: 0xA7 gives "a7", so 16
        // bytes make a 32-character token.
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return SenderToken(std::move(text));
}

std::optional<std::string_view> SenderToken::admit(std::string_view posted) const {
    // An empty token, one never drawn, admits nothing, and a text shorter than the token cannot
    // hold it.
    if (text_.empty() || posted.size() < text_.size()) return std::nullopt;
    // Compared in full whatever the first difference, so the time says nothing about the token.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        difference |= static_cast<unsigned char>(posted[i] ^ text_[i]);
    }
    if (difference != 0) return std::nullopt;
    // Only the part after the token prefix is handed back.
    return posted.substr(text_.size());
}

}  // namespace glyphlens
