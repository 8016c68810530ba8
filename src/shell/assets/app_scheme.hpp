#pragma once

#include <string>
#include <string_view>

namespace glyphlens {

// The shell's own URL scheme, under which the page is served from memory. WebKit gives a page of
// a custom scheme the origin "NAME://localhost", so base URL and page origin are the same text.
struct AppScheme {
    std::string name;

    [[nodiscard]] std::string baseUrl() const { return name + "://localhost"; }
    [[nodiscard]] std::string schemePrefix() const { return name + "://"; }
    [[nodiscard]] std::string windowOrigin() const { return baseUrl(); }
    // The address the web view opens: the root of the scheme.
    [[nodiscard]] std::string pageAddress() const { return baseUrl() + "/"; }
    // True for an address inside the page's own origin; the web view is never sent elsewhere.
    [[nodiscard]] bool isPageAddress(std::string_view uri) const {
        const std::string root = pageAddress();
        return uri == baseUrl() || uri.starts_with(root);
    }
};

inline constexpr std::string_view appSchemeName = "glyphlens";
// The second scheme, for files admitted by a drop; its scope starts and stays empty.
inline constexpr std::string_view assetSchemeName = "asset";

}  // namespace glyphlens
