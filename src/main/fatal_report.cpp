/*
 * Writes the report of a process-ending failure: thread name, the error's file, line and column,
 * and its message, then flushes.
 */
#include "fatal_report.hpp"

namespace glyphlens {

void writeFatalReport(std::ostream& out, std::string_view threadName, const Error& error) {
    out << "thread '" << threadName << "' failed at " << error.location.file_name() << ':' << error.location.line()
        << ':' << error.location.column() << ":\n"
        << "error while running glyphlens application: " << error.message << '\n'
        << std::flush;
}

}  // namespace glyphlens
