// InputScript: replays timed input from a text file (--script FILE), so tests and people can drive
// the game without a hand on the mouse. It is a System: each frame's OnFrameStart feeds fl::Input,
// headless or windowed alike. Times are unscaled seconds, so a paused game does not stop a script.
//
// One command a line; '#' starts a comment. X and Y are pixels from the bottom-left corner, or
// percentages of the screen ("50%"). Each press, release and move takes a frame of its own, so no
// touch begins and ends unseen within one frame.
//   wait SECONDS [real]                        `real`: until that much of the wall clock has passed
//                                              too (a headless run goes faster than real time;
//                                              for what waits on another machine's clock)
//   waitfor CONDITION [timeout SECONDS]        a named condition the game registered (default 30 s)
//   tap X Y [finger N]                         press, and release on the next frame
//   tap @NAME [finger N]                       the centre of the one UI object of that name that is
//                                              active, on screen and the topmost raycast target
//                                              there (a path "Parent/Child" also works); fails
//                                              when there is none or several
//   press X Y [finger N]
//   move X Y [in SECONDS] [finger N]           straight to X Y, spread over the time given
//   release [finger N]
//   swipe left|right|up|down LENGTH [from X Y] [in SECONDS] [finger N]
//                                              press, move LENGTH (pixels or % of the screen side),
//                                              release; from the screen centre in 0.15 s by default
//   key NAME | keydown NAME | keyup NAME       left right up down w a s d space escape return f3
//   type TEXT                                  typed into the focused text field (the rest of the
//                                              line, words one space apart; \n is Return,
//                                              \b the backspace)
//   screenshot FILE                            written when this frame has been drawn
//   quit                                       ends the run
// A waitfor that times out, or names no registered condition, fails the script: it says why on
// stderr and asks the application to quit.
#pragma once

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/input/Input.h"

namespace fl {

class World;

class InputScript : public System {
  public:
    enum class Status { Running, Finished, Failed };

    // Null and `error` ("label:line: what") when the text is not a valid script.
    static std::unique_ptr<InputScript> Parse(std::string_view text, const std::string& label,
                                              std::string& error);
    static std::unique_ptr<InputScript> LoadFile(const std::string& path, std::string& error);

    void OnFrameStart() override;
    // Runs the script up to time `now` (unscaled seconds); OnFrameStart calls it with the frame's time.
    void Advance(double now);

    Status status() const { return status_; }
    const std::string& error() const { return error_; }

    // Conditions scripts wait on, by name (for example "statusGame==2").
    static void RegisterCondition(std::string name, std::function<bool()> predicate);
    static void UnregisterCondition(const std::string& name);
    // A registered condition's value now; nullopt when none has that name (the page's test hook).
    static std::optional<bool> Check(std::string_view name);
    // What `screenshot FILE` calls; the renderer installs it.
    static void SetScreenshotHandler(std::function<void(const std::string& path)> handler);
    // Where `tap @NAME` presses: the screen point (pixels, y up) of the one UI object of that name a
    // finger could tap now; empty when found, otherwise why not (none, several). The UI toolkit
    // installs it.
    using TargetFinder = std::function<std::string(std::string_view name, Vec2& screenPoint)>;
    static void SetTargetFinder(TargetFinder finder);
    // What `tap @NAME` would press, through the installed finder ("no target finder" without one).
    static std::string FindTarget(std::string_view name, Vec2& screenPoint);

  private:
    struct Coord {
        float value = 0;
        bool percent = false;
    };
    enum class Kind {
        Type,
        Wait,
        WaitFor,
        Tap,
        Press,
        Move,
        Release,
        Swipe,
        KeyTap,
        KeyDown,
        KeyUp,
        Screenshot,
        Quit
    };
    struct Command {
        Kind kind = Kind::Wait;
        int line = 0;
        int finger = 0;
        Coord x, y;            // target (tap, press, move) or swipe start
        bool hasFrom = false;  // swipe: start given
        Vec2 direction{0, 0};  // swipe
        Coord length;          // swipe
        double seconds = 0;    // wait, move and swipe time, waitfor timeout
        bool real = false;     // wait: on the wall clock as well
        Key key = Key::Space;
        std::string text;  // condition name, file, tap target
    };

    static bool ParseLine(std::string_view line, Command& out, std::string& error);
    static TargetFinder& TargetFinderSlot();
    bool RunCommand(Command& c, double now);  // true when the command is done
    bool Fail(const Command& c, const std::string& message);
    static float Resolve(Coord c, int side);
    Vec2 Point(Coord x, Coord y) const;
    Vec2& FingerPosition(int finger);

    std::vector<Command> commands_;
    size_t next_ = 0;
    int phase_ = 0;  // progress inside the current command
    double started_ = 0;
    std::chrono::steady_clock::time_point realStarted_{};
    Vec2 from_{0, 0}, to_{0, 0};
    std::vector<std::pair<int, Vec2>> fingers_;
    Status status_ = Status::Running;
    std::string error_;
    std::string label_;
};

// Adds the script in `scriptFile` to the world; true when none is named (empty). False and `error`
// when the file cannot be read or is not a valid script.
bool InstallInputScript(World& world, const std::string& scriptFile, std::string& error);

}  // namespace fl
