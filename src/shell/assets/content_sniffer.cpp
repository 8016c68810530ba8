/*
 * Finds a media type from a body's leading bytes. Markup is tried first: after leading whitespace,
 * a tag pattern matched without regard to letter case and followed by a space or ">" means HTML,
 * and "<?xml" means XML. Otherwise the binary signatures are compared from the first byte in table
 * order, then the split WebP check. The first match wins, and no match gives nothing.
 */
#include "assets/content_sniffer.hpp"

#include <array>

namespace glyphlens {
namespace {

// The whitespace set is tab, line feed, form feed, carriage return and space; vertical tab does
// not count.
bool isWhitespaceByte(std::uint8_t b) {
    return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

std::uint8_t toUpperAscii(std::uint8_t b) {
    return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

// The bytes at `at` equal `pattern`, letters compared case-insensitively.
bool matchesIgnoringCase(std::span<const std::uint8_t> body, std::size_t at, std::string_view pattern) {
    if (body.size() < at + pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only the body byte is uppercased, so every pattern must be written in upper case, as
        // htmlPatterns are.
        if (toUpperAscii(body[at + i]) != static_cast<std::uint8_t>(pattern[i])) return false;
    }
    return true;
}

bool startsWithBytes(std::span<const std::uint8_t> body, std::string_view signature, std::size_t at = 0) {
    // A body shorter than the signature at that offset simply fails, so short and empty bodies
    // match nothing.
    if (body.size() < at + signature.size()) return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (body[at + i] != static_cast<std::uint8_t>(signature[i])) return false;
    }
    return true;
}

constexpr std::array htmlPatterns{
    std::string_view("<!DOCTYPE HTML"), std::string_view("<HTML"),  std::string_view("<HEAD"),
    std::string_view("<SCRIPT"),        std::string_view("<IFRAME"), std::string_view("<H1"),
    std::string_view("<DIV"),           std::string_view("<FONT"),  std::string_view("<TABLE"),
    std::string_view("<A"),             std::string_view("<STYLE"), std::string_view("<TITLE"),
    std::string_view("<B"),             std::string_view("<BODY"),  std::string_view("<BR"),
    std::string_view("<P"),             std::string_view("<!--"),
};

std::optional<std::string_view> sniffMarkup(std::span<const std::uint8_t> body) {
    std::size_t at = 0;
    while (at < body.size() && isWhitespaceByte(body[at])) ++at;
    for (const std::string_view pattern : htmlPatterns) {
        // The pattern needs one more byte after it, a space or ">": "  <html>" matches "<HTML" at
        // offset 2 with ">" at 7, but "<br/>", "<ABBR>" (for "<A") and a body ending right after
        // "<HTML" do not.
        const std::size_t end = at + pattern.size();
        if (matchesIgnoringCase(body, at, pattern) && end < body.size() &&
            (body[end] == 0x20 || body[end] == 0x3E)) {
            return "text/html";
        }
    }
    // Compared exactly, so "<?XML" is not taken as XML.
    if (startsWithBytes(body, "<?xml", at)) return "text/xml";
    return std::nullopt;
}

struct Signature {
    std::string_view bytes;
    std::string_view mediaType;
};

// Fonts go out under the WOFF 1.0 type whatever their flavour; the page's own fonts rely on it.
constexpr std::array binarySignatures{
    Signature{std::string_view("%PDF-"), "application/pdf"},
    Signature{std::string_view("%!PS-Adobe-"), "application/postscript"},
    Signature{std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
    Signature{std::string_view("\x00\x00\x02\x00", 4), "image/x-icon"},
    Signature{std::string_view("BM"), "image/bmp"},
    Signature{std::string_view("GIF87a"), "image/gif"},
    Signature{std::string_view("GIF89a"), "image/gif"},
    Signature{std::string_view("\x89PNG\r\n\x1A\n"), "image/png"},
    Signature{std::string_view("\xFF\xD8\xFF"), "image/jpeg"},
    Signature{std::string_view("wOFF"), "application/font-woff"},
    Signature{std::string_view("wOF2"), "application/font-woff"},
    Signature{std::string_view("\x00\x01\x00\x00", 4), "font/ttf"},
    Signature{std::string_view("OTTO"), "font/otf"},
    Signature{std::string_view("ttcf"), "font/collection"},
    Signature{std::string_view("\x1F\x8B\x08"), "application/x-gzip"},
    Signature{std::string_view("PK\x03\x04"), "application/zip"},
    Signature{std::string_view("Rar!\x1A\x07\x00", 7), "application/x-rar-compressed"},
};

}  // namespace

std::optional<std::string_view> sniffContentType(std::span<const std::uint8_t> body) {
    if (auto markup = sniffMarkup(body)) return markup;
    // Unlike markup, these are compared from byte 0, so leading whitespace keeps any of them from
    // matching.
    for (const Signature& signature : binarySignatures) {
        if (startsWithBytes(body, signature.bytes)) return signature.mediaType;
    }
    // The WebP marker sits at offset 8, four bytes after the end of the "RIFF" tag.
    if (startsWithBytes(body, "RIFF") && startsWithBytes(body, "WEBPVP", 8)) return "image/webp";
    return std::nullopt;
}

}  // namespace glyphlens
