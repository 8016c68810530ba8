/*
 * Picks the media type a page file is served with by combining the byte sniffer with a fixed
 * extension table; unknown extensions and paths without one fall back to "text/html".
 */
#include "assets/mime_type.hpp"

#include "assets/content_sniffer.hpp"

#include <array>
#include <utility>

namespace glyphlens {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> extensionTable{{
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"html", "text/html"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"csv", "text/csv"},
    {"ico", "image/vnd.microsoft.icon"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
}};

}  // namespace

std::string_view mediaTypeForExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // "app.min.js" yields "js"; a path with no dot is compared whole, so "README" matches no entry
    // and becomes "text/html".
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (const auto& [name, mediaType] : extensionTable) {
        if (name == extension) return mediaType;
    }
    return "text/html";
}

std::string mimeTypeFor(std::span<const std::uint8_t> body, std::string_view path) {
    // Sniffing is skipped for ".svg" because an SVG body starting with "<?xml" would otherwise go
    // out as "text/xml".
    if (!path.ends_with(".svg")) {
        if (const auto sniffed = sniffContentType(body); sniffed && *sniffed != "text/plain") {
            return std::string(*sniffed);
        }
    }
    return std::string(mediaTypeForExtension(path));
}

}  // namespace glyphlens
