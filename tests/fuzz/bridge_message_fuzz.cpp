// Feeds arbitrary posted texts to the bridge: decoding and routing must never crash or hang, an
// undecodable text gives exactly one console error, and every decoded module or plugin call is
// answered exactly once, through one of its own two ids.
#include "bridge/bridge.hpp"
#include "notification/notification_module.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace glyphlens;

// Every platform step of this host succeeds and does nothing; only page scripts are noted, as a
// count, a count of console errors and the last script.
class CountingHost final : public Host {
public:
    std::atomic<std::size_t> scripts = 0;
    std::atomic<std::size_t> consoleErrors = 0;
    std::mutex lastMutex;
    std::string last;

protected:
    std::expected<void, Error> startEventLoopImpl() override { return {}; }
    std::optional<std::filesystem::path> userDataFolderImpl() override { return std::nullopt; }
    std::expected<void, Error> createWindowImpl(const WindowSettings&, std::span<const std::uint8_t>) override {
        return {};
    }
    std::expected<void, Error> createWebViewImpl(WebViewSetup) override { return {}; }
    std::expected<void, Error> runEventLoopImpl() override { return {}; }
    // The fuzz entry polls these counts while answers may still be coming in, so they are atomic,
    // and `last` is read only under lastMutex.
    void runPageScriptImpl(std::string script) override {
        if (script.starts_with("console.error(")) ++consoleErrors;
        {
            const std::lock_guard lock(lastMutex);
            last = std::move(script);
        }
        // The count goes up only after `last` is stored, so once the count reaches the expected
        // total, `last` holds that answer.
        ++scripts;
    }
};

CountingHost host;
WorkerPool workers(2);
Bridge& bridge() {
    // The bridge is built on the first call, with only the Notification module enabled, and lives
    // across all inputs.
    static Bridge instance = [] {
        ModuleTable modules;
        modules.enable("Notification", notificationModule());
        return Bridge(host, workers, std::move(modules));
    }();
    return instance;
}
// These are running totals over every input so far, checked against the host's counts.
std::size_t expectedScripts = 0;
std::size_t expectedErrors = 0;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "bridge fuzz: %s (expected %zu scripts, saw %zu)\n", why, expectedScripts,
                 host.scripts.load());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An answer that arrives after the previous input was settled would show up here as an excess.
    if (host.scripts != expectedScripts) fail("an answer came that no call asked for");

    const auto decoded = decodeBridgeMessage(text);
    // The mouse-move and left-mouse-down texts are ignored by design and expect no answer.
    const bool ignored = text == mouseMoveText || text == leftMouseDownText;
    bool answered = false;
    if (!ignored && !decoded) {
        ++expectedErrors;
        answered = true;
    } else if (!ignored && decoded->cmd != pageLoadCommand &&
               (decoded->moduleName || decoded->cmd.starts_with("plugin:"))) {
        answered = true;
    }
    if (answered) ++expectedScripts;

    bridge().onBridgeMessage(text);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This waits at most five seconds, yielding, for the expected answer.
    while (host.scripts < expectedScripts) {
        if (std::chrono::steady_clock::now() > deadline) fail("a call was never answered");
        std::this_thread::yield();
    }
    if (host.consoleErrors != expectedErrors) fail("console errors and undecodable texts differ");
    if (answered && decoded) {
        const std::lock_guard lock(host.lastMutex);
        // The answer must call a window function named "_" followed by either the call's callback
        // id or its error id.
        const std::string callback = "window[\"_" + std::to_string(decoded->callback) + "\"](";
        const std::string error = "window[\"_" + std::to_string(decoded->error) + "\"](";
        if (host.last.find(callback) == std::string::npos && host.last.find(error) == std::string::npos) {
            fail("an answer went to neither of the call's ids");
        }
    }
    return 0;
}
