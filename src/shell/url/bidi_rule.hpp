#pragma once

#include <string_view>

namespace glyphlens::url {

// Whether any code point is right-to-left (Bidi_Class R, AL or AN): such a domain's labels must
// all keep the bidi rule.
[[nodiscard]] bool hasRightToLeftCodePoint(std::u32string_view label);
// The six conditions of RFC 5893 section 2 for one non-empty label.
[[nodiscard]] bool satisfiesBidiRule(std::u32string_view label);

}  // namespace glyphlens::url
