#pragma once

#include "config/app_config.hpp"
#include "error.hpp"
#include "scope/http_scope.hpp"

#include <expected>

namespace glyphlens {

// What the shell's modules read while it runs, made once at start from the configuration and
// read-only afterwards: the HTTP service checks every link against `httpScope`.
struct ShellServices {
    scope::HttpScope httpScope;
};

// Compiles the configuration's scoped URLs; fails with the text of the first that is no valid
// glob pattern.
[[nodiscard]] std::expected<ShellServices, Error> prepareShellServices(const AppConfig& config);

}  // namespace glyphlens
