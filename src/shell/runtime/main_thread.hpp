#pragma once

#include <string>

namespace glyphlens {

// True on the process's first thread, the only one that may run the event loop.
[[nodiscard]] bool isMainThread();

void nameCurrentThread(const char* name);
[[nodiscard]] std::string currentThreadName();

}  // namespace glyphlens
