#pragma once

#include "platform/gtk/dropped_files.hpp"
#include "platform/gtk/gobject_handle.hpp"
#include "platform/host.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <list>
#include <memory>
#include <mutex>

namespace glyphlens::gtk {

// Where a reply script finds the web view. The main thread fills and clears it; another thread only
// asks, before it posts, whether the loop has ended.
struct PageRegistry {
    std::mutex mutex;
    WebKitWebView* webView = nullptr;
    bool loopEnded = false;
};

// The host on GTK 3 and WebKitGTK: one GtkWindow filled by one WebKitWebView, on the GLib main
// loop of the process's main thread.
class GtkHost final : public Host {
public:
    GtkHost() = default;
    GtkHost(const GtkHost&) = delete;
    GtkHost& operator=(const GtkHost&) = delete;
    ~GtkHost() override;

protected:
    std::expected<void, Error> startEventLoopImpl() override;
    std::optional<std::filesystem::path> userDataFolderImpl() override;
    std::expected<void, Error> createWindowImpl(const WindowSettings& settings,
                                                std::span<const std::uint8_t> iconRgba) override;
    std::expected<void, Error> createWebViewImpl(WebViewSetup setup) override;
    std::expected<void, Error> runEventLoopImpl() override;
    void runPageScriptImpl(std::string script) override;

private:
    static void evaluateInPage(PageRegistry& registry, const std::string& script);
    static gboolean onPostedScript(gpointer posted);
    static void onScriptMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer host);

    static void onWindowDestroyed(GtkWidget* window, gpointer host);
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer host);
    static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                       gpointer host);
    static void onAutomationStarted(WebKitWebContext* context, WebKitAutomationSession* session, gpointer host);
    static WebKitWebView* onAutomationCreateWebView(WebKitAutomationSession* session, gpointer host);

    GtkWindow* window_ = nullptr;  // owned by GTK's list of toplevels until destroyed
    // A visible window is shown once its web view stands in it.
    bool showWithWebView_ = false;
    WebKitWebView* webView_ = nullptr;  // owned by the window
    GObjectRef<WebKitWebContext> context_;  // released after the window, by member order
    GObjectRef<WebKitUserContentManager> contentManager_;
    std::shared_ptr<PageRegistry> registry_ = std::make_shared<PageRegistry>();
    WebViewSetup setup_;
    // Gone before the web view it watches: reset when the window is destroyed.
    std::unique_ptr<DroppedFiles> droppedFiles_;
    // Stable addresses: WebKit keeps a pointer to each registration for the context's life.
    std::list<SchemeRegistration> schemes_;
    std::optional<Error> runFailure_;
};

}  // namespace glyphlens::gtk
