/*
 * Converts between UTF-8 bytes and UTF-32 code points, one code point per encoded sequence.
 * Neither direction checks its input, so bytes are first cleaned with toValidUtf8; for such valid
 * text, toUtf8 gives back the bytes that toCodePoints read.
 */
#include "text/code_points.hpp"

namespace glyphlens {

std::u32string toCodePoints(std::string_view utf8) {
    std::u32string codePoints;
    codePoints.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte alone fixes the length, and continuation bytes are not checked. For
        // example, "é" is C3 A9: 0xC3 gives length 2 and starting value 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut short by the end still yields one code point, built from the bytes that
        // are there.
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i) {
            value = (value << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        }
        codePoints.push_back(value);
        at += length;
    }
    return codePoints;
}

std::string toUtf8(std::u32string_view codePoints) {
    std::string utf8;
    utf8.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (c >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

}  // namespace glyphlens
