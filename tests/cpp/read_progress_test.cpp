/*
 * Tests ReadProgress, the stall check for a response being read. stalled() gets the running byte
 * total and the time. It reports a stall once a whole window has passed in which fewer bytes moved
 * than the window's length in seconds. With a 30 s window that means 30 bytes. The cases show that
 * the first verdict waits for a whole window and that the window then slides with each sample.
 */
#include "http/read_progress.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace glyphlens::http {
namespace {

using namespace std::chrono_literals;

TEST(ReadProgress, StallsWhenAWholeWindowMovesLessThanAByteASecond) {
    struct Sample {
        std::chrono::milliseconds at;  // since the request went on its way
        std::uint64_t moved;           // the total so far
        bool stalled;
    };
    const struct {
        std::string_view name;
        std::vector<Sample> samples;
    } cases[] = {
        {"silence stalls once the first window is whole", {{0ms, 0, false}, {29'999ms, 0, false}, {30s, 0, true}}},
        {"29 bytes in the first window are too few", {{0ms, 0, false}, {10s, 29, false}, {30s, 29, true}}},
        {"30 bytes are enough", {{0ms, 0, false}, {10s, 30, false}, {30s, 30, false}, {39'999ms, 30, false}}},
        {"the window slides: a burst counts only while it lies inside",
         {{0ms, 0, false}, {5s, 500, false}, {34'999ms, 500, false}, {35s, 500, true}}},
        {"a byte every 20 s", {{0ms, 0, false}, {20s, 1, false}, {40s, 2, true}}},
        {"exactly a byte a second, for long",
         [] {
             std::vector<Sample> steady;
             for (int second = 0; second <= 120; ++second) {
                 steady.push_back({std::chrono::seconds(second), static_cast<std::uint64_t>(second), false});
             }
             return steady;
         }()},
        {"bytes counted before the request went on its way are not this window's",
         {{0ms, 1000, false}, {30s, 1010, true}}},
    };
    const auto start = ReadProgress::Clock::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked case: 500 bytes are counted by 5 s. At 34'999 ms the window still reaches back
        // before them, but at 35 s it spans 5 s to 35 s, in which nothing moved, so it stalls.
        ReadProgress progress(30s);
        for (const Sample& sample : c.samples) {
            EXPECT_EQ(progress.stalled(sample.moved, start + sample.at), sample.stalled) << sample.at.count() << " ms";
        }
    }
}

}  // namespace
}  // namespace glyphlens::http
