// The per-install device identifier: random, made on the first start, kept in the data folder.
#pragma once

#include <string>
#include <string_view>

namespace fl {

class DeviceId {
  public:
    // The identifier of this install: four groups of eight letters and digits joined by "-", read from
    // the file "device-id" in the data folder, or made and stored there (atomically) when there is none.
    // A file that does not hold a valid identifier is kept aside, reported once and replaced.
    // When the folder cannot be written, an identifier for this process only is used and reported.
    static std::string Get();

    // A fresh random identifier in the format above.
    static std::string Generate();

    // At least five characters, all ASCII letters, digits or "-": what the preference check needs.
    static bool IsValid(std::string_view id);
};

}  // namespace fl
