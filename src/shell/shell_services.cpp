/*
 * Compiles the configured HTTP scope once into ShellServices, passing any compile error through
 * unchanged.
 */
#include "shell_services.hpp"

namespace glyphlens {

std::expected<ShellServices, Error> prepareShellServices(const AppConfig& config) {
    auto httpScope = scope::HttpScope::compile(config.httpScope);
    if (!httpScope) return std::unexpected(httpScope.error());
    return ShellServices{.httpScope = std::move(*httpScope)};
}

}  // namespace glyphlens
