/*
 * Turns a page's HTTP request command into an ExchangeRequest, sends it through http::exchange and
 * follows redirects itself until a response that is not a redirect, which writeHttpReply renders
 * as JSON text. The scope is checked before the first send and again for every redirect target,
 * and the client must still be in HttpClientStore. Most failures come back wrapped by
 * networkError; a header value fault, a refused form part, an invalid method and scope refusals
 * come back with their text unchanged. The deadline is computed once from the start time, so every
 * hop shares it.
 */
#include "http/send_http_request.hpp"

#include "http/deadline.hpp"
#include "http/form_encoding.hpp"
#include "http/http_exchange.hpp"
#include "http/http_method.hpp"
#include "text/ascii_case.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <array>

namespace glyphlens::http {
namespace {

using Failure = std::unexpected<std::string>;

// A failure of the HTTP client names the client's error as its cause, so the text stands twice.
Failure networkError(std::string_view clientError) {
    // E.g. "Too many redirections" becomes "Network Error: Too many redirections: Too many
    // redirections".
    return Failure("Network Error: " + std::string(clientError) + ": " + std::string(clientError));
}

bool isRedirect(int status) {
    // Other codes, 300 and 304 among them, are not followed and go to the reply as they are.
    constexpr std::array<int, 5> redirects = {301, 302, 303, 307, 308};
    return std::ranges::find(redirects, status) != redirects.end();
}

// The link with the form-encoded pairs after any query it has; a fragment is never sent.
std::string requestTarget(const url::Url& url, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string target = url.href();
    if (const auto& fragment = url.fragment()) target.resize(target.size() - fragment->size() - 1);
    if (pairs.empty()) return target;
    if (!url.query()) {
        target += '?';
    } else if (!url.query()->empty()) {
        target += '&';
    }
    return target + formEncode(pairs);
}

std::string bodyBytes(const nlohmann::json& bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each array element is read as one byte, in order.
    for (const auto& byte : bytes) out += static_cast<char>(byte.get<std::uint8_t>());
    return out;
}

// A form's parts as text pairs; a part that names a file is refused, since no path is in scope.
std::expected<std::vector<std::pair<std::string, std::string>>, std::string> formParts(const nlohmann::json& form) {
    std::vector<std::pair<std::string, std::string>> parts;
    for (auto part = form.begin(); part != form.end(); ++part) {
        const nlohmann::json& value = *part;
        if (value.is_object()) {
            // An object part takes its bytes from its file member; a string there is a path and is
            // refused.
            const nlohmann::json& file = value["file"];
            if (file.is_string()) {
                return std::unexpected("path not allowed on the configured scope: " + file.get<std::string>());
            }
            parts.emplace_back(part.key(), bodyBytes(file));
        } else if (value.is_string()) {
            parts.emplace_back(part.key(), value.get<std::string>());
        } else {
            // Any other value, such as an array of numbers, is read as bytes.
            parts.emplace_back(part.key(), bodyBytes(value));
        }
    }
    return parts;
}

bool hasHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
    // Compared without regard to case, so a caller's "Content-Type" keeps the default from being
    // added.
    return std::ranges::any_of(headers, [&](const auto& header) { return equalIgnoringAsciiCase(header.first, name); });
}

// The first value of `name` among the response's headers.
const std::string* headerValue(const ExchangeResponse& response, std::string_view name) {
    for (const auto& [header, value] : response.headers) {
        // Names are compared exactly, without folding case.
        if (header == name) return &value;
    }
    return nullptr;
}

// The refusal of a link that no pattern of the scope admits.
std::optional<Failure> outsideScope(const scope::HttpScope& scope, const url::Url& url) {
    if (scope.isUrlAllowed(url)) return std::nullopt;
    return Failure("url not allowed on the configured scope: " + url.href());
}

}  // namespace

std::expected<JsonText, std::string> sendHttpRequest(const HttpRequestCommand& command, const scope::HttpScope& scope,
                                                     std::stop_token stop, const ExchangeLimits& limits) {
    // One deadline for the whole request, counted from here: a redirect does not start the clock again.
    const auto started = std::chrono::steady_clock::now();
    const HttpRequestOptions& options = command.options;
    if (auto refused = outsideScope(scope, options.url)) return *refused;
    // The page's client must still be registered when the request starts.
    if (!HttpClientStore::instance().find(command.client)) return Failure("http client dropped or not initialized");

    std::optional<std::vector<std::pair<std::string, std::string>>> form;
    // The form is checked before anything is sent, so a refused file part fails the call; form is
    // only set for form bodies, and the form case below reads it.
    if (options.body && options.body->type == RequestBody::Type::form) {
        auto parts = formParts(options.body->payload);
        if (!parts) return Failure(parts.error());
        form = std::move(*parts);
    }
    const auto method = httpMethod(options.method);
    if (!method) return Failure("invalid HTTP method");
    // CONNECT is refused as a network error, unlike an unrecognised method.
    if (*method == "CONNECT") return networkError("CONNECT is not supported");

    ExchangeRequest request{
        .method = *method,
        .url = requestTarget(options.url, options.query),
        .scheme = options.url.scheme(),
        .host = options.url.hostname(),
        .headers = options.headers,
        .body = std::nullopt,
        .deadline = options.timeout ? std::optional(deadlineAfter(started, *options.timeout)) : std::nullopt,
        .sent = started,
    };
    if (options.body) {
        const nlohmann::json& payload = options.body->payload;
        switch (options.body->type) {
            case RequestBody::Type::form:
                request.body = formEncode(*form);
                if (!hasHeader(request.headers, "content-type")) {
                    request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
                }
                break;
            case RequestBody::Type::json:
                request.body = toJsonText(payload).text;
                if (!hasHeader(request.headers, "content-type")) {
                    request.headers.emplace_back("content-type", "application/json");
                }
                break;
            case RequestBody::Type::text:
                // A text body's payload is read as a JSON string.
                request.body = payload.get<std::string>();
                break;
            case RequestBody::Type::bytes:
                request.body = bodyBytes(payload);
                break;
        }
    }

    url::Url current = options.url;
    // followed counts redirects taken: with redirectLimit 5, five redirects are followed and a
    // sixth redirect response fails.
    for (int followed = 0;; ++followed) {
        auto response = http::exchange(request, stop, limits);
        if (!response) {
            // A header value fault keeps its own text, without the network error prefix.
            if (response.error().kind == ExchangeFailure::Kind::headerValue) return Failure(response.error().text);
            return networkError(response.error().text);
        }
        if (!isRedirect(response->status)) {
            // The reply names the first link, not the one the last redirect reached.
            auto reply = writeHttpReply(options.url.href(), response->status, response->headers, response->body,
                                        options.responseType);
            if (!reply) return networkError(reply.error());
            return reply;
        }
        if (followed == redirectLimit) return networkError("Too many redirections");
        const std::string* location = headerValue(*response, "location");
        if (location == nullptr) return networkError("InvalidResponse: missing or invalid location header");
        // The location is made valid UTF-8, parsed first as an absolute link and then relative to
        // the current one.
        const std::string text = toValidUtf8(*location);
        auto next = url::parseUrl(text);
        if (!next) next = url::parseUrl(text, current);
        if (!next) return networkError("InvalidResponse: invalid redirection url");
        // Every hop stays inside the link scope, as the first link must: no file, data or page address.
        if (auto refused = outsideScope(scope, *next)) return *refused;
        current = std::move(*next);
        // Only the link changes between hops: method, headers and body carry over unchanged, even
        // after a 303, and the query pairs are not added again.
        request.url = requestTarget(current, {});
        request.scheme = current.scheme();
        request.host = current.hostname();
    }
}

}  // namespace glyphlens::http
