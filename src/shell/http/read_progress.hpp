#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace glyphlens::http {

// Whether a response still comes at a pace worth waiting for. Once the request is on its way, every
// stretch of `window` must move at least one byte a second on average: a peer that sends a byte now
// and then to keep the connection open counts as silent, while a slow link that keeps moving is
// left alone.
class ReadProgress {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReadProgress(std::chrono::nanoseconds window);

    // Records that `moved` bytes in all have gone by at `now` (a total that never goes down), and
    // tells whether the last whole window moved too few of them.
    [[nodiscard]] bool stalled(std::uint64_t moved, Clock::time_point now);

    // The fewest bytes a window must move.
    [[nodiscard]] std::uint64_t leastBytes() const { return leastBytes_; }

private:
    std::chrono::nanoseconds window_;
    std::uint64_t leastBytes_;
    // The total after each change, oldest first; the first is the last one at or before the start of
    // the window. Changes closer together than a tenth of a second share one entry, so that the list
    // stays short however fast the bytes come.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> totals_;
};

}  // namespace glyphlens::http
