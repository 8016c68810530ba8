#pragma once

#include "assets/scheme_response.hpp"
#include "config/semantic_version.hpp"
#include "config/window_settings.hpp"
#include "error.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphlens {

// Answers one request of a registered scheme on the main thread, from its URI alone.
using SchemeHandler = std::function<std::expected<SchemeResponse, Error>(std::string_view uri)>;

struct SchemeRegistration {
    std::string name;
    SchemeHandler handler;
};

// A script that runs at the creation of every document, before the document's own scripts.
struct DocumentStartScript {
    std::string source;
    // Only in a window's top-level document; otherwise in every frame's document as well.
    bool topFrameOnly = false;
};

struct WebViewSetup {
    // The web view's profile folder; without one the web view keeps its own default.
    std::optional<std::filesystem::path> dataFolder;
    std::vector<SchemeRegistration> schemes;
    // The first and only document the web view shows.
    std::string pageAddress;
    // Main-frame navigations to addresses outside this test are refused, so that nothing dropped
    // on the window carries the web view away from the page.
    std::function<bool(std::string_view uri)> isPageAddress;
    // In this order, at the creation of every document.
    std::vector<DocumentStartScript> documentStartScripts;
    // The name under which the page posts to the shell: window.webkit.messageHandlers.NAME.
    std::string messageChannelName;
    // Receives, on the main thread, each text that the page posts while the main frame shows a
    // page address. Whoever posted it is still to be checked; messages that are no text never
    // arrive.
    std::function<void(std::string_view message)> onPageMessage;
    // Told on the main thread that the web view's own process has ended, `why` saying how ("it
    // crashed"). Success: the window stays and its page is loaded again in a new process; an error
    // ends the run with it, as does the end of a process when nobody is told.
    std::function<std::expected<void, Error>(std::string_view why)> onPageProcessEnded;
    // How the program introduces itself to an automation session.
    std::string applicationName;
    SemanticVersion applicationVersion;
};

// What the portable shell needs from a desktop toolkit and its web view. Public calls are
// non-virtual; each backend implements the protected hooks.
class Host {
public:
    virtual ~Host() = default;

    // Creates the toolkit's event loop on the calling thread; fails without a display.
    [[nodiscard]] std::expected<void, Error> startEventLoop() { return startEventLoopImpl(); }
    // The user's data folder (XDG data home), if the platform can name one.
    [[nodiscard]] std::optional<std::filesystem::path> userDataFolder() { return userDataFolderImpl(); }
    [[nodiscard]] std::expected<void, Error> createWindow(const WindowSettings& settings,
                                                          std::span<const std::uint8_t> iconRgba) {
        return createWindowImpl(settings, iconRgba);
    }
    [[nodiscard]] std::expected<void, Error> createWebView(WebViewSetup setup) {
        return createWebViewImpl(std::move(setup));
    }
    // Runs the event loop until the last window is gone; fails when the web view's own process
    // ended and `onPageProcessEnded` gave an error.
    [[nodiscard]] std::expected<void, Error> runEventLoop() { return runEventLoopImpl(); }
    // Runs `script` in the window's page without waiting for it; may be called on any thread. Off
    // the main thread the script goes through the event loop's queue. Once the window, its web
    // view or the event loop is gone, the script is dropped, and so is any error it raises.
    void runPageScript(std::string script) { runPageScriptImpl(std::move(script)); }

protected:
    virtual std::expected<void, Error> startEventLoopImpl() = 0;
    virtual std::optional<std::filesystem::path> userDataFolderImpl() = 0;
    virtual std::expected<void, Error> createWindowImpl(const WindowSettings& settings,
                                                        std::span<const std::uint8_t> iconRgba) = 0;
    virtual std::expected<void, Error> createWebViewImpl(WebViewSetup setup) = 0;
    virtual std::expected<void, Error> runEventLoopImpl() = 0;
    virtual void runPageScriptImpl(std::string script) = 0;
};

}  // namespace glyphlens
