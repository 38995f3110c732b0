// The autopilot (--autopilot): plays the game the way a finger would. Each frame it reads the
// track ahead of the runner with physics rays, one set per lane, and when an obstacle comes within
// reach it swipes on the touch area (press, drag and release over three frames, through the same
// recognition a finger goes through): sideways round a blocked lane, up over a low obstacle, down
// under an overhead one. In the menu it presses tap-to-play; after a game over it presses play
// again, so soak runs and benchmarks keep running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace game {

class HeroControllerScript;
class SwipeInputController;

class Autopilot : public fl::System {
  public:
    enum class Obstacle { None, Jump, Roll, Block };
    struct LaneView {
        Obstacle kind = Obstacle::None;
        float distance = 1e9f;  // to the nearest obstacle in the lane ahead
        bool ramp = false;      // a ramp comes first: the lane leads up onto a roof
    };

    void OnFrameStart() override;

    // What lies in `lane` (-1, 0, 1) for a runner standing at height `y`, from `fromZ` to `reach`;
    // the distance is from the runner's front (z 0.6), negative for something alongside.
    static LaneView Look(int lane, float y, float reach, float fromZ = 0.6f);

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
    void TrackSpeed(const LaneView& here, float dt);
    void Record(int status);

    Gesture gesture_ = Gesture::None;
    int gestureFrame_ = 0;
    double stateSince_ = 0;
    double menuShownAt_ = -1;  // when the menu screen came up (-1: not shown)
    double nextTapAt_ = 0;
    int lastStatus_ = -1;
    float speed_ = 15;  // estimated track speed, units per second
    float lastDistance_ = -1;
    int gestures_ = 0, runsStarted_ = 0;
    bool playing_ = false;
    bool riding_ = false;  // a balloon ride or the bonus road is under way
    RunRecord current_;
    std::vector<RunRecord> runs_;
};

}  // namespace game
