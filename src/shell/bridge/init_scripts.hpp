#pragma once

#include "platform/host.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace glyphlens {

struct InitScriptValues {
    std::string windowOrigin;
    std::string senderToken;
    std::string channelName;
    std::vector<std::string> windowLabels;
    std::string currentWindowLabel;
};

// The scripts registered for every document, in order: ipc (top-level document with the sender
// token, then every frame), post, metadata, and the main initialisation with the core script.
[[nodiscard]] std::vector<DocumentStartScript> initScripts(const InitScriptValues& values);

}  // namespace glyphlens
