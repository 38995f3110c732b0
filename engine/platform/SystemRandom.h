// Bytes from the system's random source, for identifiers and keys.
#pragma once

#include <cstddef>

namespace fl {

// Fills `size` bytes from the kernel's random source (getrandom; in the browser, its
// crypto.getRandomValues through getentropy, at most 256 bytes a call). False when the source gave
// none: the caller falls back to what it trusts less.
bool SystemRandom(void* data, std::size_t size);

}  // namespace fl
