// Application-wide facts and requests: the quit request the main loop honours, the identifier.
#pragma once

#include <string>

namespace fl {

class Application {
  public:
    // Asks the main loop to end after the current frame (the game's quit button, a signal handler).
    static void Quit();
    static bool IsQuitRequested();
    // Withdraws a quit request (a new run of the loop in the same process, tests).
    static void ClearQuitRequest();

    // The application identifier the store page address ends with.
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
};

}  // namespace fl
