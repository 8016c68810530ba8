/*
 * Turns a caller's method text into an upper-cased HTTP token, and checks token and header-value
 * text. httpMethod upper-cases ASCII letters itself and maps the few non-ASCII characters in
 * asciiUpperCases to their ASCII upper case. It refuses any other non-ASCII byte and leaves the
 * final say to isToken, which tests each byte with isTokenCharacter.
 */
#include "http/http_method.hpp"

#include <array>
#include <utility>

namespace glyphlens::http {
namespace {

// The characters outside ASCII whose full upper case lies wholly in ASCII. Every other character
// outside ASCII stays outside it when upper-cased, and no token may hold one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> asciiUpperCases = {{
    {"\u00DF", "SS"},
    {"\u0131", "I"},
    {"\u017F", "S"},
    {"\uFB00", "FF"},
    {"\uFB01", "FI"},
    {"\uFB02", "FL"},
    {"\uFB03", "FFI"},
    {"\uFB04", "FFL"},
    {"\uFB05", "ST"},
    {"\uFB06", "ST"},
}};

// Letters, digits and the token punctuation pass; control bytes, space, separators such as '(' or
// ':' and every byte from 0x80 fail.
bool isTokenCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool isToken(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!isTokenCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool isHeaderValue(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab is the one control byte allowed and DEL is refused. Bytes from 0x80 pass as they
        // are, so UTF-8 is not checked here.
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> httpMethod(std::string_view given) {
    std::string method;
    method.reserve(given.size());
    for (std::size_t at = 0; at < given.size();) {
        const auto byte = static_cast<unsigned char>(given[at]);
        if (byte < 0x80) {
            method += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
            ++at;
            continue;
        }
        bool mapped = false;
        for (const auto& [lower, upper] : asciiUpperCases) {
            if (given.substr(at).starts_with(lower)) {
                method += upper;
                at += lower.size();
                mapped = true;
                break;
            }
        }
        // Any other non-ASCII sequence ends the method, since its upper case could never be a
        // token.
        if (!mapped) return std::nullopt;
    }
    // ASCII bytes were copied as they came, so an empty input, a space or a separator fails here.
    if (!isToken(method)) return std::nullopt;
    return method;
}

}  // namespace glyphlens::http
