/*
 * Parses a URL host. Bracketed text is parsed as an IPv6 address. Opaque hosts are checked for
 * forbidden characters and percent-encoded. Other hosts are percent-decoded, made valid UTF-8,
 * passed through domainToAscii, checked again, and read as IPv4 when the last label is a number.
 * Each branch returns a Host holding its kind and serialised text, or the first UrlParseError.
 */
#include "url/host.hpp"

#include "text/percent_decode.hpp"
#include "text/utf8.hpp"
#include "url/domain_to_ascii.hpp"
#include "url/ipv4_address.hpp"
#include "url/ipv6_address.hpp"
#include "url/percent_encode.hpp"

namespace glyphlens::url {
namespace {

bool isForbiddenHostCodePoint(unsigned char c) {
    switch (c) {
        case 0x00:
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

bool isForbiddenDomainCodePoint(unsigned char c) {
    // Domains also forbid every C0 control, "%" and DEL. This is checked after IDNA, so bytes that
    // came from percent-decoding are caught too.
    return isForbiddenHostCodePoint(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::expected<Host, UrlParseError> parseOpaqueHost(std::string_view input) {
    for (const char c : input) {
        if (isForbiddenHostCodePoint(static_cast<unsigned char>(c))) {
            return std::unexpected(UrlParseError::invalidDomainCharacter);
        }
    }
    Host host{.kind = Host::Kind::opaque, .text = {}};
    // Opaque hosts are never percent-decoded; the c0Control set only escapes further bytes, and an
    // empty input gives an empty opaque host.
    appendPercentEncoded(host.text, input, PercentEncodeSet::c0Control);
    return host;
}

}  // namespace

std::expected<Host, UrlParseError> parseHost(std::string_view input, bool isOpaque) {
    if (input.starts_with('[')) {
        // Text that opens with "[" must close with "]". The brackets are stripped before parsing
        // and left out of text.
        if (!input.ends_with(']') || input.size() < 2) return std::unexpected(UrlParseError::invalidIpv6Address);
        const auto address = parseIpv6Address(input.substr(1, input.size() - 2));
        if (!address) return std::unexpected(address.error());
        return Host{.kind = Host::Kind::ipv6, .text = serialiseIpv6Address(*address)};
    }
    if (isOpaque) return parseOpaqueHost(input);
    if (input.empty()) return std::unexpected(UrlParseError::emptyHost);

    // Decoding comes first, so "%41.com" reaches IDNA as "A.com" and comes out as "a.com".
    const std::string domain = toValidUtf8(percentDecode(input));
    auto asciiDomain = domainToAscii(domain);
    // An empty result is an IDNA failure too, for example a host made only of ignored code points
    // such as U+00AD.
    if (!asciiDomain || asciiDomain->empty()) {
        return std::unexpected(UrlParseError::invalidInternationalDomainName);
    }
    for (const char c : *asciiDomain) {
        if (isForbiddenDomainCodePoint(static_cast<unsigned char>(c))) {
            return std::unexpected(UrlParseError::invalidDomainCharacter);
        }
    }
    // "0x7f.1" ends in a number, so it must parse as IPv4 or the host fails, while "example.com"
    // stays a domain.
    if (endsInANumber(*asciiDomain)) {
        const auto address = parseIpv4Address(*asciiDomain);
        if (!address) return std::unexpected(address.error());
        return Host{.kind = Host::Kind::ipv4, .text = serialiseIpv4Address(*address)};
    }
    return Host{.kind = Host::Kind::domain, .text = std::move(*asciiDomain)};
}

}  // namespace glyphlens::url
