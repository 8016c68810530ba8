/*
 * Builds the fault texts of JSON decoding: describe names a value's kind and, for scalars, its
 * content, and the other functions place that text or a field name in fixed sentences. quoted
 * escapes a string for these texts.
 */
#include "json/decode_fault.hpp"

namespace glyphlens::decode_fault {

std::string quoted(std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Named escapes come first; remaining control bytes fall through to the default branch.
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\u{";
                    if (byte >= 0x10) out += hex[byte >> 4];
                    out += hex[byte & 0xF];
                    out += '}';
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return "string " + decode_fault::quoted(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_integer:
            // dump writes the number as JSON text, so 5 gives "integer `5`".
            return "integer `" + value.dump() + "`";
        case nlohmann::json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case nlohmann::json::value_t::boolean:
            return "boolean `" + value.dump() + "`";
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "map";
        case nlohmann::json::value_t::array:
            return "sequence";
        // Any other type, binary values among them, is described only as "value".
        default:
            return "value";
    }
}

std::string invalidType(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string invalidValue(const nlohmann::json& value, std::string_view expected) {
    return "invalid value: " + describe(value) + ", expected " + std::string(expected);
}

std::string missingField(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string duplicateField(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string unknownVariant(std::string_view name, std::span<const std::string_view> variants) {
    std::string text = "unknown variant `" + std::string(name) + "`, ";
    // With no variants, "unknown variant `x`, there are no variants".
    if (variants.empty()) return text + "there are no variants";
    text += "expected one of ";
    // E.g. name "c" with variants a and b gives "unknown variant `c`, expected one of `a`, `b`".
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i > 0) text += ", ";
        text += '`';
        text += variants[i];
        text += '`';
    }
    return text;
}

}  // namespace glyphlens::decode_fault
