// Names the calling thread (seen in top -H, perf and debuggers); at most 15 characters.
#pragma once

#include <pthread.h>

namespace fl::server {

inline void NameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

}  // namespace fl::server
