/*
 * Gives each UrlParseError its fixed message text.
 */
#include "url/url_parse_error.hpp"

namespace glyphlens::url {

std::string_view describe(UrlParseError error) {
    switch (error) {
        case UrlParseError::emptyHost:
            return "empty host";
        case UrlParseError::invalidInternationalDomainName:
            return "invalid international domain name";
        case UrlParseError::invalidPortNumber:
            return "invalid port number";
        case UrlParseError::invalidIpv4Address:
            return "invalid IPv4 address";
        case UrlParseError::invalidIpv6Address:
            return "invalid IPv6 address";
        case UrlParseError::invalidDomainCharacter:
            return "invalid domain character";
        case UrlParseError::relativeUrlWithoutBase:
            return "relative URL without a base";
        case UrlParseError::relativeUrlWithCannotBeABaseBase:
            return "relative URL with a cannot-be-a-base base";
        case UrlParseError::setHostOnCannotBeABaseUrl:
            return "a cannot-be-a-base URL doesn\u2019t have a host to set";
        case UrlParseError::overflow:
            return "URLs more than 4 GB are not supported";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; this keeps
    // every input mapped to some text.
    return "invalid URL";
}

}  // namespace glyphlens::url
