/*
 * Runs the shell on a host in a fixed order: main-thread check, event loop, services, data folder,
 * window, sender token, worker pool and bridge, then the web view and the loop. Each step that
 * fails returns its error at once, so the later steps never run. A page message must pass the
 * sender token's check before it reaches the bridge. When the loop ends, the worker pool is shut
 * down before the result is returned.
 */
#include "shell.hpp"

#include "assets/app_scheme.hpp"
#include "assets/asset_handler.hpp"
#include "assets/asset_scheme_handler.hpp"
#include "bridge/bridge.hpp"
#include "bridge/init_scripts.hpp"
#include "bridge/sender_token.hpp"
#include "data_folder.hpp"
#include "http/http_module.hpp"
#include "notification/notification_module.hpp"
#include "page_process_watch.hpp"
#include "runtime/main_thread.hpp"
#include "runtime/worker_pool.hpp"
#include "shell_services.hpp"

#include <iostream>

namespace glyphlens {
namespace {

// The name of the page's message channel to the shell.
constexpr std::string_view bridgeChannelName = "glyphlens";

ModuleTable enabledModules(const ShellServices& services) {
    ModuleTable modules;
    // Only these two modules are enabled; the Http module is given the scope held in the services.
    modules.enable("Notification", notificationModule());
    modules.enable("Http", http::httpModule(services.httpScope));
    return modules;
}

WebViewSetup webViewSetup(const ShellRecord& record, std::optional<std::filesystem::path> dataFolder) {
    const AppConfig& config = record.config;
    const AppScheme scheme{.name = std::string(appSchemeName)};
    // The handlers capture table and scheme by value, so they never refer to this function's
    // locals after it returns.
    const EmbeddedAssetTable table = config.embeddedAssetTable;
    WebViewSetup setup;
    setup.dataFolder = std::move(dataFolder);
    setup.schemes.push_back(SchemeRegistration{
        .name = scheme.name,
        .handler = [table, scheme](std::string_view uri) { return appAssetHandler(table, scheme, uri, std::cerr); },
    });
    setup.schemes.push_back(SchemeRegistration{
        .name = std::string(assetSchemeName),
        .handler = [](std::string_view uri) -> std::expected<SchemeResponse, Error> { return assetSchemeHandler(uri); },
    });
    // The window's page path "index.html" stands for the root of the scheme itself.
    setup.pageAddress = scheme.pageAddress();
    setup.isPageAddress = [scheme](std::string_view uri) { return scheme.isPageAddress(uri); };
    setup.applicationName = std::string(record.package.name);
    setup.applicationVersion = record.package.version;
    return setup;
}

}  // namespace

std::expected<void, Error> runShellOn(const ShellRecord& record, Host& host) {
    // The event loop may only run on the process's first thread, so a call from any other thread
    // fails before anything is created.
    if (!isMainThread()) {
        return std::unexpected(makeError("the event loop can only be created on the main thread"));
    }
    if (auto started = host.startEventLoop(); !started) return started;

    // Held for the whole run; the HTTP service reads its scope from here.
    const auto services = prepareShellServices(record.config);
    if (!services) return std::unexpected(services.error());

    auto dataFolder = prepareDataFolder(host.userDataFolder(), record.config.appIdentifier);
    if (!dataFolder) return std::unexpected(dataFolder.error());

    const AppConfig& config = record.config;
    if (auto window = host.createWindow(config.mainWindow, config.windowIcon); !window) return window;

    // If no token can be drawn, the run ends before the web view exists.
    auto token = SenderToken::draw();
    if (!token) return std::unexpected(token.error());
    WorkerPool workers;
    Bridge bridge(host, workers, enabledModules(*services));
    WebViewSetup setup = webViewSetup(record, std::move(*dataFolder));
    setup.documentStartScripts = initScripts(InitScriptValues{
        .windowOrigin = AppScheme{.name = std::string(appSchemeName)}.windowOrigin(),
        .senderToken = token->text(),
        .channelName = std::string(bridgeChannelName),
        .windowLabels = {std::string(config.mainWindow.label)},
        .currentWindowLabel = std::string(config.mainWindow.label),
    });
    setup.messageChannelName = std::string(bridgeChannelName);
    PageProcessWatch pageProcess(std::cerr);
    // These callbacks refer to pageProcess and bridge, which are locals of this function, so they
    // stay valid while runEventLoop runs inside it.
    setup.onPageProcessEnded = [&pageProcess](std::string_view why) {
        return pageProcess.ended(why, PageProcessWatch::Clock::now());
    };
    setup.onPageMessage = [&bridge, token = std::move(*token)](std::string_view posted) {
        // A posted message that the token does not admit is dropped and never reaches the bridge.
        if (const auto text = token.admit(posted)) bridge.onBridgeMessage(*text);
    };
    if (auto webView = host.createWebView(std::move(setup)); !webView) return webView;

    auto run = host.runEventLoop();
    // The window is gone: commands still waiting are dropped, running ones are told to stop, and
    // whatever they still answer finds no web view.
    workers.shutdown();
    // A failed run is returned only after the pool has been shut down.
    return run;
}

}  // namespace glyphlens
