#pragma once

#include "error.hpp"

#include <ostream>
#include <string_view>

namespace glyphlens {

inline constexpr int fatalExitCode = 101;

// The report of a failure that ends the process: the thread, where it was raised, and the fixed
// text followed by ": " and the error's description.
void writeFatalReport(std::ostream& out, std::string_view threadName, const Error& error);

}  // namespace glyphlens
