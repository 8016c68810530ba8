#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace glyphlens {

// One call from the page, as the bridge carries it.
struct BridgeMessage {
    std::string cmd;
    std::uint64_t callback = 0;
    std::uint64_t error = 0;
    // The shell module that runs the call; absent or null when the message is no module call.
    std::optional<std::string> moduleName;
    // Every other key of the message with its value, where the command finds its arguments.
    nlohmann::json payload = nlohmann::json::object();
};

// Decodes one posted text; nesting deeper than jsonDepthLimit makes it undecodable. On failure, the JSON reader's description of the fault.
[[nodiscard]] std::expected<BridgeMessage, std::string> decodeBridgeMessage(std::string_view text);

}  // namespace glyphlens
