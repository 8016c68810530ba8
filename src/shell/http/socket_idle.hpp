#pragma once

#include <chrono>
#include <optional>
#include <span>

namespace glyphlens::http {

// How long the busiest of these TCP sockets has gone without data arriving or leaving, as the
// kernel counts it: partial lines and TLS records included, which curl's own counters do not
// show. Absent where the system does not tell (other systems, sockets that are not TCP).
[[nodiscard]] std::optional<std::chrono::milliseconds> socketIdleTime(std::span<const int> sockets);

}  // namespace glyphlens::http
