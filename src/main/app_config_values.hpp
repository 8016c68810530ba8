#pragma once

#include "config/app_config.hpp"
#include "error.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

namespace glyphlens {

// The configuration compiled into this program, but for httpScope, whose texts are parsed when
// the shell record is built.
[[nodiscard]] AppConfig appConfig();

// The stored texts of httpScope, in order.
[[nodiscard]] std::span<const std::string_view> storedHttpScope();

// The application icon's pixels, generated from icons/128x128.png when the program is built.
[[nodiscard]] std::span<const std::uint8_t> windowIconPixels();

// Everything main hands to the shell, from `config` with `httpScope` parsed as URLs into it;
// fails when a stored value does not parse.
[[nodiscard]] std::expected<ShellRecord, Error> buildShellRecord(
    const AppConfig& config = appConfig(), std::span<const std::string_view> httpScope = storedHttpScope());

}  // namespace glyphlens
