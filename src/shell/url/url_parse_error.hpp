#pragma once

#include <string_view>

namespace glyphlens::url {

// Why a text is no URL. Each reason has one fixed text, the one a refusal shows after
// "expected ".
enum class UrlParseError {
    emptyHost,
    invalidInternationalDomainName,
    invalidPortNumber,
    invalidIpv4Address,
    invalidIpv6Address,
    invalidDomainCharacter,
    relativeUrlWithoutBase,
    relativeUrlWithCannotBeABaseBase,
    // Raised by host setting on a URL with an opaque path; parsing alone never gives it.
    setHostOnCannotBeABaseUrl,
    overflow,
};

[[nodiscard]] std::string_view describe(UrlParseError error);

}  // namespace glyphlens::url
