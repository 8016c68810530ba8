/*
 * Turns one posted JSON text into a BridgeMessage. The text must be an object with a string "cmd"
 * and unsigned integer "callback" and "error"; it may have a string or null "moduleName", and
 * every remaining key moves into the payload. Checks run in that order and each returns at once,
 * so a message with several faults reports only the first.
 */
#include "bridge/bridge_message.hpp"

#include "json/decode_fault.hpp"
#include "json/json_reader.hpp"

#include <array>

namespace glyphlens {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 4> messageKeys = {"cmd", "callback", "error", "moduleName"};

bool isMessageKey(std::string_view key) {
    for (std::string_view known : messageKeys) {
        if (key == known) return true;
    }
    return false;
}

// A negative integer is reported as a wrong value; anything else that is not an unsigned integer,
// including a number written as a float, as a wrong type.
std::expected<std::uint64_t, std::string> readId(const json& message, std::string_view name) {
    const auto found = message.find(name);
    if (found == message.end()) return std::unexpected(decode_fault::missingField(name));
    if (found->is_number_unsigned()) return found->get<std::uint64_t>();
    if (found->is_number_integer()) return std::unexpected(decode_fault::invalidValue(*found, "u64"));
    return std::unexpected(decode_fault::invalidType(*found, "u64"));
}

}  // namespace

std::expected<BridgeMessage, std::string> decodeBridgeMessage(std::string_view text) {
    auto read = readJson(text, messageKeys);
    if (!read) return std::unexpected(read.error());
    json& document = *read;
    if (!document.is_object()) return std::unexpected(decode_fault::invalidType(document, "struct BridgeMessage"));

    BridgeMessage message;
    const auto cmd = document.find("cmd");
    if (cmd == document.end()) return std::unexpected(decode_fault::missingField("cmd"));
    if (!cmd->is_string()) return std::unexpected(decode_fault::invalidType(*cmd, "a string"));
    message.cmd = cmd->get<std::string>();

    auto callback = readId(document, "callback");
    if (!callback) return std::unexpected(callback.error());
    message.callback = *callback;
    auto error = readId(document, "error");
    if (!error) return std::unexpected(error.error());
    message.error = *error;

    // A null moduleName counts as absent, so the bridge then treats the message as no module call.
    if (const auto module = document.find("moduleName"); module != document.end() && !module->is_null()) {
        if (!module->is_string()) return std::unexpected(decode_fault::invalidType(*module, "a string"));
        message.moduleName = module->get<std::string>();
    }

    // Values are moved out of the parsed document, which is local and dropped on return.
    for (auto entry = document.begin(); entry != document.end(); ++entry) {
        if (!isMessageKey(entry.key())) message.payload[entry.key()] = std::move(entry.value());
    }
    return message;
}

}  // namespace glyphlens
