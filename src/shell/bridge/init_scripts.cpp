/*
 * Builds the document-start scripts by copying embedded script sources and replacing their
 * placeholder tokens with values already encoded as script literals. The values are encoded once
 * up front and shared, because the origin appears in two scripts. The ipc source is filled twice:
 * once with the sender token for the top-level document, and once with an empty token for every
 * other frame.
 */
#include "bridge/init_scripts.hpp"

#include "bridge/bridge.hpp"
#include "bridge/reply_script.hpp"

#include <utility>

namespace glyphlens {
namespace bridge_sources {
// Embedded at build time from the .js files beside this one.
extern const std::string_view ipcScript;
extern const std::string_view postScript;
extern const std::string_view metadataScript;
extern const std::string_view mainScript;
extern const std::string_view coreScript;
}  // namespace bridge_sources

namespace {

std::string fill(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string script(source);
    for (const auto& [placeholder, value] : values) {
        // After each replacement the search resumes past the inserted value, so a value is never
        // rescanned for its own placeholder; placeholders are applied one after another in the
        // listed order.
        for (auto at = script.find(placeholder); at != std::string::npos; at = script.find(placeholder, at)) {
            script.replace(at, placeholder.size(), value);
            at += value.size();
        }
    }
    return script;
}

}  // namespace

std::vector<DocumentStartScript> initScripts(const InitScriptValues& values) {
    // The origin goes in as a JSON.parse expression over its JSON string form, while the channel
    // and current label go in as plain JSON string literals.
    const std::string origin = jsonParseExpression(toJsonString(values.windowOrigin).text);
    const std::string channel = toJsonString(values.channelName).text;
    const std::string labels = toJsonText(nlohmann::json(values.windowLabels)).text;
    const std::string current = toJsonString(values.currentWindowLabel).text;
    const auto ipc = [&](std::string_view token) {
        return fill(bridge_sources::ipcScript, {{"__GLYPHLENS_WINDOW_ORIGIN__", origin},
                                                {"__GLYPHLENS_SENDER_TOKEN__", toJsonString(token).text},
                                                {"__GLYPHLENS_CHANNEL_NAME__", channel}});
    };
    const std::string core = fill(bridge_sources::coreScript,
                                  {{"__GLYPHLENS_MODULE_CALL_COMMAND__", toJsonString(moduleCallCommand).text}});

    // The list order is the registration order the header documents; the core script reaches the
    // page only through the main script's placeholder.
    return {
        {.source = ipc(values.senderToken), .topFrameOnly = true},
        {.source = ipc(""), .topFrameOnly = false},
        {.source = std::string(bridge_sources::postScript), .topFrameOnly = false},
        {.source = fill(bridge_sources::metadataScript,
                        {{"__GLYPHLENS_WINDOW_LABELS__", labels}, {"__GLYPHLENS_CURRENT_WINDOW_LABEL__", current}}),
         .topFrameOnly = false},
        {.source = fill(bridge_sources::mainScript,
                        {{"__GLYPHLENS_WINDOW_ORIGIN__", origin}, {"__GLYPHLENS_CORE_SCRIPT__", core}}),
         .topFrameOnly = false},
    };
}

}  // namespace glyphlens
