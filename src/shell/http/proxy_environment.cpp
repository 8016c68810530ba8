/*
 * Picks a request's proxy from the environment, read through a lookup function. proxyFor prefers
 * each lowercase variable to its uppercase twin and accepts only an http or https proxy URL. It
 * gives none when a comma-separated no_proxy entry, lower-cased and matched with ? and * by
 * matchesHostPattern, fits the host.
 */
#include "http/proxy_environment.hpp"

#include "text/ascii_case.hpp"

#include <cstdlib>

namespace glyphlens::http {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> variable(const EnvironmentLookup& lookup, const char* lowerName, const char* upperName) {
    if (auto value = lookup(lowerName)) return value;
    return lookup(upperName);
}

bool isHttpProxyUrl(std::string_view value) {
    for (const std::string_view prefix : {"http://", "https://"}) {
        if (value.size() > prefix.size() && equalIgnoringAsciiCase(value.substr(0, prefix.size()), prefix)) return true;
    }
    return false;
}

bool bypassesProxy(std::string_view noProxy, std::string_view host) {
    while (!noProxy.empty()) {
        const auto comma = noProxy.find(',');
        // Empty entries, as in "a,,b" or a trailing comma, are skipped.
        const std::string pattern = lowerAscii(trimmed(noProxy.substr(0, comma)));
        if (!pattern.empty() && matchesHostPattern(pattern, host)) return true;
        if (comma == std::string_view::npos) break;
        noProxy.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::optional<std::string> processEnvironment(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

bool matchesHostPattern(std::string_view pattern, std::string_view host) {
    // Greedy matching that backs up only to the last star: linear in practice, never exponential.
    std::size_t p = 0;
    std::size_t h = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t hostAtStar = 0;
    while (h < host.size()) {
        // '?' matches any one character and others only themselves, so the lower-cased pattern
        // matches a host only in its lower-case letters.
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == host[h])) {
            ++p;
            ++h;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            hostAtStar = h;
        } else if (starAt != std::string_view::npos) {
            // After a mismatch, the last star takes one more host character and matching resumes
            // after it. "*.b" on "a.x.b" retries until the star covers "a.x".
            p = starAt + 1;
            h = ++hostAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match the empty rest, so "a*" matches "a".
    return p == pattern.size();
}

std::optional<std::string> proxyFor(std::string_view scheme, std::string_view host, const EnvironmentLookup& lookup) {
    const bool https = scheme == "https";
    auto proxy = https ? variable(lookup, "https_proxy", "HTTPS_PROXY") : variable(lookup, "http_proxy", "HTTP_PROXY");
    if (!proxy) return std::nullopt;
    *proxy = std::string(trimmed(*proxy));
    if (!isHttpProxyUrl(*proxy)) return std::nullopt;
    // no_proxy is read only once a usable proxy was found, and the host is compared as given.
    if (const auto noProxy = variable(lookup, "no_proxy", "NO_PROXY"); noProxy && bypassesProxy(*noProxy, host)) {
        return std::nullopt;
    }
    return proxy;
}

}  // namespace glyphlens::http
