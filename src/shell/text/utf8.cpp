#include "text/utf8.hpp"

#include <cstdint>

namespace glyphlens {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at `at`, or 0 with `invalidLength` set to the
// number of bytes that form the maximal invalid subpart to replace.
std::size_t wellFormedLength(std::string_view bytes, std::size_t at, std::size_t& invalidLength) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byteAt(at);
    invalidLength = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t needed = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i <= needed; ++i) {
        if (at + i >= bytes.size()) {
            invalidLength = i;
            return 0;
        }
        const std::uint8_t next = byteAt(at + i);
        if (next < lower || next > upper) {
            invalidLength = i;
            return 0;
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return needed + 1;
}

}  // namespace

std::string toValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t invalidLength = 0;
        if (const std::size_t length = wellFormedLength(bytes, at, invalidLength); length > 0) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            text.append(replacementCharacter);
            at += invalidLength;
        }
    }
    return text;
}

}  // namespace glyphlens
