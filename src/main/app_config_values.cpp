#include "app_config_values.hpp"

namespace glyphlens {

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
        .httpScope = {"http://**/", "https://**/"},
        .contentSecurityPolicy = std::nullopt,
        .windowIcon = windowIconPixels(),
        .embeddedAssetTable = embeddedAssetTable(),
    };
}

std::expected<ShellRecord, Error> buildShellRecord(const AppConfig& config) {
    auto version = parseSemanticVersion(config.productVersion);
    if (!version) return std::unexpected(version.error());
    return ShellRecord{
        .config = config,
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
