// World: the scene tree, the frame loop and the services every component uses (hook lists,
// deferred destroys, delayed calls, routines, scene loading, systems) and the run state of the
// engine's modules (its EngineContext: time, input, screen, enabled lists, focus, random draws).
// One world is current at a time; components reach it with World::Current().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/System.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace fl {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // --- objects -------------------------------------------------------------------------------
    GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // Copies `original` with all its components and children; handles that pointed inside the
    // copied subtree point at the copies, others are kept. The copy keeps the original's local
    // placement under `parent` unless a world position and rotation are given.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Places a tree built outside the world (by the loader) as a root or under `parent`, running
    // Awake and OnEnable for what is active.
    GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    // Builds a copy that is not in the world (templates, prefab assets).
    static std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    // Links a detached child under a detached parent (used while building trees from files).
    static void AttachDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child);

    // Destroys at the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(std::string_view path) const;  // "Root/Child/Leaf"
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }

    // --- scenes --------------------------------------------------------------------------------
    // Builds a scene's root objects outside the world; returns an error message, empty on success.
    using SceneLoader = std::function<std::string(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    // Unloads the current scene (all but objects kept across loads) at the end of this frame and
    // loads `name`.
    void LoadScene(std::string_view name) { pendingScene_ = std::string(name); }
    // Does it now. A scene that fails to load changes nothing: the error is returned and the old
    // scene stays.
    std::string LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    const std::string& lastSceneError() const { return lastSceneError_; }

    // --- systems -------------------------------------------------------------------------------
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // --- the frame -----------------------------------------------------------------------------
    // Runs one frame of `frameSeconds` real time. The order is written down in docs/frame-order.md.
    void Tick(double frameSeconds);
    double lastRenderSeconds() const { return lastRenderSeconds_; }

    Scheduler<Component>& scheduler() { return scheduler_; }
    EngineContext& context() { return context_; }
    size_t liveObjectCount() const;

    // Used by Component, GameObject and Transform; not for game code.
    void Reparent(GameObject& object, GameObject* newParent, bool worldPositionStays);
    void OnComponentEnabledChanged(Component& c);
    void OnActiveChanged(GameObject& object);
    void OnComponentAttached(GameObject& object, Component& c);
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);

private:
    struct HookList {
        int slot;
        std::vector<Component*> items;
        size_t holes = 0;
        void Add(Component& c);
        void Remove(Component& c);
        void Compact();
    };
    struct RoutineEntry {
        Component* owner;
        Routine routine;
        int64_t suspendedFrame;
    };
    struct TimedDestroy {
        Handle target;
        double due;
    };

    void RunPendingStarts();
    template <class F>
    void RunHook(HookList& list, F&& call);
    void ResumeRoutines(bool fixedStep);
    bool StepRoutine(RoutineEntry& e);
    void FlushDestroys();
    void PerformPendingSceneLoad();

    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void SetInHierarchyFlags(GameObject& object, bool parentActive);
    void CollectHookChanges(GameObject& object, bool becameActive);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, GameObject* parent, RemapTable& table,
                                                 std::vector<std::pair<const Component*, Component*>>& pairs);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void RunDestroyHooks(GameObject& object);
    std::unique_ptr<GameObject> DetachFromTree(GameObject& object);
    void PlaceInTree(std::unique_ptr<GameObject> tree, GameObject* parent);

    static World*& CurrentSlot();

    EngineContext context_;  // first made, last gone: objects going away still reach their lists
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<System>> systems_;
    HookList update_{0, {}, 0}, fixedUpdate_{1, {}, 0}, lateUpdate_{2, {}, 0};
    std::vector<Component*> pendingStart_;
    Scheduler<Component> scheduler_;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> routinesAdded_;
    bool resumingRoutines_ = false;
    std::vector<Handle> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Handle> scratchHandles_;
    FixedStepper stepper_;
    SceneLoader sceneLoader_;
    std::string pendingScene_;
    std::string activeScene_;
    std::string lastSceneError_;
    double lastRenderSeconds_ = 0;
};

}  // namespace fl
