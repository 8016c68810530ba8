#pragma once

#include <string>
#include <string_view>

namespace glyphlens {

// The normal form of a page path: "/" and "\" both separate, empty and "." components drop out,
// ".." stays a component and is never resolved.
[[nodiscard]] std::string assetKeyFromPath(std::string_view path);

}  // namespace glyphlens
