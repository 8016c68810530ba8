/*
 * Writes JSON values as compact text, either through nlohmann's dump or, for strings already known
 * to be valid UTF-8, by appending the escaped literal directly.
 */
#include "json/json_text.hpp"

namespace glyphlens {

JsonText toJsonText(const nlohmann::json& value) {
    // The replacing handler keeps the writer from throwing on a string that is not UTF-8.
    return JsonText{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Invalid bytes are replaced only when the string is dumped, through toJsonText's handler.
JsonText toJsonString(std::string_view text) { return toJsonText(nlohmann::json(std::string(text))); }

void appendJsonString(std::string& out, std::string_view validUtf8) {
    constexpr std::string_view hex = "0123456789abcdef";
    // Reserves room for the text and its two quotes; escapes can still grow the string past that.
    out.reserve(out.size() + validUtf8.size() + 2);
    out += '"';
    for (const char c : validUtf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[static_cast<unsigned char>(c) >> 4];
                    out += hex[static_cast<unsigned char>(c) & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace glyphlens
