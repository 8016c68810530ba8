#pragma once

#include <optional>
#include <string_view>

namespace glyphlens {

enum class WindowTheme { light, dark };

// One window's settings, in the order the shell knows them. Paired settings (x/y, minWidth/
// minHeight, maxWidth/maxHeight) take effect only when both of a pair are given.
struct WindowSettings {
    std::string_view label = "main";
    std::string_view url = "index.html";
    bool fileDropEnabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800;
    double height = 600;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    bool resizable = true;
    std::string_view title = "glyphlens shell";
    bool fullscreen = false;
    bool focus = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnTop = false;
    bool skipTaskbar = false;
    std::optional<WindowTheme> theme;
};

struct WindowPoint {
    double x;
    double y;
};

struct WindowSize {
    double width;
    double height;
};

// The settings of a pair, when both are given; one alone has no effect.
[[nodiscard]] constexpr std::optional<WindowPoint> windowPosition(const WindowSettings& settings) {
    if (settings.x && settings.y) return WindowPoint{*settings.x, *settings.y};
    return std::nullopt;
}
[[nodiscard]] constexpr std::optional<WindowSize> windowMinimumSize(const WindowSettings& settings) {
    if (settings.minWidth && settings.minHeight) return WindowSize{*settings.minWidth, *settings.minHeight};
    return std::nullopt;
}
[[nodiscard]] constexpr std::optional<WindowSize> windowMaximumSize(const WindowSettings& settings) {
    if (settings.maxWidth && settings.maxHeight) return WindowSize{*settings.maxWidth, *settings.maxHeight};
    return std::nullopt;
}

}  // namespace glyphlens
