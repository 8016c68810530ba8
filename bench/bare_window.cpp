// The peer of the start-up benchmark: the least a GTK 3 + WebKitGTK program does to show the same
// page as glyphlens. One 860 x 600 window titled "bare", one web view filling it, and one custom
// scheme answering the page files from memory with the same headers glyphlens sends.
//
//   bare_window PAGE_DIR    serves PAGE_DIR/index.html and PAGE_DIR/assets/* under bare://localhost/
//
// The files are read once, before GTK starts, rather than embedded: reading some 600 KB from the
// page cache costs well under a millisecond, and it keeps the peer free of a build step of its own.
// Like glyphlens, it has the web view paint on the CPU where the machine offers no graphics device.

#include "runtime/cpu_painting.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

struct BytesUnref {
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

constexpr std::string_view schemeName = "bare";
constexpr std::string_view origin = "bare://localhost";

struct PageFile {
    std::vector<char> bytes;
    std::string mediaType;
};

// The types glyphlens sends for the page's own files; its fonts go out as WOFF 1.0 too.
std::string mediaTypeFor(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".html") return "text/html";
    if (extension == ".js") return "text/javascript";
    if (extension == ".css") return "text/css";
    if (extension == ".png") return "image/png";
    if (extension == ".woff2" || extension == ".woff") return "application/font-woff";
    return "application/octet-stream";
}

std::map<std::string, PageFile, std::less<>> readPage(const std::filesystem::path& folder) {
    std::map<std::string, PageFile, std::less<>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        PageFile file{.bytes = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                      .mediaType = mediaTypeFor(entry.path())};
        files.emplace(entry.path().lexically_relative(folder).generic_string(), std::move(file));
    }
    return files;
}

void finishWithError(WebKitURISchemeRequest* request, const char* message) {
    const std::unique_ptr<GError, ErrorFree> error(
        g_error_new_literal(g_quark_from_static_string("bare-scheme-error"), 1, message));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, const std::map<std::string, PageFile, std::less<>>& files) {
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    std::string_view path = uri != nullptr ? uri : "";
    path = path.substr(0, path.find_first_of("?#"));
    if (path.starts_with(origin)) path.remove_prefix(origin.size());
    if (path.starts_with('/')) path.remove_prefix(1);
    if (path.empty()) path = "index.html";

    const auto found = files.find(path);
    if (found == files.end()) {
        finishWithError(request, "not found");
        return;
    }
    const PageFile& file = found->second;
    // The files outlive every response, so the body is lent without a copy.
    const std::unique_ptr<GBytes, BytesUnref> body(g_bytes_new_static(file.bytes.data(), file.bytes.size()));
    const Ref<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    const Ref<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(file.bytes.size())));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), file.mediaType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", file.mediaType.c_str());
    soup_message_headers_append(headers, "access-control-allow-origin", std::string(origin).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer files) {
    // Nothing may unwind into WebKit.
    try {
        answer(request, *static_cast<const std::map<std::string, PageFile, std::less<>>*>(files));
    } catch (...) {
        finishWithError(request, "the scheme handler failed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bare_window PAGE_DIR\n", stderr);
        return 2;
    }
    std::map<std::string, PageFile, std::less<>> files;
    try {
        files = readPage(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bare_window: cannot read the page: %s\n", failure.what());
        return 1;
    }
    if (!files.contains("index.html")) {
        std::fprintf(stderr, "bare_window: no index.html in %s\n", argv[1]);
        return 1;
    }
    if (glyphlens::paintOnCpu(glyphlens::readPaintingFacts())) g_setenv(glyphlens::cpuPaintingVariable, "1", FALSE);
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        std::fputs("bare_window: cannot open a display\n", stderr);
        return 1;
    }

    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, "bare");
    gtk_window_set_default_size(window, 860, 600);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    const Ref<WebKitWebContext> context(webkit_web_context_new());
    const std::string scheme(schemeName);
    webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), onSchemeRequest, &files, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, (std::string(origin) + "/").c_str());
    gtk_widget_show_all(GTK_WIDGET(window));

    gtk_main();
    return 0;
}
