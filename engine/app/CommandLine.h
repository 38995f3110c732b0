// The game's command line: parsed into an AppConfig, with --help text and clear errors.
#pragma once

#include <string>

#include "engine/app/AppConfig.h"

namespace fl {

struct CommandLineResult {
    AppConfig config;
    bool showHelp = false;
    std::string error;  // empty when the line was understood
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);
std::string CommandLineHelp(const std::string& program);

}  // namespace fl
