#pragma once

#include "assets/embedded_asset_table.hpp"
#include "config/semantic_version.hpp"
#include "config/window_settings.hpp"
#include "url/url.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace glyphlens {

inline constexpr std::size_t windowIconSide = 128;
// 128 rows of 128 pixels, top row first, each red, green, blue, alpha with straight alpha.
inline constexpr std::size_t windowIconByteCount = windowIconSide * windowIconSide * 4;

// The compiled-in configuration: built once by main from constants, read-only afterwards.
struct AppConfig {
    std::string_view productName;
    std::string_view productVersion;
    std::string_view appIdentifier;
    WindowSettings mainWindow;
    // The addresses the page may fetch through the shell, as parsed URLs whose text the shell
    // compiles into glob patterns at start. Filled by buildShellRecord from the stored texts.
    std::vector<url::Url> httpScope;
    // No policy: page files go out without a Content-Security-Policy header, HTML unchanged.
    std::optional<std::string_view> contentSecurityPolicy;
    std::span<const std::uint8_t> windowIcon;
    EmbeddedAssetTable embeddedAssetTable;
};

struct PackageInfo {
    std::string_view name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
};

// How the page's bridge messages reach the shell: straight, with no isolating frame.
enum class MessageRouting { brownfield };

// Everything main hands to the shell.
struct ShellRecord {
    AppConfig config;
    PackageInfo package;
    MessageRouting routing = MessageRouting::brownfield;
};

}  // namespace glyphlens
