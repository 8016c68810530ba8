#pragma once

#include "http/http_client_store.hpp"
#include "http/http_reply.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphlens::http {

struct RequestBody {
    enum class Type { form, json, text, bytes };
    Type type;
    // A form's parts by name, any JSON value, a text, or a list of byte values.
    nlohmann::json payload;
};

// One request as the page describes it, decoded and with its link already parsed.
struct HttpRequestOptions {
    std::string method;
    url::Url url;
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<RequestBody> body;
    std::optional<std::chrono::nanoseconds> timeout;
    ReplyDataType responseType = ReplyDataType::json;
};

struct CreateClientCommand {
    HttpClientOptions options;
};
struct HttpRequestCommand {
    std::uint32_t client;
    HttpRequestOptions options;
};
struct DropClientCommand {
    std::uint32_t client;
};
using HttpCommand = std::variant<CreateClientCommand, HttpRequestCommand, DropClientCommand>;

// Decodes the command record of a call to the module "Http", on the main thread; on failure, the
// description of the fault, which the page receives as the call's failure.
[[nodiscard]] std::expected<HttpCommand, std::string> decodeHttpCommand(const nlohmann::json& message);

}  // namespace glyphlens::http
