/*
 * Asks the system for the whole buffer in one request and counts a partial fill as failure.
 */
#include "engine/platform/SystemRandom.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace fl {

bool SystemRandom(void* data, std::size_t size) {
#if defined(__EMSCRIPTEN__)
    return size <= 256 && ::getentropy(data, size) == 0;
#else
    ssize_t got = -1;
    // EINTR means a signal interrupted the call, so ask again.
    do got = ::getrandom(data, size, 0);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(size);
#endif
}

}  // namespace fl
