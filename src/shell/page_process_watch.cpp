/*
 * Reloads an ended page process unless it ends within crashLoopSpan of the last reload, which is
 * the only time it keeps.
 */
#include "page_process_watch.hpp"

#include <string>

namespace glyphlens {

std::expected<void, Error> PageProcessWatch::ended(std::string_view why, Clock::time_point now) {
    const std::string stopped = "the web view's process stopped: " + std::string(why);
    // Reload at 0 s and an end at 7 s gives the error; an end at 12 s reloads.
    if (lastReload_ && now - *lastReload_ < crashLoopSpan) {
        return std::unexpected(makeError(stopped + ", again soon after the page was loaded anew"));
    }
    lastReload_ = now;
    log_ << "glyphlens: " << stopped << "; loading the page anew" << std::endl;
    return {};
}

}  // namespace glyphlens
