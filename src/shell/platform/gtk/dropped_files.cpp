/*
 * Carries files dropped on the web view into the page as a synthetic drop event. Both GTK drag
 * signals call track, which ties the stored URIs and drop point to one drag, then readWhenReady,
 * which starts a GTask once both are known. A worker thread reads each local file whole. Back on
 * the main thread, dispatchDrop passes the names and base64 contents to a function the injected
 * page script defines.
 */
#include "platform/gtk/dropped_files.hpp"

#include <fstream>
#include <cstdint>
#include <system_error>
#include <utility>

namespace glyphlens::gtk {
namespace {

// Runs in the page's document before its own script. It hands each drop's files to the page's
// drop listeners once: when WebKit itself already gave the page files in a drop, it reads none of
// its own, and a drop of WebKit's that carries files already dispatched here is stopped.
constexpr const char* pageScript = R"js((() => {
  const dispatched = [];
  let handedOverByWebKit = false;
  const keyOf = (files) => Array.from(files, (file) => file.name + '\u0000' + file.size).join('\u0001');
  window.addEventListener('drop', (event) => {
    if (!event.isTrusted || !event.dataTransfer || event.dataTransfer.files.length === 0) return;
    handedOverByWebKit = true;
    const key = keyOf(event.dataTransfer.files);
    if (dispatched.some((drop) => drop.key === key && Date.now() - drop.at < 10000)) {
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
  const decode = (text) => typeof Uint8Array.fromBase64 === 'function'
    ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
  Object.defineProperty(window, '__glyphlensDroppedFiles', {
    value: Object.freeze((x, y, names, contents) => {
      if (handedOverByWebKit) return;
      const dataTransfer = new DataTransfer();
      names.forEach((name, index) => dataTransfer.items.add(new File([decode(contents[index])], name)));
      dispatched.push({ key: keyOf(dataTransfer.files), at: Date.now() });
      const target = document.elementFromPoint(x, y) ?? document.documentElement;
      target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, dataTransfer }));
    }),
  });
})();)js";

// The call's body names each file's two arguments; only indices go into it, never a file's text.
std::string dispatchCall(std::size_t count) {
    // For count 2 this gives [name0, name1] and [content0, content1]; the ?. makes the call a
    // no-op where the page script defined no function.
    std::string names;
    std::string contents;
    for (std::size_t index = 0; index < count; ++index) {
        const std::string separator = index == 0 ? "" : ", ";
        names += separator + "name" + std::to_string(index);
        contents += separator + "content" + std::to_string(index);
    }
    return "window.__glyphlensDroppedFiles?.(x, y, [" + names + "], [" + contents + "]);";
}

// The worker's input: a copy of the drag's URIs and its drop point, owned by the task.
struct DropRead {
    std::vector<std::string> uris;
    double x = 0;
    double y = 0;
};

struct DropResult {
    std::vector<DroppedFile> files;
    double x = 0;
    double y = 0;
};

using GCharRef = std::unique_ptr<gchar, ReleaseWith<g_free>>;
using StrvRef = std::unique_ptr<gchar*, ReleaseWith<g_strfreev>>;

// Runs on a worker thread. A URI naming no local file is skipped, as is a file that is not
// regular, unreadable or too large, so the result may be empty.
void readDrop(GTask* task, gpointer /*source*/, gpointer taskData, GCancellable* /*cancellable*/) {
    const auto& read = *static_cast<const DropRead*>(taskData);
    auto result = std::make_unique<DropResult>(DropResult{.files = {}, .x = read.x, .y = read.y});
    for (const std::string& uri : read.uris) {
        const auto path = droppedFilePath(uri.c_str());
        if (!path) continue;
        if (auto file = readDroppedFile(*path)) result->files.push_back(std::move(*file));
    }
    // The lambda deletes the result should g_task_propagate_pointer never take it.
    g_task_return_pointer(task, result.release(), [](gpointer data) { const std::unique_ptr<DropResult> owned(static_cast<DropResult*>(data)); });
}

// One string argument per file and field: name0, content0, name1, ... (the content in base64):
// WebKit passes no arrays of strings to the call.
GVariant* dispatchArguments(const DropResult& result) {
    // Keys must match the names dispatchCall writes: x, y, name0, content0, name1, and so on.
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "x", g_variant_new_double(result.x));
    g_variant_builder_add(&arguments, "{sv}", "y", g_variant_new_double(result.y));
    for (std::size_t index = 0; index < result.files.size(); ++index) {
        const DroppedFile& file = result.files[index];
        const GCharRef encoded(g_base64_encode(reinterpret_cast<const guchar*>(file.bytes.data()), file.bytes.size()));
        const std::string suffix = std::to_string(index);
        g_variant_builder_add(&arguments, "{sv}", ("name" + suffix).c_str(), g_variant_new_string(file.name.c_str()));
        // A copy, because encoded frees its own buffer at scope end.
        g_variant_builder_add(&arguments, "{sv}", ("content" + suffix).c_str(), g_variant_new_take_string(g_strdup(encoded.get())));
    }
    return g_variant_builder_end(&arguments);
}

void dispatchDrop(GObject* /*source*/, GAsyncResult* asyncResult, gpointer data) {
    // Reclaims the weak reference readWhenReady released as callback data, so every path below
    // frees it.
    const std::unique_ptr<std::weak_ptr<DropTargetState>> target(static_cast<std::weak_ptr<DropTargetState>*>(data));
    const std::unique_ptr<DropResult> result(
        static_cast<DropResult*>(g_task_propagate_pointer(G_TASK(asyncResult), nullptr)));
    const auto state = target->lock();
    // No dispatch when no file was read or the watcher is gone, which expires the weak reference.
    if (!result || result->files.empty() || !state || state->webView == nullptr) return;
    // Not waited for; the page's listeners do what they do with the drop.
    webkit_web_view_call_async_javascript_function(state->webView, dispatchCall(result->files.size()).c_str(), -1, dispatchArguments(*result), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

std::optional<std::filesystem::path> droppedFilePath(const char* uri) {
    GErrorRef error;
    GError* raw = nullptr;
    char* hostName = nullptr;
    // Gives null for any URI that is not a file: URI.
    const GCharRef path(g_filename_from_uri(uri, &hostName, &raw));
    error.reset(raw);
    const GCharRef host(hostName);
    if (!path) return std::nullopt;
    if (host && g_strcmp0(host.get(), "localhost") != 0 && g_strcmp0(host.get(), g_get_host_name()) != 0) return std::nullopt;
    return std::filesystem::path(path.get());
}

std::optional<DroppedFile> readDroppedFile(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code failure;
    // The check follows symbolic links; a failure to stat counts as not regular.
    if (!std::filesystem::is_regular_file(path, failure) || failure) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    // With the default limit, a file of 64 MiB plus one byte is refused before any read.
    if (failure || size > limit) return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    DroppedFile file{.name = path.filename().string(), .bytes = {}};
    // Read to the end but no further than the limit, should the file have grown meanwhile.
    file.bytes.resize(static_cast<std::size_t>(limit) + 1);
    // A short read sets eof and fail but not bad; a 10-byte file leaves gcount at 10.
    stream.read(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    if (stream.bad()) return std::nullopt;
    const auto got = static_cast<std::uintmax_t>(stream.gcount());
    // A full limit + 1 bytes means the file grew past the limit after its size was checked.
    if (got > limit) return std::nullopt;
    file.bytes.resize(static_cast<std::size_t>(got));
    file.bytes.shrink_to_fit();
    return file;
}

DroppedFiles::DroppedFiles(WebKitWebView* webView, WebKitUserContentManager* contentManager) {
    state_->webView = webView;
    // Top frame only, at document start, so the listener and dispatch function exist before the
    // page's own scripts.
    const std::unique_ptr<WebKitUserScript, ReleaseWith<webkit_user_script_unref>> script(webkit_user_script_new(
        pageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(contentManager, script.get());
    // Both run before WebKit's own handlers and return without taking the drop from it.
    g_signal_connect(webView, "drag-data-received", G_CALLBACK(onDragDataReceived), this);
    g_signal_connect(webView, "drag-drop", G_CALLBACK(onDragDrop), this);
}

DroppedFiles::~DroppedFiles() {
    // Removes exactly the handlers connected with this; a read still in flight then finds its weak
    // reference expired.
    if (state_->webView != nullptr) g_signal_handlers_disconnect_by_data(state_->webView, this);
    state_->webView = nullptr;
}

void DroppedFiles::track(GdkDragContext* context) {
    // The held reference keeps the address from being reused by a later drag, so equal pointers
    // mean the same drag.
    if (context_.get() == context) return;
    context_.reset(GDK_DRAG_CONTEXT(g_object_ref(context)));
    uris_.reset();
    dropPoint_.reset();
    read_ = false;
}

void DroppedFiles::onDragDataReceived(GtkWidget* /*widget*/, GdkDragContext* context, gint /*x*/, gint /*y*/,
                                      GtkSelectionData* data, guint /*info*/, guint /*time*/, gpointer self) {
    auto* files = static_cast<DroppedFiles*>(self);
    files->track(context);
    // Only the drag's first URI list is kept; a drag whose data holds no URIs stays unread.
    if (files->uris_ || data == nullptr) return;
    const StrvRef uris(gtk_selection_data_get_uris(data));
    if (!uris) return;
    std::vector<std::string> noted;
    for (gchar** uri = uris.get(); *uri != nullptr; ++uri) noted.emplace_back(*uri);
    files->uris_ = std::move(noted);
    files->readWhenReady();
}

gboolean DroppedFiles::onDragDrop(GtkWidget* /*widget*/, GdkDragContext* context, gint x, gint y, guint /*time*/,
                                  gpointer self) {
    auto* files = static_cast<DroppedFiles*>(self);
    files->track(context);
    // Widget coordinates, used by the page script as client coordinates and for elementFromPoint.
    files->dropPoint_ = std::pair{static_cast<double>(x), static_cast<double>(y)};
    files->readWhenReady();
    return FALSE;
}

void DroppedFiles::readWhenReady() {
    // Once a drag has been dropped and its URIs are known, and only once per drag.
    if (read_ || !uris_ || !dropPoint_) return;
    // Set first, so a later signal for the same drag cannot start a second read; either signal may
    // come last.
    read_ = true;
    auto read = std::make_unique<DropRead>(DropRead{.uris = *uris_, .x = dropPoint_->first, .y = dropPoint_->second});
    // Only a weak reference travels with the task, which never keeps the state alive.
    auto target = std::make_unique<std::weak_ptr<DropTargetState>>(state_);
    // dispatchDrop reclaims target; g_task_run_in_thread holds its own task reference while the
    // local one drops at scope end.
    const GObjectRef<GTask> task(g_task_new(nullptr, nullptr, dispatchDrop, target.release()));
    g_task_set_task_data(task.get(), read.release(), [](gpointer data) { const std::unique_ptr<DropRead> owned(static_cast<DropRead*>(data)); });
    g_task_run_in_thread(task.get(), readDrop);
}

}  // namespace glyphlens::gtk
