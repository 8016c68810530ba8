#pragma once

#include "platform/gtk/gobject_handle.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphlens::gtk {

// The most a dropped file may hold to be read; a larger one is left out of the drop.
inline constexpr std::uintmax_t droppedFileLimit = 64u * 1024u * 1024u;

struct DroppedFile {
    std::string name;
    std::string bytes;
};

// The local path of a dropped URI: only a file: URI of this machine names one.
std::optional<std::filesystem::path> droppedFilePath(const char* uri);

// The file at `path` when it is a regular file of at most `limit` bytes that can be read whole.
std::optional<DroppedFile> readDroppedFile(const std::filesystem::path& path, std::uintmax_t limit = droppedFileLimit);

// Where the dispatching script finds the web view; the task that reads a drop's files holds it
// so that a drop read after the window has gone is dropped.
struct DropTargetState {
    WebKitWebView* webView = nullptr;
};

// WebKitGTK hands the page's drop event no files. This notes the file URIs of each drop on the
// web view, leaves the drop itself to WebKit, reads those files off the main thread and
// dispatches into the page, at the drop point, one drop event whose DataTransfer holds them as
// File objects. A later WebKit that hands the files over itself is told apart in the page, so
// that each drop is read there exactly once.
class DroppedFiles {
public:
    // Adds the page-side script to `contentManager` (before the page loads) and watches `webView`.
    DroppedFiles(WebKitWebView* webView, WebKitUserContentManager* contentManager);
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;
    ~DroppedFiles();

private:
    static void onDragDataReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   GtkSelectionData* data, guint info, guint time, gpointer self);
    static gboolean onDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
    void track(GdkDragContext* context);
    void readWhenReady();

    std::shared_ptr<DropTargetState> state_ = std::make_shared<DropTargetState>();
    // The drag now over the web view: its URIs once they arrive, and its drop point once dropped.
    GObjectRef<GdkDragContext> context_;
    std::optional<std::vector<std::string>> uris_;
    std::optional<std::pair<double, double>> dropPoint_;
    bool read_ = false;
};

}  // namespace glyphlens::gtk
