/*
 * Builds an application/x-www-form-urlencoded string from name and value pairs, joined by '&',
 * with '=' between each name and value.
 */
#include "http/form_encoding.hpp"

namespace glyphlens::http {
namespace {

void appendEncoded(std::string& out, std::string_view bytes) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and * - . _ pass unchanged; testing the unsigned byte keeps bytes above
        // 127 out of these ranges, so they are escaped.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // For '/', byte 0x2F, the high nibble 2 and the low nibble F give %2F.
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
}

}  // namespace

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        appendEncoded(out, name);
        out += '=';
        appendEncoded(out, value);
    }
    return out;
}

}  // namespace glyphlens::http
