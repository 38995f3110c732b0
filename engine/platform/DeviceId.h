// The per-install device identifier: random, made on the first start, kept in the data folder twice.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fl {

class DeviceId {
  public:
    // Where the identifier came from this time.
    enum class Origin {
        Kept,      // read from "device-id", or from its copy "device-id.copy" (which then restored it)
        Made,      // neither file existed: a new identifier was made (the first start of an install)
        Replaced,  // a file was there but neither held a readable identifier: a new one was made
    };
    struct Reading {
        std::string id;
        Origin origin = Origin::Kept;
    };

    // The identifier of this install: four groups of eight letters and digits joined by "-". It lives
    // in "device-id" in the data folder, with a second copy in "device-id.copy" beside it, both
    // written atomically when the identifier is made. A missing, unreadable or invalid file is put
    // back from the other one (a bad file is kept aside as "<name>.invalid-<date>-<time>", and the
    // repair is reported once on stderr). Only when neither holds an identifier is a new one made.
    // When the two hold different valid identifiers, "device-id" is the one in use and the copy
    // follows it (the copy's identifier is kept aside and reported). When the folder cannot be
    // written, a new identifier lives for this process only (the same one at every call) and is
    // reported.
    static Reading Read();
    // Read().id.
    static std::string Get();

    // A fresh random identifier in the format above.
    static std::string Generate();

    // At least five characters, all ASCII letters, digits or "-": what the preference check needs.
    static bool IsValid(std::string_view id);

    static constexpr std::string_view kFileName = "device-id";
    static constexpr std::string_view kCopyName = "device-id.copy";
};

}  // namespace fl
