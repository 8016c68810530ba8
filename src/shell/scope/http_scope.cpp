/*
 * Compiles each scoped URL's href into a glob pattern, and allows a URL when any pattern matches
 * its href; with no entries, nothing is allowed.
 */
#include "scope/http_scope.hpp"

#include <algorithm>

namespace glyphlens::scope {

std::expected<HttpScope, Error> HttpScope::compile(std::span<const url::Url> entries) {
    HttpScope scope;
    for (const url::Url& entry : entries) {
        auto pattern = GlobPattern::compile(entry.href());
        // The pattern's own error kind is not part of this message.
        if (!pattern)
            return std::unexpected(makeError("scoped URL is not a valid glob pattern: `" + entry.href() + "`"));
        scope.patterns_.push_back(std::move(*pattern));
    }
    return scope;
}

bool HttpScope::isUrlAllowed(const url::Url& url) const {
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const GlobPattern& pattern) { return pattern.matches(url.href()); });
}

}  // namespace glyphlens::scope
