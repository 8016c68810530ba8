#pragma once

#include "assets/scheme_response.hpp"

#include <string_view>

namespace glyphlens {

// Answers one request of the second scheme, which serves only local files that a drop on the
// window admitted to its scope. The page takes drops itself, so nothing is ever admitted: every
// request is refused with 403, no header and no body.
[[nodiscard]] inline SchemeResponse assetSchemeHandler(std::string_view /*uri*/) {
    return SchemeResponse{.status = 403, .reason = "OK", .mediaType = {}, .headers = {}, .body = {}};
}

}  // namespace glyphlens
