#pragma once

#include "error.hpp"

#include <expected>
#include <string>

namespace glyphlens::http {

// Sets libcurl up for the process. Call once on the main thread before any worker exists: curl's
// global set-up is not thread-safe, and every exchange relies on it having run.
[[nodiscard]] std::expected<void, Error> initHttpTransport();

// The user-agent that a request which names none carries: libcurl's product token and version.
[[nodiscard]] const std::string& defaultUserAgent();

}  // namespace glyphlens::http
