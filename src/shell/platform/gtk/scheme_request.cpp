/*
 * Answers WebKit's requests for a registered scheme by calling the scheme's handler with the
 * request URI and turning its result into a WebKit response or error. The handler's body becomes
 * GBytes owned by GLib, is wrapped in a memory input stream, and goes into the response with its
 * status, reason, media type and headers. Any failure, whether returned or thrown, finishes the
 * request with an error instead.
 */
#include "platform/gtk/scheme_request.hpp"

#include "platform/gtk/gobject_handle.hpp"
#include "platform/host.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <vector>

namespace glyphlens::gtk {
namespace {

GQuark schemeErrorDomain() { return g_quark_from_static_string("glyphlens-scheme-error"); }

void finishWithError(WebKitURISchemeRequest* request, const std::string& message) {
    // Every failure uses the same domain and code 1; only the message tells them apart.
    const GErrorRef error(g_error_new_literal(schemeErrorDomain(), 1, message.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

// The body moves into GBytes without a copy; GLib frees it with the response.
GBytesRef takeBody(std::vector<std::uint8_t>&& body) {
    // The vector goes to the heap so its buffer keeps its address; GLib's free function later
    // rebuilds the unique_ptr from the released pointer and deletes the vector.
    auto owned = std::make_unique<std::vector<std::uint8_t>>(std::move(body));
    const void* data = owned->data();
    const std::size_t size = owned->size();
    return GBytesRef(g_bytes_new_with_free_func(
        data, size, [](gpointer vector) { std::unique_ptr<std::vector<std::uint8_t>>(static_cast<std::vector<std::uint8_t>*>(vector)); }, owned.release()));
}

void finishWithResponse(WebKitURISchemeRequest* request, SchemeResponse&& response) {
    // Taken before the move, because response.body is empty afterwards.
    const std::size_t length = response.body.size();
    const GBytesRef body = takeBody(std::move(response.body));
    const GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    const GObjectRef<WebKitURISchemeResponse> answer(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), response.reason.c_str());

    // A header set is built only when there is a media type or an extra header to put in it.
    if (response.mediaType || !response.headers.empty()) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        if (response.mediaType) {
            webkit_uri_scheme_response_set_content_type(answer.get(), response.mediaType->c_str());
            soup_message_headers_append(headers, "Content-Type", response.mediaType->c_str());
        }
        for (const auto& [name, value] : response.headers) {
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        }
        webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
    }
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace

void answerSchemeRequest(WebKitURISchemeRequest* request, gpointer registration) {
    const auto& scheme = *static_cast<const SchemeRegistration*>(registration);
    try {
        const gchar* uri = webkit_uri_scheme_request_get_uri(request);
        // A request without a URI reaches the handler as an empty string.
        auto response = scheme.handler(uri != nullptr ? uri : "");
        if (!response) {
            finishWithError(request, response.error().message);
            return;
        }
        finishWithResponse(request, std::move(*response));
    } catch (const std::exception& failure) {
        finishWithError(request, failure.what());
    } catch (...) {
        finishWithError(request, "the scheme handler failed");
    }
}

}  // namespace glyphlens::gtk
