#pragma once

#include "url/url_parse_error.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace glyphlens::url {

// A parsed host: what kind it is and its serialisation (IPv6 without brackets).
struct Host {
    enum class Kind { domain, ipv4, ipv6, opaque, empty };
    Kind kind = Kind::empty;
    std::string text;

    // The form in a URL's text: IPv6 addresses in brackets.
    [[nodiscard]] std::string serialise() const { return kind == Kind::ipv6 ? "[" + text + "]" : text; }
    friend bool operator==(const Host&, const Host&) = default;
};

// The host parser: `input` is the host's text as it stands in the URL, still percent-encoded.
// Special schemes get domains (through IDNA) and IPv4 addresses; others get opaque hosts.
[[nodiscard]] std::expected<Host, UrlParseError> parseHost(std::string_view input, bool isOpaque);

}  // namespace glyphlens::url
