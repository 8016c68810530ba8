#include "bridge/bridge.hpp"

#include "bridge/reply_script.hpp"

namespace glyphlens {
namespace {

constexpr std::string_view pluginPrefix = "plugin:";

// The plugin a "plugin:" command names: the command without any "plugin:", up to its first "|".
std::string pluginName(std::string_view command) {
    std::string name;
    for (std::size_t at = 0; at < command.size();) {
        if (command.substr(at).starts_with(pluginPrefix)) {
            at += pluginPrefix.size();
        } else {
            name += command[at++];
        }
    }
    return name.substr(0, name.find('|'));
}

// The page-load notice carries the document's address; the shell has nothing to do with it.
void onPageLoad(std::string_view /*url*/) {}

}  // namespace

void replyToCall(Host& host, std::uint64_t callbackId, std::uint64_t errorId, ModuleOutcome outcome) {
    const bool succeeded = outcome.has_value();
    JsonText value = succeeded ? std::move(*outcome) : toJsonString(outcome.error());
    host.runPageScript(replyScript(succeeded ? callbackId : errorId, replyValueText(std::move(value))));
}

void Bridge::onBridgeMessage(std::string_view text) {
    // The window layer's texts: they act only for a window without decorations, and ours has them.
    if (text == mouseMoveText || text == leftMouseDownText) return;

    auto decoded = decodeBridgeMessage(text);
    if (!decoded) {
        host_.runPageScript(consoleErrorScript("JSON error: " + decoded.error()));
        return;
    }
    BridgeMessage& message = *decoded;
    if (message.cmd == pageLoadCommand) {
        const auto url = message.payload.find("url");
        if (url != message.payload.end() && url->is_string()) onPageLoad(url->get_ref<const std::string&>());
        return;
    }
    if (message.moduleName) {
        routeModuleCall(*message.moduleName, std::move(message.payload), message.callback, message.error);
        return;
    }
    if (message.cmd.starts_with(pluginPrefix)) {
        replyToCall(host_, message.callback, message.error,
                    std::unexpected("plugin " + pluginName(message.cmd) + " not found"));
        return;
    }
    // Any other command would go to the program's own command handler, and it has none: the call
    // is never answered.
}

void Bridge::routeModuleCall(std::string_view moduleName, nlohmann::json payload, std::uint64_t callbackId,
                             std::uint64_t errorId) {
    if (payload.is_object()) payload["module"] = std::string(moduleName);
    auto task = modules_.decode(payload);
    if (!task) {
        replyToCall(host_, callbackId, errorId, std::unexpected(moduleCallFailureText(moduleName, task.error())));
        return;
    }
    workers_.post([&host = host_, task = std::move(*task), callbackId, errorId](std::stop_token stop) mutable {
        replyToCall(host, callbackId, errorId, task(stop));
    });
}

}  // namespace glyphlens
