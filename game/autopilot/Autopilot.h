// The autopilot (--autopilot): plays the game the way a finger would. Each frame it reads the
// track ahead of the runner with physics rays, one set per lane, and when an obstacle comes within
// reach it swipes on the touch area (press, drag and release over three frames, through the same
// recognition a finger goes through): sideways round a blocked lane, up over a low obstacle, down
// under an overhead one. In the menu it presses tap-to-play; after a game over it presses play
// again, so soak runs and benchmarks keep running.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace game {

class HeroControllerScript;
class SwipeInputController;

class Autopilot : public fl::System {
  public:
    // One obstacle the bot sees in a lane, in the runner's frame (the runner stands at z 0 and the
    // track comes towards it).
    struct Thing {
        float near = 0, far = 0;    // z of its near and far ends
        float bottom = 0, top = 0;  // the heights it spans
        float closing = 0;          // how fast it comes at the runner, units per second
        bool ramp = false;          // a ramp: the way up onto what stands behind it
    };
    // What a lane holds, nearest first, from a little behind the runner to `reach` ahead.
    using Lane = std::vector<Thing>;
    // How the runner meets something in a lane: over it, over it with the whole height of a jump
    // (a block), under it, or not at all.
    enum class Move { Jump, Vault, Roll, Wall };
    struct Event {
        Move move = Move::Wall;
        float near = 0, far = 0, closing = 1;
        float ground = 0;  // the height the runner runs at when it gets there
        float top = 0;
        float late = 0;    // added to its time for choosing lanes: a ramp at the top speed (see Read)
        float Arrives() const { return near / closing + late; }  // seconds until its near end is at the runner
        float Passes() const { return far / closing; }    // seconds until its far end is
    };
    // A lane read from the height `y` the runner starts it at: what it must do there, in order.
    struct Reading {
        std::vector<Event> events;
        float wall = 1e9f;       // seconds until the first thing it cannot pass in this lane
        bool alongside = false;  // something stands beside the runner there now (no stepping in)
    };

    void OnFrameStart() override;

    // Every obstacle of the three lanes (index 0 the left lane) within `reach` ahead; the closing
    // speeds come from how far each moved since the last look.
    std::array<Lane, 3> Scan(float reach);
    // The lane as the runner would meet it starting at height `y` (its feet) with ground `ground`;
    // without `ramps` a ramp is still the way up but counts as a wall a little further on, so an
    // open lane is taken before it.
    static Reading Read(const Lane& lane, float y, float ground, bool ramps = true);

    // Every frame of play as a line of text (the lanes, the runner, what the bot did), for finding
    // out why a run ended: --bot-log FILE.
    void SetLog(const std::string& path);

    // Hands off the run: the bot makes no move in play (it still taps through the menu and the pages
    // after a run), so the runner meets whatever comes next; for a test that needs a run to end.
    bool handsOffRun = false;

    int gestures() const { return gestures_; }
    int runsStarted() const { return runsStarted_; }

    // One run the bot played, from the end of the intro walk to the crash (game seconds).
    struct RunRecord {
        double seconds = 0;
        float score = 0, topSpeed = 0;
        std::string cause;  // what ended it: the obstacle touched, or "caught", "left the track"
        int balloons = 0, bonusRoads = 0;  // rides taken in the run
        double firstRide = -1;             // seconds into the run of the first (-1: none)
        struct Sample {
            double seconds;
            float speed, score;
        };
        std::vector<Sample> samples;  // every 30 seconds of the run
    };
    const std::vector<RunRecord>& runs() const { return runs_; }
    // The run under way, if any (its seconds so far).
    const RunRecord* current() const { return playing_ ? &current_ : nullptr; }

  private:
    enum class Gesture { None, Left, Right, Up, Down, Tap, DoubleTap };
    void Feed();
    static SwipeInputController* Swipe();
    void Start(Gesture g);
    void InMenu();
    void InPlay(HeroControllerScript& hero);
    void FollowGuide(HeroControllerScript& hero);
    void PressHeadStart();
    void AfterRun();
    void Record(int status);
    void Log(const std::string& line);
    bool Avoid(HeroControllerScript& hero, int lane, const std::array<Reading, 3>& view, const Event& wall);

    Gesture gesture_ = Gesture::None;
    int gestureFrame_ = 0;
    double stateSince_ = 0;
    double menuShownAt_ = -1;  // when the menu screen came up (-1: not shown)
    double nextTapAt_ = 0;
    int lastStatus_ = -1;
    float speed_ = 20;  // the track's speed as the bot sees it, units per second
    struct Seen {
        float near, closing;
        float time;
    };
    std::unordered_map<const void*, Seen> seen_;  // each obstacle's last look
    int frame_ = 0;  // frames of play looked at
    float lastY_ = 0, lastYTime_ = -1, fallSpeed_ = 0;  // the runner's feet at the last look
    float jumpBase_ = 0;  // where the feet last stood on something
    std::unique_ptr<std::ofstream> log_;
    int gestures_ = 0, runsStarted_ = 0;
    bool playing_ = false;
    bool riding_ = false;  // a balloon ride or the bonus road is under way
    RunRecord current_;
    std::vector<RunRecord> runs_;
};

}  // namespace game
