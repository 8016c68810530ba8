#pragma once

#include "bridge/bridge_message.hpp"
#include "bridge/module_call.hpp"
#include "platform/host.hpp"
#include "runtime/worker_pool.hpp"

#include <cstdint>
#include <string_view>

namespace glyphlens {

// The texts that the page's ipc script posts for the resizing of windows without decorations.
inline constexpr std::string_view mouseMoveText = "__WEBVIEW_MOUSE_MOVE__";
inline constexpr std::string_view leftMouseDownText = "__WEBVIEW_LEFT_MOUSE_DOWN__";
// The command of every module call, and of the page-load notice.
inline constexpr std::string_view moduleCallCommand = "moduleCall";
inline constexpr std::string_view pageLoadCommand = "__initialized";

// Hands `outcome` to the page's reply function for `callbackId` (a value) or `errorId` (a
// failure). Runs on the thread where the outcome became ready; only the script goes to the main
// thread.
void replyToCall(Host& host, std::uint64_t callbackId, std::uint64_t errorId, ModuleOutcome outcome);

// The shell's end of the script bridge: decodes what the page posts and routes it.
class Bridge {
public:
    Bridge(Host& host, WorkerPool& workers, ModuleTable modules)
        : host_(host), workers_(workers), modules_(std::move(modules)) {}

    // On the main thread, for each text that an admitted sender posted.
    void onBridgeMessage(std::string_view text);

    // Decodes the module command and starts it on a worker, or answers its failure at once.
    void routeModuleCall(std::string_view moduleName, nlohmann::json payload, std::uint64_t callbackId,
                         std::uint64_t errorId);

private:
    Host& host_;
    WorkerPool& workers_;
    ModuleTable modules_;
};

}  // namespace glyphlens
