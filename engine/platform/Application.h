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

    // Holding to the wall clock. A run whose frames do not follow the wall clock (headless: a fixed
    // frame time, as fast as the machine goes) lets game time run ahead of real time. While held,
    // its loop paces the frames so that game time keeps in step with real time: for moments the
    // game shares with another machine by the clock (the start of an online race, which both
    // players reach at the same real moment). PaceFrame is the loop's part, once a frame with the
    // time the frame stood for: while held it sleeps until that much real time has passed since the
    // last frame's due time (or since now, when frames are slower), and never makes up a backlog.
    static void HoldToWallClock(bool hold);
    static bool HeldToWallClock();
    static void PaceFrame(double frameSeconds);

    // The application identifier the store page address ends with.
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
};

}  // namespace fl
