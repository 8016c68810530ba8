#include "shell.hpp"

#include "assets/app_scheme.hpp"
#include "assets/asset_handler.hpp"
#include "assets/asset_scheme_handler.hpp"
#include "data_folder.hpp"
#include "runtime/main_thread.hpp"

#include <iostream>

namespace glyphlens {
namespace {

WebViewSetup webViewSetup(const ShellRecord& record, std::optional<std::filesystem::path> dataFolder) {
    const AppConfig& config = record.config;
    const AppScheme scheme{.name = std::string(appSchemeName)};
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
    if (!isMainThread()) {
        return std::unexpected(makeError("the event loop can only be created on the main thread"));
    }
    if (auto started = host.startEventLoop(); !started) return started;

    auto dataFolder = prepareDataFolder(host.userDataFolder(), record.config.appIdentifier);
    if (!dataFolder) return std::unexpected(dataFolder.error());

    const AppConfig& config = record.config;
    if (auto window = host.createWindow(config.mainWindow, config.windowIcon); !window) return window;
    if (auto webView = host.createWebView(webViewSetup(record, std::move(*dataFolder))); !webView) return webView;

    return host.runEventLoop();
}

}  // namespace glyphlens
