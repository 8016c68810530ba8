#pragma once

#include "http/http_commands.hpp"
#include "http/http_exchange.hpp"
#include "json/json_text.hpp"
#include "scope/http_scope.hpp"

#include <expected>
#include <stop_token>
#include <string>

namespace glyphlens::http {

inline constexpr int redirectLimit = 5;

// Sends one request of the page through its client, following redirects that stay inside `scope`
// within the one deadline of its `timeout` (or, without one, the longest time of `limits`), and
// answers the reply's JSON text or the failure's text. Runs on a worker; blocks it for the whole
// exchange.
[[nodiscard]] std::expected<JsonText, std::string> sendHttpRequest(const HttpRequestCommand& command,
                                                                   const scope::HttpScope& scope,
                                                                   std::stop_token stop,
                                                                   const ExchangeLimits& limits = {});

}  // namespace glyphlens::http
