// Interpolated bodies drawn between steps, and moved by game code between steps: what the game
// writes stays, what it leaves alone keeps falling, and a teleport is never blended back.
#include "PhysicsFixture.h"

using namespace fl;

namespace {

// Moves its object's x toward `targetX` in every `every`-th frame's Update, reading the transform
// first, the way the runner changes lanes; it also pins z to 0, as the runner does. Remembers the x
// it wrote.
struct LaneMover : Component {
    float targetX = 0;
    float speed = 60;
    int every = 1;
    int frames = 0;
    float written = 0;
    void Update() override {
        if (frames++ % every != 0) return;
        Vec3 p = transform().position();
        const float step = speed * Time::deltaTime();
        p.x = std::abs(targetX - p.x) <= step ? targetX : p.x + (targetX > p.x ? step : -step);
        p.z = 0;
        transform().SetPosition(p);
        written = p.x;
    }
};

// Frame lengths in steps: frames with no step, one step and two steps, unevenly.
constexpr float kFrames[] = {0.35f, 0.8f, 0.2f, 1.45f, 0.6f, 0.05f, 2.1f, 0.45f};

struct InterpolationTest : fltest::PhysicsTest {
    int frame = 0;
    void Frame() { world.Tick(kStep * kFrames[frame++ % std::size(kFrames)]); }

    GameObject* Body(const std::string& name, const Vec3& at, bool interpolate) {
        GameObject* g = Box(name, at, {1, 1, 1});
        g->AddComponent<Rigidbody>()->SetInterpolate(interpolate);
        return g;
    }
    // The simulated place of an untouched twin: a plain body started alongside, written back
    // after every step. `before` is its place one seen step earlier.
    struct Twin {
        GameObject* object;
        float before, now;
        int64_t seenStep;
    };
    Twin MakeTwin(const Vec3& at) { return {Body("Twin", at, false), at.y, at.y, physics.stepCount()}; }
    void Follow(Twin& twin) {
        if (physics.stepCount() == twin.seenStep) return;
        twin.before = twin.now;
        twin.now = twin.object->transform().position().y;
        twin.seenStep = physics.stepCount();
    }
};

TEST_F(InterpolationTest, UntouchedBodyIsDrawnBetweenItsLastTwoSimulatedPlaces) {
    GameObject* smooth = Body("Smooth", {0, 10, 0}, true);
    Twin twin = MakeTwin({10, 10, 0});
    int between = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        Follow(twin);
        const float y = smooth->transform().position().y;
        EXPECT_LE(y, twin.before + 1e-4f) << "frame " << i;
        EXPECT_GE(y, twin.now - 1e-4f) << "frame " << i;
        between += y < twin.before - 1e-4f && y > twin.now + 1e-4f;
    }
    EXPECT_GT(between, 20) << "drawn strictly between steps in most frames";
    EXPECT_FLOAT_EQ(smooth->GetComponent<Rigidbody>()->velocity().y,
                    twin.object->GetComponent<Rigidbody>()->velocity().y);
}

// A falling body has its x moved by game code, every frame or now and then: it is drawn at the
// game's x, falls exactly like an untouched twin, and with interpolation its height is still
// drawn between the twin's last two places, and mostly strictly between.
TEST_F(InterpolationTest, GameMovesXWhileTheBodyFalls) {
    struct Case {
        bool interpolate;
        int every;
    };
    for (const Case c : {Case{true, 1}, Case{true, 3}, Case{false, 1}}) {
        SCOPED_TRACE(std::string(c.interpolate ? "interpolated" : "plain") + ", every " +
                     std::to_string(c.every));
        GameObject* runner = Body("Runner", {0, 30, 0}, c.interpolate);
        auto* mover = runner->AddComponent<LaneMover>();
        mover->targetX = 3;
        mover->every = c.every;
        runner->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1e-4f});  // a creep, as friction leaves
        Twin twin = MakeTwin({10, 30, 0});
        int between = 0;
        for (int i = 0; i < 60; ++i) {
            if (i == 30) mover->targetX = -3;
            Frame();
            Follow(twin);
            const Vec3 p = runner->transform().position();
            ASSERT_FLOAT_EQ(p.x, mover->written) << "frame " << i << ": the game's x is what is drawn";
            if (i % c.every == 0) {
                EXPECT_EQ(p.z, 0.0f) << "frame " << i << ": however small the game's correction";
            }
            if (c.interpolate) {
                EXPECT_LE(p.y, twin.before + 1e-4f) << "frame " << i;
                EXPECT_GE(p.y, twin.now - 1e-4f) << "frame " << i;
                between += p.y < twin.before - 1e-4f && p.y > twin.now + 1e-4f;
            } else {
                EXPECT_FLOAT_EQ(p.y, twin.now) << "frame " << i;
            }
        }
        if (c.interpolate) {
            EXPECT_GT(between, 20) << "the fall is still drawn smoothly";
        }
        EXPECT_FLOAT_EQ(runner->transform().position().x, -3);
        EXPECT_FLOAT_EQ(runner->GetComponent<Rigidbody>()->velocity().y,
                        twin.object->GetComponent<Rigidbody>()->velocity().y);
        EXPECT_LT(twin.now, 30 - 0.5f * 9.81f * 0.25f) << "a real fall happened";
        world.DestroyImmediate(runner);
        world.DestroyImmediate(twin.object);
    }
}

// Puts its object somewhere else in one frame's Update, the way a continue puts the runner back.
struct Teleporter : Component {
    bool armed = false;
    Vec3 target{0, 0, 0};
    Quat turn{1, 0, 0, 0};
    void Update() override {
        if (!armed) return;
        armed = false;
        transform().SetPosition(target);
        transform().SetRotation(turn);
    }
};

// A teleport (place and turn), from Update or from outside the frame, is drawn where it was put
// and the body goes on from there with its velocity, whether the next frames step or not.
TEST_F(InterpolationTest, TeleportIsNotBlendedBack) {
    for (bool inUpdate : {true, false}) {
        for (float firstFrame : {0.3f, 0.7f, 2.0f}) {  // after the warm-up: no step, one, two
            SCOPED_TRACE(std::string(inUpdate ? "in Update, " : "between frames, ") +
                         std::to_string(firstFrame));
            GameObject* g = Body("Jumper", {0, 0, 0}, true);
            auto* body = g->GetComponent<Rigidbody>();
            body->SetUseGravity(false);
            body->SetVelocity({0, -5, 0});
            auto* teleporter = g->AddComponent<Teleporter>();
            teleporter->target = {4, 20, -2};
            teleporter->turn = QuatFromEuler({0, 90, 0});
            const Vec3 target = teleporter->target;
            Step(10);
            // Frames of a tenth of a step up to the next step, then 0.35 of one: the next frame
            // starts 0.35 to 0.45 of a step after the last step.
            const int64_t steps = physics.stepCount();
            while (physics.stepCount() == steps) world.Tick(kStep * 0.1f);
            world.Tick(kStep * 0.35f);
            teleporter->armed = true;
            if (!inUpdate) teleporter->Update();  // game code that runs outside Update
            world.Tick(kStep * firstFrame);
            float lastY = g->transform().position().y;
            if (inUpdate) {
                EXPECT_NEAR(lastY, target.y, 1e-4f) << "drawn where it was put in this very frame";
            }
            EXPECT_LE(lastY, target.y + 1e-4f);
            EXPECT_GE(lastY, target.y - 5 * kStep * firstFrame - 1e-4f) << "at most the frame's own motion";
            for (int i = 0; i < 20; ++i) {
                const Vec3 p = g->transform().position();
                EXPECT_FLOAT_EQ(p.x, target.x) << "frame " << i;
                EXPECT_FLOAT_EQ(p.z, target.z) << "frame " << i;
                EXPECT_LE(p.y, lastY + 1e-5f) << "frame " << i << ": never drawn back toward the old place";
                EXPECT_GT(std::abs(glm::dot(g->transform().rotation(), teleporter->turn)), 0.9999f);
                lastY = p.y;
                world.Tick(kStep * 0.45f);
            }
            EXPECT_NEAR(body->velocity().y, -5, 1e-4f) << "the teleport keeps the velocity";
            EXPECT_LT(lastY, target.y - 0.5f);
            world.DestroyImmediate(g);
        }
    }
}

// A body the game moved once, left alone afterwards, is simulated on from the written place.
TEST_F(InterpolationTest, BodyMovedOnceIsSimulatedOnFromThere) {
    Box("Floor", {0, 0, 0}, {20, 1, 20});
    GameObject* g = Body("Crate", {0, 3, 0}, true);
    Step(100);
    EXPECT_NEAR(g->transform().position().y, 1, 0.02f) << "resting on the floor";
    g->transform().SetPosition({5, 6, 0});
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(g->transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(g->transform().position().y, 1, 0.02f) << "fell from the new place onto the floor";
}

}  // namespace
