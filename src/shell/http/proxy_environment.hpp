#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glyphlens::http {

// Reads one environment variable; absent when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment, read at the moment of the call.
[[nodiscard]] std::optional<std::string> processEnvironment(const char* name);

// The proxy that a request to `host` over `scheme` ("http" or "https") goes through, read afresh
// from the environment: http_proxy or https_proxy, each under its lower-case name or, when that is
// not set, its upper-case one. Only an http or https proxy URL counts; any other value means none.
// A host that matches one of no_proxy's comma-separated patterns goes direct. Absent: direct.
[[nodiscard]] std::optional<std::string> proxyFor(std::string_view scheme, std::string_view host,
                                                  const EnvironmentLookup& lookup = processEnvironment);

// Whether `host` matches a no_proxy pattern, where `*` stands for any run of characters and `?`
// for any one character; everything else matches itself.
[[nodiscard]] bool matchesHostPattern(std::string_view pattern, std::string_view host);

}  // namespace glyphlens::http
