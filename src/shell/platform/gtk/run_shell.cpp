#include "platform/gtk/gtk_host.hpp"
#include "shell.hpp"

#include <cstdlib>

namespace glyphlens {

Error runShell(const ShellRecord& record) {
    {
        gtk::GtkHost host;
        if (auto run = runShellOn(record, host); !run) return run.error();
    }
    // The last window is gone and the host with it: the normal end of the process.
    std::exit(EXIT_SUCCESS);
}

}  // namespace glyphlens
