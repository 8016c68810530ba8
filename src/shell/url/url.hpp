#pragma once

#include "url/host.hpp"
#include "url/url_parse_error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphlens::url {

// A URL as the URL Standard's basic parser leaves it: every part already normalised (scheme and
// host lower case, the default port dropped, percent-encoding applied, dot segments resolved).
// Made only by parseUrl; immutable afterwards.
class Url {
public:
    // The serialisation: the text that is matched against scopes, requested and echoed.
    [[nodiscard]] const std::string& href() const { return href_; }

    // Without the ":".
    [[nodiscard]] const std::string& scheme() const { return scheme_; }
    [[nodiscard]] bool isSpecial() const;
    [[nodiscard]] const std::string& username() const { return username_; }
    [[nodiscard]] const std::string& password() const { return password_; }
    [[nodiscard]] const std::optional<Host>& host() const { return host_; }
    // The host's serialisation, "" when there is none; IPv6 addresses in brackets.
    [[nodiscard]] std::string hostname() const;
    // Absent when the text named no port or named the scheme's default port.
    [[nodiscard]] std::optional<std::uint16_t> port() const { return port_; }
    // The port a connection goes to: the one named, else the scheme's default, if it has one.
    [[nodiscard]] std::optional<std::uint16_t> portOrDefault() const;
    [[nodiscard]] bool hasOpaquePath() const { return opaquePath_; }
    // The path's serialisation ("/a/b", or the opaque path as it stands).
    [[nodiscard]] std::string pathname() const;
    // Without the "?" / "#"; absent differs from empty.
    [[nodiscard]] const std::optional<std::string>& query() const { return query_; }
    [[nodiscard]] const std::optional<std::string>& fragment() const { return fragment_; }

    // The parts in the form of the web's URL interface ("http:", "?q", "#f", "" for none).
    [[nodiscard]] std::string protocol() const { return scheme_ + ":"; }
    [[nodiscard]] std::string hostAndPort() const;
    [[nodiscard]] std::string search() const;
    [[nodiscard]] std::string hash() const;
    [[nodiscard]] std::string origin() const;

    friend bool operator==(const Url& left, const Url& right) { return left.href_ == right.href_; }

private:
    friend class UrlParser;

    std::string serialise() const;

    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<Host> host_;
    std::optional<std::uint16_t> port_;
    bool opaquePath_ = false;
    // The opaque path is the one element when opaquePath_ is set.
    std::vector<std::string> path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
    std::string href_;
};

// The URL Standard's basic URL parser, with UTF-8 input (invalid sequences read as U+FFFD).
[[nodiscard]] std::expected<Url, UrlParseError> parseUrl(std::string_view input);
// The same, resolving a relative reference against `base` (a redirect's location, for one).
[[nodiscard]] std::expected<Url, UrlParseError> parseUrl(std::string_view input, const Url& base);

// The default port of a special scheme; none for "file" and any other scheme.
[[nodiscard]] std::optional<std::uint16_t> defaultPort(std::string_view scheme);
[[nodiscard]] bool isSpecialScheme(std::string_view scheme);

}  // namespace glyphlens::url
