/*
 * Tests PageProcessWatch, which decides after each end of the web view's process whether to load
 * the page anew. A first end reloads and is logged. An end less than ten seconds after the last
 * reload is refused with an error instead. Each case feeds ended() times measured from one shared
 * start and compares the log it built up.
 */
#include "page_process_watch.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace glyphlens {
namespace {

using namespace std::chrono_literals;

TEST(PageProcessWatch, LoadsThePageAnewUnlessTheProcessEndsAgainSoonAfter) {
    struct End {
        std::chrono::milliseconds at;  // since the watch began
        bool reloads;
    };
    const struct {
        std::string_view name;
        std::vector<End> ends;
    } cases[] = {
        {"the first end at any time", {{1h, true}}},
        {"again soon after the reload", {{0ms, true}, {9'999ms, false}}},
        {"again once the page has run a while", {{0ms, true}, {10s, true}, {25s, true}}},
        {"a loop after a quiet while", {{0ms, true}, {1min, true}, {1min + 2s, false}}},
    };
    // Every end time is this start plus the case's offset, so how long the test itself takes does
    // not shift the verdicts.
    const auto start = PageProcessWatch::Clock::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        PageProcessWatch watch(log);
        std::string lines;
        for (const End& end : c.ends) {
            const auto verdict = watch.ended("it crashed", start + end.at);
            EXPECT_EQ(verdict.has_value(), end.reloads) << end.at.count();
            if (end.reloads) {
                lines += "glyphlens: the web view's process stopped: it crashed; loading the page anew\n";
            } else if (!verdict) {
                EXPECT_EQ(verdict.error().message,
                          "the web view's process stopped: it crashed, again soon after the page was loaded anew");
            }
        }
        // Refusals write nothing, so the log holds exactly one line per reload.
        EXPECT_EQ(log.str(), lines);
    }
}

}  // namespace
}  // namespace glyphlens
