/*
 * Holds the configuration built into the program and turns it into the record main hands to the
 * shell. appConfig gives the fixed product and window settings with httpScope left empty.
 * buildShellRecord copies a config, refills its httpScope from the stored texts parsed as URLs in
 * order, parses the product version, and returns the first failure as an Error.
 */
#include "app_config_values.hpp"

#include <array>

namespace glyphlens {

std::span<const std::string_view> storedHttpScope() {
    // A static array outlives every caller, so the returned span never dangles.
    static constexpr std::array<std::string_view, 2> texts{"http://**/", "https://**/"};
    return texts;
}

AppConfig appConfig() {
    return AppConfig{
        .productName = "glyphlens",
        .productVersion = "0.1.0",
        .appIdentifier = "app.glyphlens.viewer",
        .mainWindow =
            WindowSettings{
                .label = "main",
                .url = "index.html",
                // The page's drop area takes dropped files itself.
                .fileDropEnabled = false,
                .center = false,
                .x = std::nullopt,
                .y = std::nullopt,
                .width = 860,
                .height = 600,
                .minWidth = std::nullopt,
                .minHeight = std::nullopt,
                .maxWidth = std::nullopt,
                .maxHeight = std::nullopt,
                .resizable = true,
                .title = "glyphlens",
                .fullscreen = false,
                .focus = true,
                .transparent = false,
                .maximized = false,
                .visible = true,
                .decorations = true,
                .alwaysOnTop = false,
                .skipTaskbar = false,
                .theme = std::nullopt,
            },
        .httpScope = {},
        .contentSecurityPolicy = std::nullopt,
        .windowIcon = windowIconPixels(),
        .embeddedAssetTable = embeddedAssetTable(),
    };
}

std::expected<ShellRecord, Error> buildShellRecord(const AppConfig& config,
                                                   std::span<const std::string_view> httpScope) {
    // Working on a copy leaves the caller's config unchanged; clearing first means any httpScope
    // already in it is replaced, not added to.
    AppConfig built = config;
    built.httpScope.clear();
    for (const std::string_view text : httpScope) {
        auto parsed = url::parseUrl(text);
        // The first text that fails to parse ends the build, and the error quotes that text.
        if (!parsed) {
            return std::unexpected(makeError("httpScope entry `" + std::string(text) +
                                             "` is not a URL: " + std::string(url::describe(parsed.error()))));
        }
        built.httpScope.push_back(std::move(*parsed));
    }
    // With the default config this parses "0.1.0"; a failure is returned unchanged.
    auto version = parseSemanticVersion(config.productVersion);
    if (!version) return std::unexpected(version.error());
    // The package name follows the product name, while the authors and description are fixed
    // texts.
    return ShellRecord{
        .config = std::move(built),
        .package =
            PackageInfo{
                .name = config.productName,
                .version = std::move(*version),
                .authors = "you",
                .description = "A desktop web-view shell",
            },
        .routing = MessageRouting::brownfield,
    };
}

}  // namespace glyphlens
