/*
 * Entry point: names the thread, builds the shell record, runs the shell, and turns every outcome
 * into a fatal report with the fatal exit code.
 */
#include "app_config_values.hpp"
#include "fatal_report.hpp"
#include "runtime/main_thread.hpp"
#include "shell.hpp"

#include <exception>
#include <iostream>

namespace {

int endWithFatalFailure(const glyphlens::Error& error) {
    glyphlens::writeFatalReport(std::cerr, glyphlens::currentThreadName(), error);
    return glyphlens::fatalExitCode;
}

}  // namespace

// The arguments are never read: nothing on the command line changes the program.
int main() {
    glyphlens::nameCurrentThread("main");
    try {
        auto record = glyphlens::buildShellRecord();
        if (!record) return endWithFatalFailure(record.error());
        // Every path reaches a report: once runShell returns, its Error is reported and the
        // process exits with code 101.
        return endWithFatalFailure(glyphlens::runShell(*record));
    } catch (const std::exception& failure) {
        return endWithFatalFailure(glyphlens::makeError(failure.what()));
    } catch (...) {
        return endWithFatalFailure(glyphlens::makeError("unknown failure"));
    }
}
