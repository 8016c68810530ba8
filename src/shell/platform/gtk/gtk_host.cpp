#include "platform/gtk/gtk_host.hpp"

#include "config/app_config.hpp"
#include "platform/callback_guard.hpp"
#include "platform/gtk/gobject_handle.hpp"
#include "platform/gtk/scheme_request.hpp"
#include "platform/page_message.hpp"
#include "runtime/cpu_painting.hpp"
#include "runtime/main_thread.hpp"

namespace glyphlens::gtk {
namespace {

// WebKitWebDriver starts the program with this variable set; the web context then accepts an
// automation session, which drives the one main web view.
bool automationRequested() { return g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

void applyTheme(const std::optional<WindowTheme>& theme) {
    // Without a theme the window follows the system's light or dark setting untouched.
    if (!theme) return;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *theme == WindowTheme::dark ? TRUE : FALSE, nullptr);
}

void applyGeometry(GtkWindow* window, const WindowSettings& settings) {
    gtk_window_set_default_size(window, static_cast<gint>(settings.width), static_cast<gint>(settings.height));
    if (settings.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (const auto position = windowPosition(settings)) {
        gtk_window_move(window, static_cast<gint>(position->x), static_cast<gint>(position->y));
    }
    GdkGeometry geometry{};
    int hints = 0;
    if (const auto minimum = windowMinimumSize(settings)) {
        geometry.min_width = static_cast<gint>(minimum->width);
        geometry.min_height = static_cast<gint>(minimum->height);
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (const auto maximum = windowMaximumSize(settings)) {
        geometry.max_width = static_cast<gint>(maximum->width);
        geometry.max_height = static_cast<gint>(maximum->height);
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void applyIcon(GtkWindow* window, std::span<const std::uint8_t> iconRgba) {
    if (iconRgba.size() != windowIconByteCount) return;
    const GBytesRef bytes(g_bytes_new(iconRgba.data(), iconRgba.size()));
    const GObjectRef<GdkPixbuf> icon(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                               windowIconSide, windowIconSide, windowIconSide * 4));
    gtk_window_set_icon(window, icon.get());
}

void applyTransparency(GtkWindow* window, bool transparent) {
    if (!transparent) return;
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
}

GObjectRef<WebKitWebContext> makeWebContext(const std::optional<std::filesystem::path>& dataFolder) {
    if (!dataFolder) return GObjectRef<WebKitWebContext>(webkit_web_context_new());
    const std::string folder = dataFolder->string();
    const GObjectRef<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", folder.c_str(), "base-cache-directory", folder.c_str(), nullptr));
    return GObjectRef<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
}

GObjectRef<WebKitUserContentManager> makeContentManager(const std::vector<DocumentStartScript>& scripts) {
    GObjectRef<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    for (const DocumentStartScript& script : scripts) {
        const std::unique_ptr<WebKitUserScript, ReleaseWith<webkit_user_script_unref>> userScript(webkit_user_script_new(
            script.source.c_str(),
            script.topFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        webkit_user_content_manager_add_script(manager.get(), userScript.get());
    }
    return manager;
}

// A script on its way from another thread to the main thread; GLib frees it with its source.
struct PostedScript {
    std::shared_ptr<PageRegistry> registry;
    std::string script;
};

}  // namespace

GtkHost::~GtkHost() {
    if (contentManager_) g_signal_handlers_disconnect_by_data(contentManager_.get(), this);
    droppedFiles_.reset();
    // The web view may still signal while it goes with the window; nothing here may hear it.
    if (webView_ != nullptr) g_signal_handlers_disconnect_by_data(webView_, this);
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

std::expected<void, Error> GtkHost::startEventLoopImpl() {
    // Before any thread or web process starts: each of the engine's processes reads it at its start.
    if (paintOnCpu(readPaintingFacts())) g_setenv(cpuPaintingVariable, "1", FALSE);
    // GTK gets no command-line arguments: nothing on the command line changes the program.
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        return std::unexpected(makeError("cannot open a display: the window toolkit could not start"));
    }
    return {};
}

std::optional<std::filesystem::path> GtkHost::userDataFolderImpl() {
    const gchar* folder = g_get_user_data_dir();
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder);
}

std::expected<void, Error> GtkHost::createWindowImpl(const WindowSettings& settings,
                                                     std::span<const std::uint8_t> iconRgba) {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    if (window_ == nullptr) return std::unexpected(makeError("cannot create the main window"));
    g_signal_connect(window_, "destroy", G_CALLBACK(onWindowDestroyed), this);

    applyTheme(settings.theme);
    gtk_window_set_title(window_, std::string(settings.title).c_str());
    gtk_window_set_role(window_, std::string(settings.label).c_str());
    gtk_window_set_resizable(window_, settings.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(window_, settings.decorations ? TRUE : FALSE);
    gtk_window_set_keep_above(window_, settings.alwaysOnTop ? TRUE : FALSE);
    gtk_window_set_skip_taskbar_hint(window_, settings.skipTaskbar ? TRUE : FALSE);
    applyTransparency(window_, settings.transparent);
    applyGeometry(window_, settings);
    applyIcon(window_, iconRgba);
    if (settings.maximized) gtk_window_maximize(window_);
    if (settings.fullscreen) gtk_window_fullscreen(window_);
    // Shown once its web view stands in it, not empty before: mapped first and filled after, the
    // window drew the page's first frame some tens of milliseconds later.
    showWithWebView_ = settings.visible;
    return {};
}

std::expected<void, Error> GtkHost::createWebViewImpl(WebViewSetup setup) {
    if (window_ == nullptr) return std::unexpected(makeError("cannot create the web view: there is no window"));
    setup_ = std::move(setup);

    GObjectRef<WebKitWebContext> context = makeWebContext(setup_.dataFolder);
    if (!context) return std::unexpected(makeError("cannot create the web view's context"));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    for (SchemeRegistration& registration : setup_.schemes) {
        SchemeRegistration& kept = schemes_.emplace_back(std::move(registration));
        webkit_web_context_register_uri_scheme(context.get(), kept.name.c_str(), answerSchemeRequest, &kept, nullptr);
        // Module scripts with crossorigin, fetch and crypto need a secure, CORS-enabled origin.
        webkit_security_manager_register_uri_scheme_as_secure(security, kept.name.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kept.name.c_str());
    }
    setup_.schemes.clear();

    const bool automation = automationRequested();
    if (automation) {
        webkit_web_context_set_automation_allowed(context.get(), TRUE);
        g_signal_connect(context.get(), "automation-started", G_CALLBACK(onAutomationStarted), this);
    }

    contentManager_ = makeContentManager(setup_.documentStartScripts);
    if (!setup_.messageChannelName.empty()) {
        // Connected before the channel exists, so that no message can come unheard.
        const std::string signal = "script-message-received::" + setup_.messageChannelName;
        g_signal_connect(contentManager_.get(), signal.c_str(), G_CALLBACK(onScriptMessage), this);
        if (webkit_user_content_manager_register_script_message_handler(contentManager_.get(),
                                                                        setup_.messageChannelName.c_str()) == FALSE) {
            return std::unexpected(makeError("cannot open the page's message channel to the shell"));
        }
    }

    webView_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                            contentManager_.get(), "is-controlled-by-automation",
                                            automation ? TRUE : FALSE, nullptr));
    if (webView_ == nullptr) return std::unexpected(makeError("cannot create the web view"));
    context_ = std::move(context);
    {
        const std::lock_guard lock(registry_->mutex);
        registry_->webView = webView_;
    }

    g_signal_connect(webView_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(webView_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    // A close request (from an automation session) closes the window like its close button.
    g_signal_connect_swapped(webView_, "close", G_CALLBACK(gtk_widget_destroy), window_);

    // Before the page loads, so that its drop script runs in the first document.
    droppedFiles_ = std::make_unique<DroppedFiles>(webView_, contentManager_.get());

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
    gtk_widget_show(GTK_WIDGET(webView_));
    gtk_widget_grab_focus(GTK_WIDGET(webView_));
    if (showWithWebView_) gtk_window_present(window_);
    webkit_web_view_load_uri(webView_, setup_.pageAddress.c_str());
    return {};
}

std::expected<void, Error> GtkHost::runEventLoopImpl() {
    gtk_main();
    {
        const std::lock_guard lock(registry_->mutex);
        registry_->loopEnded = true;
        registry_->webView = nullptr;
    }
    // Nothing the page posts can arrive any more; the receivers may be gone with the shell's run.
    setup_.onPageMessage = nullptr;
    setup_.onPageProcessEnded = nullptr;
    if (runFailure_) return std::unexpected(*runFailure_);
    return {};
}

void GtkHost::runPageScriptImpl(std::string script) {
    if (isMainThread()) {
        evaluateInPage(*registry_, script);
        return;
    }
    {
        const std::lock_guard lock(registry_->mutex);
        if (registry_->loopEnded) return;
    }
    auto posted = std::make_unique<PostedScript>(PostedScript{.registry = registry_, .script = std::move(script)});
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, onPostedScript, posted.release(),
                               [](gpointer data) { const std::unique_ptr<PostedScript> owned(static_cast<PostedScript*>(data)); });
}

gboolean GtkHost::onPostedScript(gpointer data) {
    const auto& posted = *static_cast<const PostedScript*>(data);
    evaluateInPage(*posted.registry, posted.script);
    return G_SOURCE_REMOVE;
}

void GtkHost::evaluateInPage(PageRegistry& registry, const std::string& script) {
    WebKitWebView* webView = nullptr;
    {
        const std::lock_guard lock(registry.mutex);
        if (registry.loopEnded) return;
        webView = registry.webView;
    }
    if (webView == nullptr) return;
    // Not waited for; whatever the script returns or raises is dropped.
    webkit_web_view_evaluate_javascript(webView, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void GtkHost::onScriptMessage(WebKitUserContentManager* /*manager*/, WebKitJavascriptResult* result, gpointer host) {
    auto* self = static_cast<GtkHost*>(host);
    if (!self->setup_.onPageMessage || self->webView_ == nullptr) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (value == nullptr || jsc_value_is_string(value) == FALSE) return;
    const std::unique_ptr<char, ReleaseWith<g_free>> text(jsc_value_to_string(value));
    // Only while the main frame shows the page itself; it is never let go elsewhere.
    if (text) deliverPageMessage(self->setup_, webkit_web_view_get_uri(self->webView_), text.get());
}

void GtkHost::onWindowDestroyed(GtkWidget* /*window*/, gpointer host) {
    auto* self = static_cast<GtkHost*>(host);
    {
        const std::lock_guard lock(self->registry_->mutex);
        self->registry_->webView = nullptr;
    }
    // The web view still exists while the window's destroy handlers run.
    self->droppedFiles_.reset();
    self->window_ = nullptr;
    self->webView_ = nullptr;
    // The one window is gone: the event loop ends, and with it the process.
    gtk_main_quit();
}

gboolean GtkHost::onDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer host) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    const auto* self = static_cast<const GtkHost*>(host);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && self->setup_.isPageAddress && self->setup_.isPageAddress(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void GtkHost::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer host) {
    auto* self = static_cast<GtkHost*>(host);
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                      : reason == WEBKIT_WEB_PROCESS_CRASHED            ? "it crashed"
                                                                        : "it was ended";
    std::expected<void, Error> verdict =
        std::unexpected(makeError(std::string("the web view's process stopped: ") + why));
    // The run ends as when nobody is told if the receiver throws.
    callGuarded("the news that the web view's process stopped", [&] {
        if (self->setup_.onPageProcessEnded) verdict = self->setup_.onPageProcessEnded(why);
    });
    if (verdict) {
        // The web view starts a new process for the page; the window and the page registry stay.
        webkit_web_view_load_uri(view, self->setup_.pageAddress.c_str());
        return;
    }
    self->runFailure_ = std::move(verdict.error());
    // The loop ends with the failure and the window goes with the host: destroying the web view
    // from inside its own signal crashed the process at times.
    gtk_main_quit();
}

void GtkHost::onAutomationStarted(WebKitWebContext* /*context*/, WebKitAutomationSession* session, gpointer host) {
    const auto* self = static_cast<const GtkHost*>(host);
    const std::unique_ptr<WebKitApplicationInfo, ReleaseWith<webkit_application_info_unref>> info(
        webkit_application_info_new());
    const SemanticVersion& version = self->setup_.applicationVersion;
    webkit_application_info_set_name(info.get(), self->setup_.applicationName.c_str());
    webkit_application_info_set_version(info.get(), static_cast<guint64>(version.major),
                                        static_cast<guint64>(version.minor), static_cast<guint64>(version.patch));
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateWebView), host);
}

WebKitWebView* GtkHost::onAutomationCreateWebView(WebKitAutomationSession* /*session*/, gpointer host) {
    // The session drives the one main web view; the program never opens a second window.
    return static_cast<GtkHost*>(host)->webView_;
}

}  // namespace glyphlens::gtk
