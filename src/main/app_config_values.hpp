#pragma once

#include "config/app_config.hpp"
#include "error.hpp"

#include <cstdint>
#include <expected>
#include <span>

namespace glyphlens {

// The configuration compiled into this program.
[[nodiscard]] AppConfig appConfig();

// The application icon's pixels, generated from icons/128x128.png when the program is built.
[[nodiscard]] std::span<const std::uint8_t> windowIconPixels();

// Everything main hands to the shell, from `config`; fails when a stored value does not parse.
[[nodiscard]] std::expected<ShellRecord, Error> buildShellRecord(const AppConfig& config = appConfig());

}  // namespace glyphlens
