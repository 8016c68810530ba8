#include "fatal_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace glyphlens {
namespace {

TEST(FatalReport, NamesTheThreadThePlaceAndTheError) {
    const Error error = makeError("cannot open a display");
    std::ostringstream out;
    writeFatalReport(out, "main", error);
    EXPECT_EQ(out.str(), "thread 'main' failed at " + std::string(error.location.file_name()) + ":" +
                             std::to_string(error.location.line()) + ":" + std::to_string(error.location.column()) +
                             ":\nerror while running glyphlens application: cannot open a display\n");
    // The build strips its own directory, so the place reads the same on every machine.
    EXPECT_EQ(std::string(error.location.file_name()), "tests/cpp/fatal_report_test.cpp");
}

}  // namespace
}  // namespace glyphlens
