// Names the calling thread (seen in top -H, perf and debuggers; at most 15 characters) and sets how
// much CPU it yields to the others of the process when cores are short.
#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fl::server {

inline void NameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

// A nice value above the process's own: lower priority, which any user may ask for. Used so that
// the single writer, which every post waits for, wins the cores it shares with the other threads.
inline void YieldToWriter(int niceIncrement) {
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), current + niceIncrement);
}

}  // namespace fl::server
