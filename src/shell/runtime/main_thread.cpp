/*
 * Tells the process's first thread apart by its thread id equalling the process id, and sets and
 * reads the calling thread's name through pthreads.
 */
#include "runtime/main_thread.hpp"

#include <pthread.h>
#include <unistd.h>

namespace glyphlens {

bool isMainThread() { return gettid() == getpid(); }

void nameCurrentThread(const char* name) { pthread_setname_np(pthread_self(), name); }

std::string currentThreadName() {
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return "<unnamed>";
    return name;
}

}  // namespace glyphlens
