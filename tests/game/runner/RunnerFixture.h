// A small street on a real physics world with the first character built from its prefab: flat
// ground on the terrain layer, optional platforms, roofs and obstacles, and helpers that step
// frames and watch the runner.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/camera/CameraControllerScript.h"
#include "game/items/ItemInformationHolder.h"
#include "game/track/BarrierInformationHolder.h"
#include "tests/support/GameWorld.h"

namespace game::test {

using MC = ModulesController;

// Moves its object toward the runner the way the track does.
struct Oncoming : fl::Component {
    float speed = 15;
    void FixedUpdate() override { transform().Translate({0, 0, -speed * fl::Time::deltaTime()}); }
};

struct RunnerFixture : GameWorld {
    fl::GameObject* runner = nullptr;
    HeroControllerScript* hero = nullptr;

    void SetUp() override {
        SetUpWorld();
        AddStreet();
        hero = AddRunner();
        ASSERT_TRUE(hero);
        runner = &hero->gameObject();
        Run(0.5);  // settle on the ground
        MC::statusGame = StatusGame::play;
        hero->ReStart();
        Run(0.5);
    }

    fl::GameObject* AddBarrier(const char* name, fl::Vec3 centre, fl::Vec3 size, TypeBarrier kind,
                               TypeFalling falling = TypeFalling::front) {
        fl::GameObject* g = AddBlock(name, centre, size, "KVR-Barrier");
        auto* holder = g->AddComponent<BarrierInformationHolder>();
        holder->typeBarrier = kind;
        holder->typeFalling = falling;
        return g;
    }

    // A pick-up with its trigger sphere and a visual child (shown: a revealed coin).
    fl::GameObject* AddPickUp(TypeItems kind, fl::Vec3 at) {
        fl::GameObject* g = world.CreateGameObject("Item");
        g->transform().SetPosition(at);
        g->AddComponent<ItemInformationHolder>()->typeItem = kind;
        auto* trigger = g->AddComponent<fl::SphereCollider>();
        trigger->SetRadius(0.9f);
        trigger->SetTrigger(true);
        world.CreateGameObject("Mesh")->transform().SetParent(&g->transform());
        return g;
    }

    // Steps frames until `done` holds or `limit` seconds pass; returns the seconds it took (or -1).
    double RunUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return t;
            world.Tick(kFrame);
        }
        return done() ? limit : -1;
    }
    fl::Vec3 Position() const { return runner->transform().position(); }
    fl::Rigidbody* Body() const { return runner->GetComponent<fl::Rigidbody>(); }
};

}  // namespace game::test
