// Autopilot: reads the lanes ahead and swipes like a finger.
#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "game/core/ModulesController.h"
#include "game/flow/ButtonItemBuyHandler.h"
#include "game/flow/MessageBonusFirstHandler.h"
#include "game/flow/MessageRateHandler.h"
#include "game/flow/PageAchievement.h"
#include "game/flow/PageHighScore.h"
#include "game/flow/PageMainGameController.h"
#include "game/race/OnlineRaceController.h"
#include "game/input/SwipeInputController.h"
#include "game/runner/HeroControllerScript.h"
#include "game/track/BarrierInformationHolder.h"

namespace game {

using MC = ModulesController;

namespace {

fl::Vec2 ScreenCentre() {
    return {static_cast<float>(fl::Screen::Width()) * 0.5f, static_cast<float>(fl::Screen::Height()) * 0.5f};
}

}  // namespace

std::array<Autopilot::Lane, 3> Autopilot::Scan(float reach) {
    std::array<Lane, 3> lanes;
    const uint32_t mask = fl::Layers::Mask({"KVR-Barrier"});
    if (mask == 0) return lanes;
    // One wide look over the road ahead: everything the runner could touch, sorted into lanes.
    std::vector<fl::Collider*> found;
    const float half = (reach + 6.0f) / 2;
    fl::Physics::OverlapSphere({0, 2, half - 6.0f}, half + 8.0f, mask, found, fl::QueryTriggers::Ignore);
    std::unordered_map<const void*, Seen> seen;
    std::vector<float> still;  // the closing speeds of what does not move of itself
    for (fl::Collider* c : found) {
        if (!c->gameObject().activeInHierarchy()) continue;
        const fl::Bounds b = c->bounds();
        const fl::Vec3 lo = b.min(), hi = b.max();
        if (hi.z < -6.0f || lo.z > reach) continue;
        const int lane = static_cast<int>(std::lround(b.center().x / 5.0f));
        if (lane < -1 || lane > 1 || std::fabs(b.center().x - 5.0f * static_cast<float>(lane)) > 1.5f) continue;
        Thing t;
        t.near = lo.z;
        t.far = hi.z;
        t.bottom = lo.y;
        t.top = hi.y;
        const auto* holder = c->gameObject().GetComponent<BarrierInformationHolder>();
        if (holder && holder->typeBarrier == TypeBarrier::neverFall) {
            // The face's box reaches down inside the slope: the ramp is what stands on the street.
            t.ramp = true;
            t.bottom = 0;
        }
        // How fast it comes: from where it was at the last look (a frame ago).
        t.closing = -1;
        const float now = fl::Time::time();
        if (auto it = seen_.find(c); it != seen_.end() && now - it->second.time > 1e-4f && now - it->second.time < 0.2f) {
            const float measured = (it->second.near - t.near) / (now - it->second.time);
            t.closing = it->second.closing < 0 ? measured : it->second.closing + (measured - it->second.closing) * 0.25f;
        }
        seen[c] = {t.near, t.closing, now};
        if (t.closing > 1 && t.closing < 200) still.push_back(t.closing);
        lanes[static_cast<size_t>(lane + 1)].push_back(t);
    }
    seen_ = std::move(seen);
    if (!still.empty()) {
        // Most of what is in view stands on the track: the slower part of the closing speeds is the
        // track's own (an oncoming train comes at twice that).
        const size_t k = still.size() / 3;
        std::nth_element(still.begin(), still.begin() + static_cast<long>(k), still.end());
        speed_ += (still[k] - speed_) * 0.2f;
    }
    for (Lane& lane : lanes) {
        for (Thing& t : lane)
            if (t.closing < 0.5f * speed_) t.closing = speed_;  // not measured yet, or the track stands still
        std::sort(lane.begin(), lane.end(), [](const Thing& a, const Thing& b) { return a.near < b.near; });
    }
    return lanes;
}

Autopilot::Reading Autopilot::Read(const Lane& lane, float y, float ground, bool ramps) {
    // The runner's body spans its feet to 1.9 above them (0.95 rolling) and 0.4 either way along
    // the track. Walking the lane from the runner: what it stands on carries it on (a roof, the
    // ramp up to one), what rises above its feet must be jumped, rolled under or left.
    constexpr float kHalfDepth = 0.4f;
    Reading r;
    float g = ground;         // the height it runs at
    float supportEnd = -1e9f;  // where what it runs on ends (a roof), when above the street
    float droppedAt = -1e9f;   // where it came off a roof
    if (g > 0.5f)
        for (const Thing& t : lane)
            if (t.near < kHalfDepth && t.far > -kHalfDepth && std::fabs(t.top - g) < 0.8f)
                supportEnd = std::max(supportEnd, t.far);
    for (const Thing& t : lane) {
        if (t.far < -kHalfDepth) continue;  // gone by
        // Off the end of a roof the runner drops to the street.
        if (g > 0.5f && t.near > supportEnd + 0.5f) {
            g = 0;
            droppedAt = supportEnd;
        }
        if (t.ramp) {
            if (g < 1.0f && !ramps && t.near > 0.4f) {
                Event e;
                e.near = t.near - kHalfDepth;
                e.far = t.far + kHalfDepth;
                e.closing = t.closing;
                e.top = t.top;
                e.late = 0.6f;
                if (e.Arrives() < r.wall) r.wall = e.Arrives();
                r.events.push_back(e);
            }
            if (g < 1.0f) {
                // Up onto the roof it leads to: what starts where the ramp ends.
                supportEnd = t.far;
                float roof = -1;
                for (const Thing& u : lane)
                    if (!u.ramp && u.near > t.near && u.near < t.far + 1.5f) roof = std::max(roof, u.top);
                if (roof > 0) g = roof;
            }
            continue;
        }
        if (t.top <= g + 0.35f) {
            // Under the runner's feet: a roof that carries it on, or something down on the street.
            if (g > 0.5f && t.near <= supportEnd + 0.5f && t.top > g - 0.8f) supportEnd = std::max(supportEnd, t.far);
            continue;
        }
        Event e;
        e.near = std::max(t.near - kHalfDepth, 0.0f);
        e.far = t.far + kHalfDepth;
        e.closing = t.closing;
        e.ground = g;
        e.top = t.top;
        if (t.bottom >= g + 1.0f)
            e.move = Move::Roll;
        else if (t.top <= g + 1.5f)
            e.move = Move::Jump;
        else if (t.top <= g + 3.5f && t.far - t.near < 2.0f && t.near - droppedAt > 0.6f * t.closing)
            e.move = Move::Vault;  // a jump's top (4 up) clears it while it goes by (not straight off a roof)
        else
            e.move = Move::Wall;
        if (t.near < kHalfDepth && t.far > -kHalfDepth && e.move == Move::Wall && t.bottom < y + 1.9f && t.top > y + 0.3f)
            r.alongside = true;
        if (e.move == Move::Wall && e.Arrives() < r.wall) r.wall = e.Arrives();
        r.events.push_back(e);
    }
    std::sort(r.events.begin(), r.events.end(), [](const Event& a, const Event& b) { return a.Arrives() < b.Arrives(); });
    return r;
}

void Autopilot::Record(int status) {
    // A run is timed from play to the crash; a continue would go on counting (the bot takes none).
    if (status == static_cast<int>(StatusGame::play) && !playing_) {
        playing_ = true;
        current_ = {};
    }
    if (!playing_) return;
    const bool riding = status == static_cast<int>(StatusGame::flyScene) || MC::useBonus;
    if (riding && !riding_) {
        ++(MC::useBonus ? current_.bonusRoads : current_.balloons);
        if (current_.firstRide < 0) current_.firstRide = current_.seconds;
    }
    riding_ = riding;
    if (status == static_cast<int>(StatusGame::play) || status == static_cast<int>(StatusGame::flyScene) ||
        status == static_cast<int>(StatusGame::bonusEffect))
        current_.seconds += fl::Time::deltaTime();
    current_.score = MC::scorePlayer;
    // The curve of the run: speed and score every 30 seconds.
    if (current_.seconds >= 30.0 * static_cast<double>(current_.samples.size() + 1))
        current_.samples.push_back({current_.seconds, MC::speedGame, MC::scorePlayer});
    current_.topSpeed = std::max(current_.topSpeed, MC::speedGame);
    if (status != static_cast<int>(StatusGame::over) && status != static_cast<int>(StatusGame::menu)) return;
    if (HeroControllerScript* hero = HeroControllerScript::Main()) {
        const fl::Vec3 p = hero->transform().position();
        if (MC::distanceEnemy == 0)
            current_.cause = "caught";
        else if (p.y < -50 || std::fabs(p.x) > 10)
            current_.cause = "left the track";
        else {
            // The nearest obstacle around the runner's body.
            std::vector<fl::Collider*> found;
            fl::Physics::OverlapSphere(p + fl::Vec3(0, 1, 0), 2.5f, fl::Layers::Mask({"KVR-Barrier"}), found);
            float best = 1e9f;
            for (fl::Collider* c : found) {
                const fl::GameObject& g = c->gameObject();
                const fl::GameObject* owner = g.parent() ? g.parent() : &g;
                if (g.name().rfind("Edge", 0) == 0) continue;
                const float d = std::fabs(c->bounds().center().z) + std::fabs(c->bounds().center().x - p.x);
                if (d < best) {
                    best = d;
                    current_.cause =
                        owner->name() + "/" + g.name() + " at y " + std::to_string(p.y).substr(0, 4);
                }
            }
            if (current_.cause.empty()) current_.cause = "unknown";
        }
    }
    runs_.push_back(current_);
    playing_ = false;
}

void Autopilot::OnFrameStart() {
    Record(static_cast<int>(MC::statusGame));
    if (gesture_ != Gesture::None) {
        Feed();
        return;
    }
    const int status = static_cast<int>(MC::statusGame);
    if (status != lastStatus_) {
        lastStatus_ = status;
        stateSince_ = fl::Time::unscaledTime();
        if (MC::statusGame == StatusGame::start) ++runsStarted_;
    }
    if (MC::statusGame == StatusGame::menu) return InMenu();
    if (MC::statusGame == StatusGame::over) return AfterRun();
    if (MC::statusGame != StatusGame::play || handsOffRun) return;
    if (HeroControllerScript* hero = HeroControllerScript::Main()) InPlay(*hero);
}

void Autopilot::InMenu() {
    // A moment to look at the menu, then a press on the tap-to-play area.
    const double now = fl::Time::unscaledTime();
    auto* page = PageMainGameController::Main();
    if (!page || !page->containUIMenu || !page->containUIMenu->activeInHierarchy()) {
        menuShownAt_ = -1;
        return;
    }
    // The moment counts from when the menu is on screen: the loading scene is in the menu state too.
    if (menuShownAt_ < 0) menuShownAt_ = now;
    if (now - stateSince_ < 0.5 || now - menuShownAt_ < 0.5 || now < nextTapAt_) return;
    if (auto* rate = fl::ComponentOf<MessageRateHandler>(page->rateBox); rate && rate->gameObject().activeSelf()) {
        rate->ButtonCloseClick();  // the rate prompt is declined; it covers the menu
        nextTapAt_ = now + 1.0;
        return;
    }
    // Another dialog (missions, challenge) is the player's to close: the bot plays once it is gone.
    if (!page->CheckNoMessageShow()) {
        nextTapAt_ = now + 0.5;
        return;
    }
    if (fl::ui::Button* tap = page->buttonTapToPlay.Get())
        tap->Click();
    else
        page->ClickPlayGame(true);  // a scene without the menu screen
    nextTapAt_ = now + 1.0;
}

void Autopilot::AfterRun() {
    // The continue offer is left to run out. Three seconds after the crash the bot moves on: past
    // the first-game bonus and the new-best page, then "play" on the results page. A scene without
    // result pages is reset straight away; one whose pages never open (a page still missing) after
    // a while.
    const double waited = fl::Time::unscaledTime() - stateSince_;
    if (waited < 3.0 || fl::Time::unscaledTime() < nextTapAt_) return;
    // An online race's end is the server's verdict and the result box: the player's to confirm.
    if (OnlineRaceController::RunIsRace()) return;
    auto* page = PageMainGameController::Main();
    if (!page) return;
    auto open = [](const fl::Ref<fl::GameObject>& root) { return root && root->activeInHierarchy(); };
    if (open(MC::bonusFirstBox)) {
        // The first-game bonus: its button goes on to the game over.
        if (auto* bonus = MC::bonusFirstBox->GetComponent<MessageBonusFirstHandler>()) bonus->ButtonCloseBox();
    } else if (open(MC::containHighScore)) {
        if (auto* high = MC::containHighScore->GetComponentInChildren<PageHighScore>()) high->TapToContinue();
    } else if (open(MC::containAchievement)) {
        if (auto* results = MC::containAchievement->GetComponentInChildren<PageAchievement>()) {
            if (fl::ui::Button* play = results->buttonPlay.Get())
                play->Click();
            else
                results->ButtonPlayClick();
        }
    } else if (!MC::containAchievement || waited > 12.0) {
        MC::autoTapPlay = true;
        page->ResetGame();
    }
    nextTapAt_ = fl::Time::unscaledTime() + 1.5;  // a page that opens is shown that long at least
}

void Autopilot::FollowGuide(HeroControllerScript& hero) {
    // The first-run guide asks for one move at a time; each is made once the runner is steady.
    const bool steady = hero.doneMoveLeftRight && hero.doneJumpHero && hero.doneBackHero && !hero.isDown &&
                        !hero.checkFalling;
    if (!steady || fl::Time::unscaledTime() < nextTapAt_) return;
    static constexpr Gesture kSteps[] = {Gesture::Left, Gesture::Right, Gesture::Up, Gesture::Down,
                                         Gesture::DoubleTap};
    nextTapAt_ = fl::Time::unscaledTime() + 1.0;
    if (MC::stepGuide == 5) return PressHeadStart();
    if (MC::stepGuide < 0 || MC::stepGuide > 4) return;
    Start(kSteps[MC::stepGuide]);
}

void Autopilot::PressHeadStart() {
    // The button's own press, as the UI delivers a tap on it.
    fl::GameObject* buttons = MC::containButtonBuy.Get();
    if (!buttons) return;
    for (const auto& child : buttons->children())
        if (auto* handler = child->GetComponent<ButtonItemBuyHandler>();
            handler && handler->codeItem == "headStart")
            return handler->ClickButton();
}

namespace {

bool AnyFlight() {
    return MC::useJumper || MC::useRocket || MC::useCable;
}

// How long the runner takes to step into the next lane (5 units at 24 a second) and the swipe's
// own three frames: what arrives in a lane sooner is met mid-step.
constexpr float kStep = 0.26f;
// A jump lifts the feet above a bar's top a tenth of a second after the swipe and keeps them there
// for over half a second: the bar should reach the runner a little after the climb has begun.
constexpr float kJumpLead = 0.28f;
// Over a block (3.2 high) the feet are only from 0.3 s after the swipe to 0.6 s.
constexpr float kVaultLead = 0.42f;
// A roll lasts 0.7 s: started this long before the board arrives, the board is past well before
// the runner stands up.
constexpr float kRollLead = 0.3f;
// Above this track speed a ramp is not always climbed (the runner sinks into the slope and meets
// its face; a fault of the game's, left to its owners): the bot takes an open lane before it.
constexpr float kRampTopSpeed = 36.0f;
// How far ahead a wall in the runner's lane makes it look for another lane.
constexpr float kWallHorizon = 1.6f;

const char* MoveName(Autopilot::Move m) {
    switch (m) {
        case Autopilot::Move::Jump:
            return "jump";
        case Autopilot::Move::Vault:
            return "vault";
        case Autopilot::Move::Roll:
            return "roll";
        case Autopilot::Move::Wall:
            break;
    }
    return "wall";
}

}  // namespace

void Autopilot::SetLog(const std::string& path) {
    log_ = path.empty() ? nullptr : std::make_unique<std::ofstream>(path);
}

void Autopilot::Log(const std::string& line) {
    if (log_) *log_ << line << '\n';
}

bool Autopilot::Avoid(HeroControllerScript& hero, int lane, const std::array<Reading, 3>& view, const Event& wall) {
    (void)hero;
    // A block ahead can be jumped: another lane must beat the first true wall of this one.
    float best = (wall.move == Move::Vault ? view[static_cast<size_t>(lane + 1)].wall : wall.Arrives()) + 0.2f;
    int move = 0;
    for (int side : {-1, 1}) {
        const int next = lane + side;
        if (next < -1 || next > 1) continue;
        const Reading& there = view[static_cast<size_t>(next + 1)];
        if (there.alongside || there.wall < kStep + 0.1f) continue;
        // A bar or board upon the runner the moment it steps in leaves no time to jump or roll.
        bool hurried = false;
        for (const Event& e : there.events) {
            const float lead = e.move == Move::Vault ? kVaultLead + 0.03f : e.move == Move::Jump ? 0.15f : 0.1f;
            if (e.move != Move::Wall && e.Arrives() < lead && e.Passes() > 0) hurried = true;
        }
        if (hurried) continue;
        float score = there.wall;
        // Two lanes over, through this one, when it stays open for both steps.
        const int beyond = lane + 2 * side;
        if (beyond >= -1 && beyond <= 1 && there.wall > 2 * kStep + 0.2f) {
            const Reading& far = view[static_cast<size_t>(beyond + 1)];
            if (!far.alongside) score = std::max(score, std::min(far.wall, there.wall + 1.0f));
        }
        if (score > best) {
            best = score;
            move = side;
        }
    }
    if (move == 0) return false;
    Start(move < 0 ? Gesture::Left : Gesture::Right);
    return true;
}

void Autopilot::InPlay(HeroControllerScript& hero) {
    if (MC::gameGuide == "YES") return FollowGuide(hero);
    ++frame_;
    const fl::Vec3 p = hero.transform().position();
    const float reach = std::max(50.0f, speed_ * 3.2f);
    const std::array<Lane, 3> lanes = Scan(reach);
    const bool stepping = !hero.doneMoveLeftRight;
    const int lane = std::clamp(stepping ? hero.numberLaneNew : hero.numberLaneOld, -1, 1);
    const bool grounded = hero.doneJumpHero && !hero.checkFalling;
    // How fast the feet rise or fall, from the last look: a step sideways in the air meets the
    // next lane's roof, or its side, at the height the feet will have by then.
    const float now = fl::Time::time();
    if (now - lastYTime_ > 1e-4f && now - lastYTime_ < 0.2f) fallSpeed_ = (p.y - lastY_) / (now - lastYTime_);
    lastY_ = p.y;
    lastYTime_ = now;
    // What the runner stands on: a roof, a ramp's slope, or the street. Standing well above all of
    // them (the bonus road's end, before the drop) is as good as being in the air.
    float groundHere = 0;
    float supportFor = 1e9f;  // how long what it stands on lasts (a roof or ramp ends, the street not)
    for (const Thing& t : lanes[static_cast<size_t>(lane + 1)]) {
        if (t.near >= 0.4f || t.far <= -0.4f) continue;
        const float h = t.ramp ? t.top * std::clamp(-t.near / std::max(t.far - t.near, 1.0f), 0.0f, 1.0f) : t.top;
        if (h <= p.y + 0.5f && h >= groundHere) {
            groundHere = h;
            supportFor = t.far / std::max(t.closing, 1.0f);
        }
    }
    const bool footed = grounded && p.y < groundHere + 1.0f;
    // The lowest the feet can be `t` seconds on in the air (a jump may be about to hang and fall,
    // a fall goes at up to 17 a second): high up the runner passes over what comes without doing
    // anything, and from there it has to come down in time for what it cannot pass over.
    if (footed) jumpBase_ = p.y;
    auto feetLow = [&](float t) {
        float y = p.y;
        if (hero.mesStartJump && !AnyFlight()) {
            // Rising in a jump: the climb slows as it goes (20 ln(1 + 0.6 s) above where it left
            // the ground, 4 at the top after 0.37 s), the top is held 0.2 s, then the fall.
            const float risen = std::clamp(p.y - jumpBase_, 0.0f, 3.99f);
            const float since = (std::exp(risen / 20.0f) - 1.0f) / 0.6f + t;
            if (since < 0.37f) return jumpBase_ + 20.0f * std::log(1.0f + 0.6f * since);
            return std::max(0.0f, jumpBase_ + 4.0f - 17.0f * std::max(0.0f, since - 0.57f));
        }
        if (fallSpeed_ > -0.5f)
            y -= 17.0f * std::max(0.0f, t - 0.05f);
        else
            y += std::max(fallSpeed_, -17.0f) * t - 15.0f * t * t;
        return std::max(y, 0.0f);
    };
    const float across = 0.15f;  // from the swipe to the body over the next lane's edge
    // Off the end of a roof or a ramp's lip mid-step the feet drop.
    const float feetThere =
        footed ? (supportFor > across ? p.y : std::max(0.0f, p.y - 17.0f * (across - supportFor))) : feetLow(across);
    // What the runner stands on in each lane: a roof beside or under it, or the street.
    std::array<Reading, 3> view;
    for (int i = 0; i < 3; ++i) {
        const bool own = i == lane + 1;
        const float y = own ? p.y : feetThere;
        float ground = 0;
        for (const Thing& t : lanes[static_cast<size_t>(i)])
            if (!t.ramp && t.near < 0.4f && t.far > -0.4f && t.top <= y + (own ? 0.5f : 0.1f)) ground = std::max(ground, t.top);
        view[static_cast<size_t>(i)] = Read(lanes[static_cast<size_t>(i)], y, ground, speed_ < kRampTopSpeed);
        // A ramp beside the runner, or reaching it while it steps across, is a side to walk into
        // (the slope only carries a runner that meets it head-on, in its own lane).
        for (const Thing& t : lanes[static_cast<size_t>(i)])
            if (t.ramp && i != lane + 1 && t.near < 0.4f + t.closing * kStep && t.far > -0.4f && p.y < t.top - 0.3f)
                view[static_cast<size_t>(i)].alongside = true;
    }
    const Reading& here = view[static_cast<size_t>(lane + 1)];
    const Event* next = nullptr;
    const Event* wall = nullptr;
    bool overSomething = false;  // passing over a bar or a block right now: no slamming down onto it
    for (const Event& e : here.events) {
        if (e.Passes() <= 0) continue;
        if (e.Arrives() <= 0.02f) overSomething = true;
        if (!footed && feetLow(e.Passes()) > e.top + 0.15f) continue;  // by below the feet
        if (!next) next = &e;
        if (!wall && (e.move == Move::Wall || e.move == Move::Vault)) wall = &e;
    }
    Gesture chosen = Gesture::None;
    auto act = [&](Gesture g) {
        chosen = g;
        Start(g);
    };
    // On the way up a ramp, or with one reaching the runner before a step sideways is over: the
    // step would leave the slope for its side.
    bool climbing = false;
    for (const Thing& t : lanes[static_cast<size_t>(lane + 1)])
        if (t.ramp && t.near < 0.4f + t.closing * kStep && t.far > -0.4f && p.y < t.top - 0.3f) climbing = true;
    // Mid-roll under a board: a step sideways stands the runner up.
    const bool underBoard = hero.isDown && next && next->move == Move::Roll && next->Arrives() < 0.5f;
    if (hero.doneBackHero) {
        if (wall && wall->Arrives() < kWallHorizon && !stepping && !climbing && !underBoard) {
            if (Avoid(hero, lane, view, *wall)) chosen = gesture_;
        }
        if (chosen == Gesture::None && next) {
            switch (next->move) {
                case Move::Jump:
                case Move::Vault: {
                    const float lead = next->move == Move::Jump ? kJumpLead : kVaultLead;
                    if (footed) {
                        // From a roof the runner drops past a bar on the street by itself.
                        if (next->Arrives() < lead && p.y < next->top + 1.0f) act(Gesture::Up);
                    } else if (!hero.isDown && !overSomething) {
                        // Coming down onto it (off a roof, a jump, the bonus road): a roll in the
                        // air brings the runner down in time to jump it.
                        const float drop = (p.y - next->ground) / 45.0f + 0.05f;
                        if (next->Arrives() < drop + lead + 0.1f) act(Gesture::Down);
                    }
                    break;
                }
                case Move::Roll:
                    // On a roof above a board on the street: the roll waits for the drop off the
                    // roof's end, where it brings the runner down under the board in time.
                    if (footed && p.y > next->ground + 1.0f) break;
                    if (!hero.isDown && (footed || !overSomething)) {
                        const float drop = footed ? 0.0f : (p.y - next->ground) / 45.0f + 0.1f;
                        if (next->Arrives() < std::max(kRollLead, drop)) act(Gesture::Down);
                    }
                    break;
                case Move::Wall:
                    break;
            }
        }
    }
    if (!log_) return;
    char line[2048];
    int n = std::snprintf(line, sizeof line, "%d t %.2f v %.1f lane %d%s x %.2f y %.2f %s%s%s%s |", frame_,
                          current_.seconds, speed_, lane, stepping ? "*" : "", p.x, p.y, grounded ? "G" : "A",
                          hero.checkFalling ? "f" : "", hero.isDown ? "d" : "", hero.doneBackHero ? "" : "b");
    for (int i = 0; i < 3 && n > 0 && n < static_cast<int>(sizeof line); ++i) {
        const Reading& r = view[static_cast<size_t>(i)];
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " [%s", r.alongside ? "A" : "");
        int shown = 0;
        for (const Event& e : r.events) {
            if (e.Passes() <= 0 || shown++ == 3 || n >= static_cast<int>(sizeof line) - 40) continue;
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %s%.2f/%.0f@%.0f", MoveName(e.move),
                               e.Arrives(), e.closing, e.ground);
        }
        if (n < static_cast<int>(sizeof line) - 4) n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "]");
    }
    for (int i = 0; i < 3 && n > 0 && n < static_cast<int>(sizeof line) - 60; ++i)
        for (const Thing& t : lanes[static_cast<size_t>(i)])
            if (t.far > -1 && t.near < 30 && n < static_cast<int>(sizeof line) - 60)
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " {%d %.1f..%.1f y%.1f..%.1f%s}", i - 1,
                                   t.near, t.far, t.bottom, t.top, t.ramp ? "R" : "");
    static const char* kNames[] = {"", "LEFT", "RIGHT", "UP", "DOWN", "TAP", "TAP2"};
    if (chosen != Gesture::None && n > 0 && n < static_cast<int>(sizeof line) - 8)
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " -> %s", kNames[static_cast<int>(chosen)]);
    Log(line);
}

void Autopilot::Start(Gesture g) {
    gesture_ = g;
    gestureFrame_ = 0;
    ++gestures_;
    Feed();
}

SwipeInputController* Autopilot::Swipe() {
    auto* page = PageMainGameController::Main();
    return page ? page->gameObject().GetComponent<SwipeInputController>() : nullptr;
}

void Autopilot::Feed() {
    // The touch area's own operations, a frame apart, exactly as its press, hold and release
    // notifications arrive from a finger (the UI delivers those before the game's systems run).
    SwipeInputController* swipe = Swipe();
    const float w = static_cast<float>(fl::Screen::Width()), h = static_cast<float>(fl::Screen::Height());
    // Swipes start a little to either side in turn: two quick presses on one spot are a double tap.
    fl::Vec2 centre = ScreenCentre();
    if (gesture_ != Gesture::DoubleTap) centre.x += (gestures_ % 2 ? -0.08f : 0.08f) * w;
    fl::Vec2 to = centre;
    switch (gesture_) {
        case Gesture::Left:
            to.x -= 0.3f * w;
            break;
        case Gesture::Right:
            to.x += 0.3f * w;
            break;
        case Gesture::Up:
            to.y += 0.25f * h;
            break;
        case Gesture::Down:
            to.y -= 0.25f * h;
            break;
        default:
            break;
    }
    if (!swipe) {
        gesture_ = Gesture::None;
        return;
    }
    const int frame = gestureFrame_++;
    if (gesture_ == Gesture::DoubleTap) {
        if (frame % 2 == 0)
            swipe->InputButtonDown(centre);
        else
            swipe->InputButtonUp();
        if (frame == 3) gesture_ = Gesture::None;
        return;
    }
    if (frame == 0) {
        swipe->InputButtonDown(centre);
    } else if (frame == 1) {
        swipe->InputButtonStay(to);
    } else {
        swipe->InputButtonUp();
        gesture_ = Gesture::None;
    }
}

}  // namespace game
