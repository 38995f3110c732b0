// Small components the engine tests build scenes from; each records what happened to it.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Registration.h"
#include "engine/core/World.h"

namespace fltest {

// Gives engine tests two components to put on game objects and one shared log to check them by.
// Recorder appends its object's name and the callback to Log(), so the order of entries is the
// order in which the callbacks ran across all objects. Linker offers fields and methods of several
// types through Visit. The log is one static vector that nothing here empties, so entries stay
// until a test clears them.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Recorder : fl::Component {
    std::string tag = "r";
    int updates = 0;
    std::string Name() const { return gameObject().name(); }
    void Awake() override { Log().push_back(Name() + ".Awake"); }
    void OnEnable() override { Log().push_back(Name() + ".OnEnable"); }
    void Start() override { Log().push_back(Name() + ".Start"); }
    void Update() override {
        // Counted as well as logged, so a test can check the number of updates without searching
        // the log.
        ++updates;
        Log().push_back(Name() + ".Update");
    }
    void OnDisable() override { Log().push_back(Name() + ".OnDisable"); }
    void OnDestroy() override { Log().push_back(Name() + ".OnDestroy"); }
    template <class V>
    void Visit(V& v) {
        v.Field("tag", tag);
    }
};

struct Linker : fl::Component {
    fl::Ref<fl::GameObject> target;
    fl::Ref<Recorder> recorder;
    std::vector<fl::Ref<fl::GameObject>> many;
    int count = 0;
    float speed = 1;
    std::string label;
    fl::Vec3 offset{0, 0, 0};
    fl::Color tint;
    void Bump() { ++count; }
    // Adds to the same count that Bump raises: Bump and then Add(3) from 0 gives 4.
    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Label(const std::string& s) { label = s; }
    template <class V>
    void Visit(V& v) {
        v.Field("target", target);
        v.Field("recorder", recorder);
        v.Field("many", many);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Method("Bump", &Linker::Bump);
        v.Method("Add", &Linker::Add);
        v.Method("Scale", &Linker::Scale);
        v.Method("Label", &Linker::Label);
    }
};

inline void RegisterTestComponents() {
    fl::RegisterComponent<Recorder>("Recorder");
    fl::RegisterComponent<Linker>("Linker");
}

}  // namespace fltest
