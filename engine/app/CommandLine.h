// The program's command line: the engine's options parsed into an AppConfig, the game's own flags
// handed back to it, with --help text and clear errors.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/app/AppConfig.h"

namespace fl {

// A flag the game adds to the command line ("--autopilot"): its help line, and what to do when it
// is given. The game keeps the value; the engine only parses.
struct CommandLineFlag {
    std::string name;
    std::string help;
    std::function<void()> given;
    // A flag that takes a value ("--server URL") names it here and receives it; the value is checked
    // like the engine's own (present, not empty, not the next option).
    std::string valueName = {};
    std::function<void(const std::string&)> givenValue = {};
};

struct CommandLineResult {
    AppConfig config;
    bool showHelp = false;
    std::string error;  // empty when the line was understood
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv,
                                   std::span<const CommandLineFlag> gameFlags = {});
// The engine's options, then the game's flags.
std::string CommandLineHelp(const std::string& program, std::span<const CommandLineFlag> gameFlags = {});

}  // namespace fl
