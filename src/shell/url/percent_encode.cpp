/*
 * Decides membership in the URL percent-encode sets and writes bytes with those members escaped.
 * Bytes outside printable ASCII are in every set; beyond that, the sets differ only by the ASCII
 * characters listed for each.
 */
#include "url/percent_encode.hpp"

namespace glyphlens::url {

bool inPercentEncodeSet(unsigned char byte, PercentEncodeSet set) {
    // Covers C0 controls, DEL and every byte of a multi-byte UTF-8 sequence, so 0xC3 is written as
    // "%C3".
    if (byte < 0x20 || byte > 0x7E) return true;
    const auto in = [byte](std::string_view members) {
        return members.find(static_cast<char>(byte)) != std::string_view::npos;
    };
    switch (set) {
        case PercentEncodeSet::c0Control:
            return false;
        case PercentEncodeSet::fragment:
            return in(" \"<>`");
        case PercentEncodeSet::query:
            return in(" \"#<>");
        case PercentEncodeSet::specialQuery:
            return in(" \"#<>'");
        case PercentEncodeSet::path:
            return in(" \"#<>?^`{}");
        case PercentEncodeSet::userinfo:
            return in(" \"#<>?`{}/:;=@[\\]^|");
    }
    // Reached only for a value outside the enumerators; such a value encodes everything.
    return true;
}

void appendPercentEncoded(std::string& out, std::string_view bytes, PercentEncodeSet set) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (inPercentEncodeSet(byte, set)) {
            out.push_back('%');
            out.push_back(hexDigits[byte >> 4]);
            out.push_back(hexDigits[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace glyphlens::url
