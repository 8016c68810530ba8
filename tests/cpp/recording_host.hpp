#pragma once

#include "platform/host.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glyphlens {

// A host without a display: records what the shell asks of it, in order, fails where a test says
// so, and keeps every script the shell runs in the page, from whichever thread.
class RecordingHost final : public Host {
public:
    std::vector<std::string> calls;
    std::optional<std::filesystem::path> userData;
    bool failEventLoop = false;
    std::optional<WindowSettings> window;
    std::size_t iconSize = 0;
    WebViewSetup webView;
    // Runs while the shell sits in its event loop, as a page would.
    std::function<void(RecordingHost&)> duringEventLoop;

    struct PageScript {
        std::string script;
        std::thread::id thread;
    };

    // The scripts run so far; waits up to `timeout` until there are at least `count`.
    std::vector<PageScript> pageScripts(std::size_t count = 0,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(scriptsMutex_);
        scriptsArrived_.wait_for(lock, timeout, [&] { return scripts_.size() >= count; });
        return scripts_;
    }

    // What the page posts: the text as the page's top-level document sends it.
    void post(std::string_view message) { webView.onPageMessage(message); }

protected:
    std::expected<void, Error> startEventLoopImpl() override {
        calls.push_back("startEventLoop");
        if (failEventLoop) return std::unexpected(makeError("no display"));
        return {};
    }
    std::optional<std::filesystem::path> userDataFolderImpl() override {
        calls.push_back("userDataFolder");
        return userData;
    }
    std::expected<void, Error> createWindowImpl(const WindowSettings& settings,
                                                std::span<const std::uint8_t> icon) override {
        calls.push_back("createWindow");
        window = settings;
        iconSize = icon.size();
        return {};
    }
    std::expected<void, Error> createWebViewImpl(WebViewSetup setup) override {
        calls.push_back("createWebView");
        webView = std::move(setup);
        return {};
    }
    std::expected<void, Error> runEventLoopImpl() override {
        calls.push_back("runEventLoop");
        if (duringEventLoop) duringEventLoop(*this);
        return {};
    }
    void runPageScriptImpl(std::string script) override {
        {
            const std::lock_guard lock(scriptsMutex_);
            scripts_.push_back({std::move(script), std::this_thread::get_id()});
        }
        scriptsArrived_.notify_all();
    }

private:
    std::mutex scriptsMutex_;
    std::condition_variable scriptsArrived_;
    std::vector<PageScript> scripts_;
};

}  // namespace glyphlens
