#pragma once

#include "config/app_config.hpp"
#include "error.hpp"
#include "platform/host.hpp"

#include <expected>

namespace glyphlens {

// Starts the shell on `host` and runs it until the last window is gone: the event loop on the
// main thread, the scope's patterns, the profile folder, the window, then the web view with the
// page's schemes, sent to the page. Any failure ends the start at once, before any later step.
[[nodiscard]] std::expected<void, Error> runShellOn(const ShellRecord& record, Host& host);

// Runs the shell on this platform's toolkit. Returns only with an error; when the last window is
// closed the process ends here with exit code 0.
[[nodiscard]] Error runShell(const ShellRecord& record);

}  // namespace glyphlens
