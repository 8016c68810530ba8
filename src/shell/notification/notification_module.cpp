/*
 * Decodes notification module messages: only isPermissionGranted is accepted, and its task always
 * answers false.
 */
#include "notification/notification_module.hpp"

namespace glyphlens {

ModuleDecoder notificationModule() {
    return [](const nlohmann::json& message) -> std::expected<ModuleTask, std::string> {
        static constexpr std::array<std::string_view, 1> commands = {"isPermissionGranted"};
        auto command = commandOf(message, commands);
        // Any other command fails with the error text from commandOf.
        if (!command) return std::unexpected(command.error());
        return ModuleTask([](std::stop_token) -> ModuleOutcome { return JsonText{"false"}; });
    };
}

}  // namespace glyphlens
