#pragma once

#include "json/json_text.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <expected>
#include <functional>
#include <map>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

namespace glyphlens {

// What a module command answers: its value, or its failure as one text.
using ModuleOutcome = std::expected<JsonText, std::string>;
// A decoded module command, ready to run on a worker. The token is raised when the shell stops.
using ModuleTask = std::move_only_function<ModuleOutcome(std::stop_token)>;
// Decodes one command record of a module (its `cmd` and the command's fields) on the main thread,
// or gives the JSON reader's description of the fault.
using ModuleDecoder = std::function<std::expected<ModuleTask, std::string>(const nlohmann::json& message)>;

// The shell's API modules. A call can name only these; only the enabled ones know any command.
inline constexpr std::array<std::string_view, 13> moduleNames = {
    "App",   "Process", "Fs",           "Os",   "Path",           "Window",   "Shell",
    "Event", "Dialog",  "Notification", "Http", "GlobalShortcut", "Clipboard",
};

// The command that a module's record names, if it is one of `commands`.
[[nodiscard]] std::expected<std::string, std::string> commandOf(const nlohmann::json& message,
                                                                std::span<const std::string_view> commands);

// The failure text of a module call that did not decode, from the reader's description.
[[nodiscard]] std::string moduleCallFailureText(std::string_view moduleName, std::string_view description);

class ModuleTable {
public:
    // Gives `module`, one of moduleNames, its commands.
    void enable(std::string_view module, ModuleDecoder decoder);

    // Decodes a module call's payload: `module` names the module, `message` holds its command.
    [[nodiscard]] std::expected<ModuleTask, std::string> decode(const nlohmann::json& payload) const;

private:
    std::map<std::string, ModuleDecoder, std::less<>> enabled_;
};

}  // namespace glyphlens
