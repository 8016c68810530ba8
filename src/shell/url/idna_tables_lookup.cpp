/*
 * Finds a code point's property in a sorted table of ranges by binary search. Code points before
 * the first range, or in a gap between ranges, get 0.
 */
#include "url/idna_tables.hpp"

#include <algorithm>

namespace glyphlens::url::idna {

std::uint8_t propertyOf(std::span<const PropertyRange> table, char32_t codePoint) {
    const auto range = std::upper_bound(table.begin(), table.end(), codePoint,
                                        [](char32_t value, const PropertyRange& entry) { return value < entry.first; });
    if (range == table.begin()) return 0;
    const auto& candidate = *(range - 1);
    return codePoint <= candidate.last ? candidate.value : 0;
}

}  // namespace glyphlens::url::idna
