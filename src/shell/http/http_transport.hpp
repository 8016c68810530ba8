#pragma once

#include "error.hpp"

#include <expected>
#include <string>

namespace glyphlens::http {

// Sets libcurl up for the process, once: the first call, from any thread, opens the library and runs
// its global set-up while later calls wait for it; every call gives that one outcome. Every
// exchange makes it first, so that nothing of libcurl is loaded before the first request.
[[nodiscard]] std::expected<void, Error> initHttpTransport();

// The user-agent that a request which names none carries: libcurl's product token and version.
[[nodiscard]] const std::string& defaultUserAgent();

}  // namespace glyphlens::http
