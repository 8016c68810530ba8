#pragma once

#include "error.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

namespace glyphlens {

// The web view's profile folder, the user's data folder joined with the application identifier,
// created with every missing parent; an existing folder is used as it is. Without a user data
// folder there is none, and the web view keeps its own default.
[[nodiscard]] std::expected<std::optional<std::filesystem::path>, Error> prepareDataFolder(
    const std::optional<std::filesystem::path>& userDataFolder, std::string_view appIdentifier);

}  // namespace glyphlens
