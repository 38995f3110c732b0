// A small world with the UI system on a counting renderer, a virtual screen, and helpers to build
// elements and to press, drag and release a pointer between frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/app/AppConfig.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"

namespace fl::testing {

// Gives UI tests a world with one canvas and drives it frame by frame. A test builds elements from
// a rectangle description, feeds in pointer events, and each pointer helper runs a frame at once
// so that the UI has reacted when it returns. The canvas is the parent for elements that name
// none.
struct RectSpec {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
    Vec2 pivot{0.5f, 0.5f};
};

class UiFixture : public ::testing::Test {
  protected:
    // Owns what the pointers below refer to; the test framework makes a new fixture, and so a new
    // world, for each test.
    World world;
    ui::UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;

    // The UI has to be installed before the system is looked up and the canvas created. A derived
    // fixture with its own SetUp must call this one first.
    void SetUp() override {
        RegisterUiComponents();
        AppConfig config;
        config.headless = true;
        InstallUi(world, config);
        ui = world.GetSystem<ui::UiSystem>();
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }

    GameObject* Element(const char* name, GameObject* parent, const RectSpec& spec = {}) {
        GameObject* o = world.CreateGameObject(name, parent ? parent : canvas);
        auto* r = o->AddComponent<ui::RectTransform>();
        r->anchorMin = spec.anchorMin;
        r->anchorMax = spec.anchorMax;
        r->sizeDelta = spec.size;
        r->anchoredPosition = spec.position;
        r->pivot = spec.pivot;
        return o;
    }
    GameObject* Panel(const char* name, GameObject* parent, const RectSpec& spec = {}) {
        GameObject* o = Element(name, parent, spec);
        o->AddComponent<ui::Image>();
        return o;
    }
    // The object must have a RectTransform, since the pointer is used without a check.
    static ui::RectTransform& Rect(GameObject* o) { return *o->GetComponent<ui::RectTransform>(); }

    // BeginFrame comes after the tick, so events fed in just before are still there when the world
    // reads them, and the next frame starts fresh.
    void Frame() {
        world.Tick(1.0 / 60);
        Input::BeginFrame();
    }
    void Press(Vec2 p, int finger = 0) {
        Input::PointerDown(finger, p);
        Frame();
    }
    void MoveTo(Vec2 p, int finger = 0) {
        Input::PointerMove(finger, p);
        Frame();
    }
    void Release(Vec2 p, int finger = 0) {
        Input::PointerUp(finger, p);
        Frame();
    }
    // Takes two frames, so the press and the release are seen in separate ticks.
    void Tap(Vec2 p, int finger = 0) {
        Press(p, finger);
        Release(p, finger);
    }
    // The centre of an element on screen (pixels).
    static Vec2 Centre(GameObject* o) { return Rect(o).ScreenRect().center(); }
};

}  // namespace fl::testing
