/*
 * Joins the user data folder with the application identifier and creates that folder with all
 * missing parents, giving no path when no folder or an empty one is passed in.
 */
#include "data_folder.hpp"

#include <system_error>

namespace glyphlens {

std::expected<std::optional<std::filesystem::path>, Error> prepareDataFolder(
    const std::optional<std::filesystem::path>& userDataFolder, std::string_view appIdentifier) {
    if (!userDataFolder || userDataFolder->empty()) return std::optional<std::filesystem::path>{};
    std::filesystem::path folder = *userDataFolder / appIdentifier;
    std::error_code error;
    // The error_code overload reports a failure here instead of throwing.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return std::unexpected(
            makeError("cannot create the web view's data folder " + folder.string() + ": " + error.message()));
    }
    return std::optional<std::filesystem::path>{std::move(folder)};
}

}  // namespace glyphlens
