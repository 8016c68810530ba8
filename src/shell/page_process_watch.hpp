#pragma once

#include "error.hpp"

#include <chrono>
#include <expected>
#include <optional>
#include <ostream>
#include <string_view>

namespace glyphlens {

// What becomes of the page when the web view's own process ends (a hostile resource may crash it):
// the window stays and its page is loaded again in a new process. Only a process that ends again
// soon after such a reload ends the run, since the page would only crash once more.
class PageProcessWatch {
public:
    using Clock = std::chrono::steady_clock;

    // A process that ends within this time of the reload that replaced the one before is a crash loop.
    static constexpr auto crashLoopSpan = std::chrono::seconds(10);

    // Each reload is told on `log` in one line.
    explicit PageProcessWatch(std::ostream& log) : log_(log) {}

    // The process ended at `now`, `why` saying how ("it crashed"). Gives success when the page is to
    // be loaded again, or the error that ends the run.
    [[nodiscard]] std::expected<void, Error> ended(std::string_view why, Clock::time_point now);

private:
    std::ostream& log_;
    std::optional<Clock::time_point> lastReload_;
};

}  // namespace glyphlens
