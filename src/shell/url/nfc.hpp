#pragma once

#include <string>
#include <string_view>

namespace glyphlens::url {

// Unicode Normalization Form C: canonical decomposition, canonical ordering, composition.
[[nodiscard]] std::u32string toNfc(std::u32string_view text);

}  // namespace glyphlens::url
