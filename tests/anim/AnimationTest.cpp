// The clip player: play once, speed, loop, replacing clips, parts, active flags and calls.
#include "AnimFixture.h"

using namespace fl;
using namespace fl::test;

namespace {

constexpr double kFrame = 1.0 / 16;  // exact in binary, so sums of frames meet clip ends exactly

// Moves Arm along x at 4 units a second, so at speed 1 the expected x is 4 times the clip time.
// The path is looked up from the object that holds the player.
const char* kSlide = R"({"name": "Slide", "length": 1, "tracks": [
    {"path": "Arm", "property": "position.x", "keys": [[0, 0], [1, 4]]}]})";

struct AnimationTest : AnimFixture {
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        // The base must come first: it registers the components and installs the animation system
        // in the world used below.
        AnimFixture::SetUp();
        root = world.CreateGameObject("Rig");
        arm = world.CreateGameObject("Arm", root);
        anim = root->AddComponent<Animation>();
    }
    // Frames until the player stops, at most `limit`.
    int FramesUntilStopped(int limit) {
        int frames = 0;
        // The limit ends the loop when a clip never stops, so a broken player shows up as a wrong
        // count and not as a hang.
        while (anim->IsPlaying() && frames < limit) {
            world.Tick(kFrame);
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST_F(AnimationTest, OnceClipStopsAtItsEndScaledBySpeed) {
    struct Case {
        float speed;
        int frames;  // 16 frames are 1 s
    };
    // One player serves the three cases, and the clip is added again under the same name. The clip
    // lasts 1 s, so 1 / speed seconds are needed: speed 2 takes 0.5 s, which is 8 frames, and
    // speed 0.5 takes 2 s, which is 32.
    for (Case c : {Case{1, 16}, Case{2, 8}, Case{0.5f, 32}}) {
        anim->AddClip(Clip(kSlide));
        AnimationState* s = anim->GetState("Slide");
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->length(), 1);
        s->speed = c.speed;
        // Set by hand so that a case does not depend on where the one before it ended.
        s->time = 0;
        ASSERT_TRUE(anim->Play("Slide"));
        EXPECT_TRUE(anim->IsPlaying());
        EXPECT_EQ(FramesUntilStopped(100), c.frames) << "speed " << c.speed;
        EXPECT_FALSE(anim->IsPlaying("Slide"));
        EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 4) << "the last pose stays";
    }
}

TEST_F(AnimationTest, PosesPartsBetweenKeys) {
    anim->AddClip(Clip(kSlide));
    anim->Play("Slide");
    Run(4, kFrame);  // 0.25 s
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(anim->GetState("Slide")->time, 0.25f);
}

TEST_F(AnimationTest, LoopWrapsAndKeepsPlaying) {
    anim->AddClip(Clip(kSlide));
    // The clip's JSON gives no wrap mode; looping is switched on in the player's state for it.
    anim->GetState("Slide")->wrapMode = WrapMode::Loop;
    anim->Play("Slide");
    // 1.25 s into a 1 s clip wraps to 0.25 s, where x is 4 * 0.25 = 1.
    Run(20, kFrame);  // 1.25 s
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->GetState("Slide")->time, 0.25f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 1);
}

TEST_F(AnimationTest, PlayReplacesTheRunningClipAndDoesNotRewindAPlayingOne) {
    anim->AddClip(Clip(kSlide));
    anim->AddClip(Clip(R"({"name": "Wave", "length": 2, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 0, 90]]]}]})"));
    anim->Play("Slide");
    Run(4, kFrame);
    anim->Play("Slide");
    EXPECT_FLOAT_EQ(anim->GetState("Slide")->time, 0.25f) << "already playing: goes on";
    anim->Play("Wave");
    EXPECT_TRUE(anim->IsPlaying("Wave"));
    EXPECT_FALSE(anim->IsPlaying("Slide"));
    // Wave turns 90 degrees in 2 s, so 1 s gives 45. The 4 frames already spent on Slide do not
    // count, as Wave starts from its own 0.
    Run(16, kFrame);  // 1 s of Wave
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 45, 1e-3);
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(anim->IsPlaying("Wave")) << "an unknown clip changes nothing";
}

TEST_F(AnimationTest, ActiveTracksAndMissingPartsAreHandled) {
    GameObject* board = world.CreateGameObject("Board", arm);
    // The second track names a part the rig lacks. It must be skipped without stopping the first
    // track.
    anim->AddClip(Clip(R"({"name": "Hide", "length": 1, "tracks": [
        {"path": "Arm/Board", "property": "active", "keys": [[0, 1], [0.5, 0]]},
        {"path": "NoSuchPart", "property": "scale", "keys": [[0, [2, 2, 2]]]}]})"));
    anim->Play("Hide");
    // 0.4375 s, one frame short of the key at 0.5. A blend from 1 to 0 would already be down to
    // 0.125 here.
    Run(7, kFrame);
    EXPECT_TRUE(board->activeSelf()) << "active flags step, they do not blend";
    Run(2, kFrame);
    EXPECT_FALSE(board->activeSelf());
}

TEST_F(AnimationTest, CallsFireOnceEachPassAndMayHideThePlayer) {
    auto* listener = root->AddComponent<Listener>();
    anim->AddClip(Clip(R"({"name": "Beat", "length": 1, "wrap": "loop", "events": [
        {"time": 0, "function": "Hit"}, {"time": 0.5, "function": "HitWith", "arg": 7}]})"));
    anim->Play("Beat");
    Run(1, kFrame);
    EXPECT_EQ(listener->hits, 1) << "a call at 0 is made when the clip starts";
    // 16 frames in all: the call at 0, HitWith at 0.5 and the call at 0 of the next pass make 3.
    // The last one is a plain Hit, which leaves lastArg at 7.
    Run(15, kFrame);  // to 1.0: the wrap makes the call at 0 of the second pass
    EXPECT_EQ(listener->hits, 3);
    EXPECT_EQ(listener->lastArg, 7);

    // The call sits exactly on the clip's end, so it must be made before the player stops. It then
    // hides the object the player is on.
    anim->AddClip(
        Clip(R"({"name": "Close", "length": 0.25, "events": [{"time": 0.25, "function": "Hide"}]})"));
    anim->Play("Close");
    Run(8, kFrame);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyWhenSwitchedOn) {
    GameObject* other = world.CreateGameObject("Other");
    // Off before the component is added, so the default clip can be set before the player wakes.
    // No tick follows the switch-on below, so playing has to start within SetActive.
    other->SetActive(false);
    auto* a = other->AddComponent<Animation>();
    a->clip = Clip(kSlide);
    EXPECT_FALSE(a->IsPlaying());
    other->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Slide"));
}
