// Opens a web address in the system's browser through xdg-open, started with an argument vector.
#pragma once

#include <string_view>

namespace fl {

class AddressOpener {
  public:
    // Starts `xdg-open <address>` (found on PATH) without waiting for it and without a shell, so no
    // character of the address is ever interpreted. Returns false, and starts nothing, when the
    // address is not openable (below) or xdg-open cannot be started.
    static bool Open(std::string_view address);

    // An http:// or https:// address with a host, at most 8 KiB, made of printable ASCII only
    // (spaces and other characters must already be percent-encoded).
    static bool IsOpenable(std::string_view address);
};

}  // namespace fl
