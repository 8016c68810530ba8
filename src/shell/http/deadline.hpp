#pragma once

#include <chrono>
#include <type_traits>

namespace glyphlens::http {

using Clock = std::chrono::steady_clock;
static_assert(std::is_same_v<Clock::duration, std::chrono::nanoseconds>);

// The sum of two durations, held at the end of the range rather than wrapping: a time-out may be
// as long as the decoder takes, about 292 years, which is all a count of nanoseconds holds.
constexpr std::chrono::nanoseconds saturatingSum(std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
    std::chrono::nanoseconds::rep sum = 0;
    if (!__builtin_add_overflow(a.count(), b.count(), &sum)) return std::chrono::nanoseconds(sum);
    return b.count() < 0 ? std::chrono::nanoseconds::min() : std::chrono::nanoseconds::max();
}

// When `duration` after `start` is; a time the clock cannot reach is its last one, a deadline that
// never comes.
constexpr Clock::time_point deadlineAfter(Clock::time_point start, std::chrono::nanoseconds duration) {
    return Clock::time_point(saturatingSum(start.time_since_epoch(), duration));
}

// How long from `now` until `end`, held at the ends of the range.
constexpr std::chrono::nanoseconds timeUntil(Clock::time_point end, Clock::time_point now) {
    std::chrono::nanoseconds::rep left = 0;
    if (!__builtin_sub_overflow(end.time_since_epoch().count(), now.time_since_epoch().count(), &left)) {
        return std::chrono::nanoseconds(left);
    }
    return end > now ? std::chrono::nanoseconds::max() : std::chrono::nanoseconds::min();
}

}  // namespace glyphlens::http
