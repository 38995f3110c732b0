// The state machine: triggers, end-of-clip transitions, calls, the switch and unscaled time.
#include "AnimFixture.h"

using namespace fl;
using namespace fl::test;

namespace {

constexpr double kFrame = 1.0 / 16;

// Closed -> (TriOpen) -> Opening (1 s, a call at 0.5) -> (end) -> Opened -> (TriClose, any) -> Closed.
const char* kDialog = R"({
  "default": "Closed",
  "states": [
    {"name": "Closed"},
    {"name": "Opening", "clip": {"length": 1, "events": [{"time": 0.5, "function": "Hit"}],
                                 "tracks": [{"property": "scale", "keys": [[0, [0, 0, 0]], [1, [1, 1, 1]]]}]}},
    {"name": "Opened"}
  ],
  "transitions": [
    {"from": "Closed", "to": "Opening", "trigger": "TriOpen"},
    {"from": "Opening", "to": "Opened", "atEnd": true},
    {"from": "any", "to": "Closed", "trigger": "TriClose"}
  ]
})";

struct AnimatorTest : AnimFixture {
    GameObject* box = nullptr;
    Animator* animator = nullptr;
    Listener* listener = nullptr;
    void SetUp() override {
        AnimFixture::SetUp();
        box = world.CreateGameObject("Box");
        // The listener sits on the animator's own object, where the clip's "Hit" finds its
        // receiver.
        listener = box->AddComponent<Listener>();
        animator = box->AddComponent<Animator>();
        animator->controller = Controller(kDialog);
        // One tick with no trigger set, so the tests begin with the machine running in its default
        // state, Closed.
        world.Tick(kFrame);
    }
};

// Stands in for the game's dialog component.
struct DialogBox : Component {
    int shows = 0;
    void PlayAudioShow() { ++shows; }
    void DeactiveBox() { gameObject().SetActive(false); }
    template <class V>
    void Visit(V& v) {
        // These two names are bound by the shipped dialog clips; renaming either string would
        // leave a clip's call without a receiver.
        v.Method("PlayAudioShow", &DialogBox::PlayAudioShow);
        v.Method("DeactiveBox", &DialogBox::DeactiveBox);
    }
};

}  // namespace

TEST_F(AnimatorTest, TriggerLeadsToTheStateAndTheCallFiresOnceAtItsTime) {
    EXPECT_TRUE(animator->IsInState(0, "Closed"));
    Run(10, kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Closed")) << "no trigger, no change";

    animator->SetTrigger("TriOpen");
    // Taking the trigger and entering Opening happen in the same tick, and that tick also moves
    // the new state on by one frame.
    world.Tick(kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Opening"));
    EXPECT_FALSE(animator->IsTriggerSet("TriOpen")) << "the transition takes the trigger";
    // Starts at 1 because the frame that took the trigger counts: 8 frames of 1/16 s reach 0.5 s,
    // where the call is due.
    int framesToCall = 1;
    while (listener->hits == 0 && framesToCall < 40) {
        world.Tick(kFrame);
        ++framesToCall;
    }
    EXPECT_EQ(framesToCall, 8) << "the call at 0.5 s comes in the frame that reaches 0.5 s";
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
    // Brings Opening to 16 frames, its full 1 s. Opened has no clip, so the scale stays at the
    // last pose, 1.
    Run(8, kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Opened")) << "the clip's end leads on";
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 1);
    // Long enough to show that the call is not made again after its state has been left.
    Run(20, kFrame);
    EXPECT_EQ(listener->hits, 1);
    EXPECT_FALSE(animator->IsInState(1, "Opened")) << "only layer 0 exists";
}

TEST_F(AnimatorTest, ResetTriggerAndTheSwitch) {
    animator->SetTrigger("TriOpen");
    // No tick lies between the two calls, so the trigger is gone before a transition can see it.
    animator->ResetTrigger("TriOpen");
    Run(3, kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Closed"));

    animator->SetTrigger("TriOpen");
    // Gets Opening to 0.25 s, well short of its end, so a clock that kept running while switched
    // off would show.
    Run(4, kFrame);
    const float t = animator->stateTime();
    animator->SetEnabled(false);
    Run(8, kFrame);
    EXPECT_FLOAT_EQ(animator->stateTime(), t) << "switched off, it does not advance";
    // Switching on goes back to Closed but must not clear the triggers. This one is still set
    // afterwards, and the next tick leads to Opening.
    animator->SetTrigger("TriOpen");
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState(0, "Closed")) << "switched on, it starts from the default state";
    world.Tick(kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Opening")) << "a trigger fired while off is kept";
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
    // Takes effect at once, without a tick and without a transition leading there from Closed.
    animator->Play("Opened");
    EXPECT_TRUE(animator->IsInState(0, "Opened"));
    // Opened has no transition of its own; the one from "any" takes it back to Closed.
    animator->SetTrigger("TriClose");
    world.Tick(kFrame);
    EXPECT_EQ(animator->currentStateName(), "Closed");
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileGameTimeIsStopped) {
    GameObject* other = world.CreateGameObject("Countdown");
    // Opening calls "Hit", so this object needs a receiver as well.
    other->AddComponent<Listener>();
    auto* unscaled = other->AddComponent<Animator>();
    unscaled->controller = Controller(kDialog);
    unscaled->unscaledTime = true;
    animator->SetTrigger("TriOpen");
    unscaled->SetTrigger("TriOpen");
    // The time scale is shared by both animators, so unscaledTime is the one setting that tells
    // them apart.
    Time::SetTimeScale(0);
    // 1.25 s by the unscaled clock, enough for the 1 s clip. The other animator gets steps of 0 s:
    // its transition still happens, but its clip stays at 0.
    Run(20, kFrame);
    EXPECT_TRUE(unscaled->IsInState(0, "Opened"));
    EXPECT_TRUE(animator->IsInState(0, "Opening")) << "the trigger is taken, but the clip waits";
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    Time::SetTimeScale(1);
    Run(20, kFrame);
    EXPECT_TRUE(animator->IsInState(0, "Opened"));
}

TEST_F(AnimatorTest, TheShippedDialogControllerClosesByCallingDeactiveBox) {
    RegisterComponent<DialogBox>("TestDialogBox");
    GameObject* dialog = world.CreateGameObject("Dialog");
    auto* box = dialog->AddComponent<DialogBox>();
    auto* a = dialog->AddComponent<Animator>();
    std::string error;
    a->controller = Assets::Load<AnimatorController>("anim/ui/dialog.controller.json", &error);
    ASSERT_TRUE(a->controller) << error;
    a->unscaledTime = true;
    Time::SetTimeScale(0);
    a->SetTrigger("TriOpen");
    // 0.625 s, within which the open clip has to make its call and lead on to Shown. PrefabTest
    // finds a dialog that got no trigger in Shown too, so it is the count of shows that proves the
    // open clip ran.
    Run(10, kFrame);
    EXPECT_EQ(box->shows, 1);
    EXPECT_TRUE(a->IsInState(0, "Shown"));
    a->SetTrigger("TriClose");
    // The close clip has the same 0.625 s to reach its DeactiveBox call, which switches the object
    // off.
    Run(10, kFrame);
    EXPECT_FALSE(dialog->activeSelf());
}
