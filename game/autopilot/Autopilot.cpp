// Autopilot: reads the lanes ahead and swipes like a finger.
#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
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

Autopilot::LaneView Autopilot::Look(int lane, float y, float reach, float fromZ) {
    LaneView view;
    const uint32_t mask = fl::Layers::Mask({"KVR-Barrier"});
    if (mask == 0) return view;
    float ramp = 1e9f;  // the nearest ramp: what stands right behind it is run onto, not into
    // Three heights: the shin (low obstacles), the chest and above the head (overhead bars).
    for (float h : {0.4f, 1.2f, 2.3f}) {
        fl::RaycastHit hit;
        const fl::Vec3 origin{5.0f * static_cast<float>(lane), y + h, fromZ};
        if (!fl::Physics::Raycast(origin, {0, 0, 1}, reach - fromZ, mask, hit, fl::QueryTriggers::Ignore))
            continue;
        const float ahead = hit.distance + fromZ;  // from the runner, negative alongside it
        const auto* holder =
            hit.gameObject ? hit.gameObject->GetComponent<BarrierInformationHolder>() : nullptr;
        if (holder && holder->typeBarrier == TypeBarrier::neverFall) {
            ramp = std::min(ramp, ahead);
            continue;
        }
        if (ahead >= view.distance) continue;
        const fl::Bounds b = hit.collider->bounds();
        view.distance = ahead;
        if (b.min().y > y + 0.9f)
            view.kind = Obstacle::Roll;
        else if (b.max().y <= y + 2.6f)
            view.kind = Obstacle::Jump;
        else
            view.kind = Obstacle::Block;
    }
    if (ramp < view.distance && ramp > -1.0f) {
        view.kind = Obstacle::None;  // up the ramp and onto the roof
        view.distance = 1e9f;
        view.ramp = true;
    }
    return view;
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
    if (MC::statusGame != StatusGame::play) return;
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

void Autopilot::TrackSpeed(const LaneView& here, float dt) {
    if (here.kind != Obstacle::None && lastDistance_ > here.distance && dt > 0) {
        const float measured = (lastDistance_ - here.distance) / dt;
        if (measured > 1 && measured < 200) speed_ += (measured - speed_) * 0.2f;
    }
    lastDistance_ = here.kind != Obstacle::None ? here.distance : -1;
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

void Autopilot::InPlay(HeroControllerScript& hero) {
    if (MC::gameGuide == "YES") return FollowGuide(hero);
    const fl::Vec3 p = hero.transform().position();
    const int lane = std::clamp(hero.numberLaneOld, -1, 1);
    const float reach = std::max(30.0f, speed_ * 2.0f);
    const LaneView here = Look(lane, p.y, reach);
    TrackSpeed(here, fl::Time::unscaledDeltaTime());
    const bool grounded = hero.doneJumpHero && !hero.checkFalling;
    if (hero.checkFalling && hero.doneJumpHero && p.y > 1.0f && hero.doneMoveLeftRight && !hero.isDown) {
        // Coming down off a roof: the rays at its height pass over a bar on the street. When one
        // is near, a roll in the air brings the runner down in time to jump it.
        const LaneView street = Look(lane, 0, reach);
        if (street.kind == Obstacle::Jump && street.distance < speed_ * 0.7f + 2.0f && street.distance > 0 &&
            !(here.kind == Obstacle::None && here.ramp)) {
            Start(Gesture::Down);
            return;
        }
    }
    if (!hero.doneMoveLeftRight || !hero.doneBackHero || here.kind == Obstacle::None) return;
    switch (here.kind) {
        case Obstacle::Jump:
            if (grounded && here.distance < speed_ * 0.3f + 1.5f) Start(Gesture::Up);
            return;
        case Obstacle::Roll:
            if (!hero.isDown && here.distance < speed_ * 0.2f + 1.0f) Start(Gesture::Down);
            return;
        case Obstacle::Block: {
            if (here.distance > speed_ * 0.6f + 4.0f) return;
            // The neighbouring lane that stays clear the longest.
            float best = here.distance + 2.0f;
            Gesture move = Gesture::None;
            for (int side : {-1, 1}) {
                const int next = lane + side;
                if (next < -1 || next > 1) continue;
                // From behind the runner: a train alongside rules the lane out, and so does a bar
                // the runner would meet before the step sideways is over and it could jump or roll.
                const LaneView there = Look(next, p.y, reach, -3.0f);
                const bool tall = there.kind == Obstacle::Block;
                const bool soon = there.kind != Obstacle::None && there.distance < speed_ * 0.45f + 2.0f;
                const bool blocked = tall || soon || there.distance < 3.0f;
                const float clear = blocked ? there.distance : reach + 1;
                if (clear > best) {
                    best = clear;
                    move = side < 0 ? Gesture::Left : Gesture::Right;
                }
            }
            if (move != Gesture::None)
                Start(move);
            else if (grounded && here.distance < speed_ * 0.3f + 1.0f)
                Start(Gesture::Up);  // nowhere to go: a full jump clears a block's top
            return;
        }
        case Obstacle::None:
            return;
    }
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
