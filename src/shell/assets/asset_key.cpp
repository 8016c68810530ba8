/*
 * Normalises a page path into the table's lookup key by splitting on both slash kinds and
 * rejoining the kept components, each behind one "/": "a\\.\\b//c" becomes "/a/b/c".
 */
#include "assets/asset_key.hpp"

namespace glyphlens {

std::string assetKeyFromPath(std::string_view path) {
    std::string key;
    key.reserve(path.size() + 1);
    std::size_t start = 0;
    // The "<=" lets the text after the last separator count; "" and "./" keep no component, so the
    // key falls back to "/".
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (!component.empty() && component != ".") {
            key.push_back('/');
            key.append(component);
        }
        start = end + 1;
    }
    return key.empty() ? std::string("/") : key;
}

}  // namespace glyphlens
