// Small scenes on a real Bullet world for the physics tests, and a component that writes down
// every contact it is told of (and can act inside the callback).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fltest {

struct ContactLog : fl::Component {
    struct Entry {
        std::string kind;   // "enter", "exit", "trigger"
        std::string other;  // the other object's name, "" once it is gone
        std::vector<fl::ContactPoint> points;
        int64_t step = 0;
    };
    std::vector<Entry> entries;
    std::function<void(const fl::Collision&)> onEnter;
    std::function<void(fl::Collider&)> onTrigger;

    void OnCollisionEnter(const fl::Collision& c) override {
        entries.push_back({"enter",
                           c.gameObject ? c.gameObject->name() : "",
                           {c.contacts.begin(), c.contacts.end()},
                           fl::Time::State().fixedStepCount});
        if (onEnter) onEnter(c);
    }
    void OnCollisionExit(const fl::Collision& c) override {
        entries.push_back(
            {"exit", c.gameObject ? c.gameObject->name() : "", {}, fl::Time::State().fixedStepCount});
    }
    void OnTriggerEnter(fl::Collider& other) override {
        entries.push_back({"trigger", other.gameObject().name(), {}, fl::Time::State().fixedStepCount});
        if (onTrigger) onTrigger(other);
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
    const Entry* First(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }
};

// Moves its object by `velocity` every fixed step, the way the track moves its pieces.
struct Mover : fl::Component {
    fl::Vec3 velocity{0, 0, 0};
    void FixedUpdate() override { transform().Translate(velocity * fl::Time::deltaTime()); }
};

struct PhysicsTest : ::testing::Test {
    fl::World world;
    fl::PhysicsWorld& physics = world.AddSystem(std::make_unique<fl::PhysicsWorld>());

    static constexpr float kStep = 0.02f;

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(kStep);
    }
    // Steps until `done` holds or `limit` steps have passed; returns the steps taken.
    int StepUntil(const std::function<bool()>& done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Step();
        }
        return limit;
    }
    fl::GameObject* Box(const std::string& name, const fl::Vec3& position, const fl::Vec3& size,
                        fl::GameObject* parent = nullptr) {
        fl::GameObject* g = world.CreateGameObject(name, parent);
        g->transform().SetPosition(position);
        g->AddComponent<fl::BoxCollider>()->SetSize(size);
        return g;
    }
    fl::GameObject* Ball(const std::string& name, const fl::Vec3& position, float radius) {
        fl::GameObject* g = world.CreateGameObject(name);
        g->transform().SetPosition(position);
        g->AddComponent<fl::SphereCollider>()->SetRadius(radius);
        return g;
    }
    // A character-like body: a Rigidbody on the root and its box collider on a child object.
    fl::GameObject* Runner(const fl::Vec3& position, bool gravity = true) {
        fl::GameObject* g = world.CreateGameObject("Runner");
        g->transform().SetPosition(position);
        auto* body = g->AddComponent<fl::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetFreezeRotation(true);
        fl::GameObject* shape = world.CreateGameObject("Body", g);
        shape->AddComponent<fl::BoxCollider>()->SetSize({1, 2, 1});
        return g;
    }
};

}  // namespace fltest
