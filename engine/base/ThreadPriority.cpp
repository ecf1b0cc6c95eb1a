#include "engine/base/ThreadPriority.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace mv {

void runThisThreadInBackground() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // On Linux a nice value belongs to the thread (its id names it), not the whole process.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, thread) < 10) setpriority(PRIO_PROCESS, thread, 10);
#endif
}

}  // namespace mv
