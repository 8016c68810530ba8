#pragma once

#include "error.hpp"
#include "scope/glob_pattern.hpp"
#include "url/url.hpp"

#include <expected>
#include <span>
#include <vector>

namespace glyphlens::scope {

// The links the page may fetch: the configuration's scoped URLs compiled once, at start, into
// glob patterns over a URL's normalised text. Read-only afterwards, so shared without a lock.
class HttpScope {
public:
    // Fails on the first entry whose text is no valid pattern, naming it.
    [[nodiscard]] static std::expected<HttpScope, Error> compile(std::span<const url::Url> entries);

    // Whether a pattern matches the URL's normalised text; they are tried in stored order and
    // the first match decides.
    [[nodiscard]] bool isUrlAllowed(const url::Url& url) const;

private:
    std::vector<GlobPattern> patterns_;
};

}  // namespace glyphlens::scope
