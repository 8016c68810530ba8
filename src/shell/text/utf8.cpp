/*
 * Checks bytes against the exact ranges of well-formed UTF-8. wellFormedLength measures either one
 * good sequence at a position or the invalid subpart there. Both toValidUtf8 and firstUtf8Fault
 * walk the bytes with it: the first puts U+FFFD in place of each invalid subpart, and the second
 * stops at the first one. describeUtf8Fault turns that fault into a message.
 */
#include "text/utf8.hpp"

#include <cstdint>

namespace glyphlens {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at `at`, or 0 with `invalidLength` set to the
// number of bytes that form the maximal invalid subpart to replace and `truncated` telling whether
// that subpart is a sequence cut short by the end of the bytes.
std::size_t wellFormedLength(std::string_view bytes, std::size_t at, std::size_t& invalidLength, bool& truncated) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byteAt(at);
    invalidLength = 1;
    truncated = false;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t needed = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, fall to the final
    // branch and are replaced one byte at a time.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        // E0 and F0 narrow the second byte to exclude overlong forms, ED excludes surrogates, and
        // F4 excludes values above U+10FFFF.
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
        // Bytes that end inside a sequence count i bytes as the subpart, lead included. E2 82 at
        // the end gives invalidLength 2 with truncated set.
        if (at + i >= bytes.size()) {
            invalidLength = i;
            truncated = true;
            return 0;
        }
        const std::uint8_t next = byteAt(at + i);
        // The bad byte is not part of the subpart, so the walk reads it again as a new start. E2
        // 41 gives invalidLength 1, and then "A" is kept.
        if (next < lower || next > upper) {
            invalidLength = i;
            return 0;
        }
        // Only the second byte has a narrowed range; later bytes take the full continuation range.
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
        bool truncated = false;
        if (const std::size_t length = wellFormedLength(bytes, at, invalidLength, truncated); length > 0) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            text.append(replacementCharacter);
            // invalidLength is at least 1 on this path, so the walk always moves forward.
            at += invalidLength;
        }
    }
    return text;
}

std::optional<Utf8Fault> firstUtf8Fault(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t invalidLength = 0;
        bool truncated = false;
        const std::size_t length = wellFormedLength(bytes, at, invalidLength, truncated);
        if (length == 0) {
            // A truncated subpart is reported without a length, so describeUtf8Fault calls it
            // incomplete rather than invalid.
            return Utf8Fault{.index = at,
                             .invalidLength = truncated ? std::nullopt : std::optional<std::size_t>(invalidLength)};
        }
        at += length;
    }
    return std::nullopt;
}

std::string describeUtf8Fault(const Utf8Fault& fault) {
    if (!fault.invalidLength) return "incomplete utf-8 byte sequence from index " + std::to_string(fault.index);
    return "invalid utf-8 sequence of " + std::to_string(*fault.invalidLength) + " bytes from index " +
           std::to_string(fault.index);
}

}  // namespace glyphlens
