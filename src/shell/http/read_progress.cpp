/*
 * Implements ReadProgress's stall check over a deque of (time, running total) entries, fed by one
 * call to stalled per observation.
 */
#include "http/read_progress.hpp"

#include <algorithm>

namespace glyphlens::http {
namespace {

using namespace std::chrono_literals;

constexpr auto sharedEntrySpan = 100ms;

}  // namespace

// leastBytes_ is the window in whole seconds rounded up, never below one: a 2.5 s window needs 3
// bytes, a 200 ms window needs 1.
ReadProgress::ReadProgress(std::chrono::nanoseconds window)
    : window_(window),
      leastBytes_(static_cast<std::uint64_t>(
          std::max<std::chrono::seconds::rep>(1, std::chrono::ceil<std::chrono::seconds>(window).count()))) {}

bool ReadProgress::stalled(std::uint64_t moved, Clock::time_point now) {
    if (totals_.empty()) {
        totals_.emplace_back(now, moved);
        return false;
    }
    if (moved != totals_.back().second) {
        // The first entry marks where counting began and keeps its total.
        if (totals_.size() > 1 && now - totals_.back().first < sharedEntrySpan) {
            totals_.back().second = moved;
        } else {
            totals_.emplace_back(now, moved);
        }
    }
    const auto windowStart = now - window_;
    while (totals_.size() > 1 && totals_[1].first <= windowStart) totals_.pop_front();
    // Stalled only once a whole window has passed since the front entry; e.g. window 10 s, front
    // total 500 at t=0, now t=10 s with 505 moved: 5 < 10, so stalled.
    return totals_.front().first <= windowStart && moved - totals_.front().second < leastBytes_;
}

}  // namespace glyphlens::http
