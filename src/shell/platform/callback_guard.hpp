#pragma once

#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>

namespace glyphlens {

// Runs `call` for a callback of a C library (GTK, WebKit), through which no exception may unwind:
// one that escapes `call` ends there, and standard error says what was dropped with it. Gives
// whether `call` ran to its end.
template <typename Call>
bool callGuarded(std::string_view dropped, Call&& call) noexcept {
    // Said while the exception, and with it its text, still lives.
    const auto report = [dropped](const char* why) {
        std::fprintf(stderr, "glyphlens: %.*s dropped: %s\n", static_cast<int>(dropped.size()), dropped.data(), why);
    };
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("an exception of unknown type");
    }
    return false;
}

}  // namespace glyphlens
