// World: the scene tree, activation and hooks, deferred destroys, scenes and the frame loop.
#include "engine/core/World.h"

#include <chrono>
#include <cstdio>

namespace fl {

// Runs the object tree of a game and drives its components through their life cycle. Activation
// code updates flags over a whole subtree first, then calls hooks. A component goes through Awake,
// OnEnable, a pending-start list and Start before it enters the per-frame hook lists. Tick fixes
// the order of the frame: starts, fixed steps, Update, routines, delayed calls, LateUpdate,
// rendering, queued destroys, then a pending scene load. Hooks can change the tree while it is
// being walked, so walks rely on handles, indices and nulled slots that are compacted later.
World*& World::CurrentSlot() {
    static World* current = nullptr;
    return current;
}

World::World() {
    if (CurrentSlot()) {
        std::fprintf(stderr, "fatal: only one World may exist at a time\n");
        std::abort();
    }
    CurrentSlot() = this;
    EngineContext::Install(&context_);
}

// Teardown order matters: OnDisable and OnDestroy hooks can still reach systems and
// World::Current() because objects go first and the slot is cleared near the end. The loop tests
// roots_ again each time, so a root created by a hook is destroyed too.
World::~World() {
    while (!roots_.empty()) DestroyNow(*roots_.back());
    routines_.clear();
    routinesAdded_.clear();
    systems_.clear();
    CurrentSlot() = nullptr;
    EngineContext::Install(nullptr);
}

// Aborts when there is no world, so callers that may run outside a world's lifetime need
// HasCurrent() first.
World& World::Current() {
    World* w = CurrentSlot();
    if (!w) {
        std::fprintf(stderr, "fatal: no World exists\n");
        std::abort();
    }
    return *w;
}

bool World::HasCurrent() { return CurrentSlot() != nullptr; }

// Walks the tree with an explicit stack instead of recursion. Inactive objects count too.
size_t World::liveObjectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> open;
    for (auto& r : roots_) open.push_back(r.get());
    while (!open.empty()) {
        const GameObject* g = open.back();
        open.pop_back();
        ++n;
        for (auto& c : g->children()) open.push_back(c.get());
    }
    return n;
}

// --- hook lists ----------------------------------------------------------------------------------

void World::HookList::Add(Component& c) {
    // The component remembers its index in this list, and -1 means absent. That makes a second Add
    // harmless and lets Remove work without a search.
    if (c.hookSlots_[slot] >= 0) return;
    c.hookSlots_[slot] = static_cast<int>(items.size());
    items.push_back(&c);
}

void World::HookList::Remove(Component& c) {
    int s = c.hookSlots_[slot];
    if (s < 0) return;
    // Leaves a hole instead of erasing, because RunHook may be walking this list by index and
    // later entries must not shift under it.
    items[s] = nullptr;
    c.hookSlots_[slot] = -1;
    ++holes;
}

// Closes the holes in order and rewrites the stored indices. For example, [A, null, C] becomes [A,
// C], and C's slot changes from 2 to 1.
void World::HookList::Compact() {
    if (holes == 0) return;
    size_t out = 0;
    for (Component* c : items) {
        if (!c) continue;
        c->hookSlots_[slot] = static_cast<int>(out);
        items[out++] = c;
    }
    items.resize(out);
    holes = 0;
}

template <class F>
void World::RunHook(HookList& list, F&& call) {
    // Components added while the hook runs first run it next frame.
    const size_t n = list.items.size();
    // Walks by index because a hook may add components and make the vector reallocate. A component
    // removed by an earlier hook reads as null and is skipped.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list.items[i]) call(*c);
    list.Compact();
}

// --- activation ------------------------------------------------------------------------------------

void World::EnableComponent(Component& c) {
    // enabledHooksRan_ keeps OnEnable and OnDisable paired: a component whose OnEnable has run is
    // not enabled again until DisableComponent clears the flag.
    if (c.enabledHooksRan_ || c.destroyed_) return;
    c.enabledHooksRan_ = true;
    c.OnEnable();
    if (!c.enabledHooksRan_) return;  // OnEnable disabled it again
    // A component that has already had Start goes straight back into its hook lists. Otherwise it
    // waits in pendingStart_, and startSlot_ keeps it from being queued twice.
    if (c.started_) {
        if (c.type_->hooks & kHookUpdate) update_.Add(c);
        if (c.type_->hooks & kHookFixedUpdate) fixedUpdate_.Add(c);
        if (c.type_->hooks & kHookLateUpdate) lateUpdate_.Add(c);
    } else if (c.startSlot_ < 0) {
        c.startSlot_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(&c);
    }
}

void World::DisableComponent(Component& c) {
    if (!c.enabledHooksRan_) return;
    // Cleared before OnDisable runs, so a nested disable from that hook returns at once.
    c.enabledHooksRan_ = false;
    update_.Remove(c);
    fixedUpdate_.Remove(c);
    lateUpdate_.Remove(c);
    // Disabled before its Start ran: the slot is nulled, not erased, so RunPendingStarts can be in
    // the middle of its walk. Enabling it later queues it again.
    if (c.startSlot_ >= 0) {
        pendingStart_[c.startSlot_] = nullptr;
        c.startSlot_ = -1;
    }
    StopRoutines(c);
    c.OnDisable();
}

// Sets the flags of the whole subtree without calling hooks, so the first hook to run already sees
// the final state everywhere. A child with activeSelf_ true under an inactive parent still gets
// activeInHierarchy_ false.
void World::SetInHierarchyFlags(GameObject& object, bool parentActive) {
    object.inWorld_ = true;
    object.activeInHierarchy_ = parentActive && object.activeSelf_ && !object.destroyed_;
    for (auto& child : object.children_) SetInHierarchyFlags(*child, object.activeInHierarchy_);
}

// Appends, depth first, the objects whose active-in-hierarchy state is now `becameActive`.
void World::CollectHookChanges(GameObject& object, bool becameActive) {
    // Ends the branch at the first mismatch. When activating, nothing below an inactive object can
    // be active. When deactivating, the whole subtree matches, including objects that were already
    // off; DisableComponent ignores their components.
    if (object.activeInHierarchy_ != becameActive) return;
    scratchHandles_.push_back(object.handle());
    for (auto& child : object.children_) CollectHookChanges(*child, becameActive);
}

// Hooks may switch objects on and off again, so the changed objects are held as handles on a shared
// scratch stack: a nested call works above this call's range and gives it back when it returns.
void World::ActivateTree(GameObject& object) {
    // Marks where this call's range starts. If an outer call holds entries 0 to 2, a nested one
    // uses 3 and up and shrinks the stack back to 3 before the outer loop goes on.
    const size_t base = scratchHandles_.size();
    CollectHookChanges(object, true);
    for (size_t k = base; k < scratchHandles_.size(); ++k) {
        auto* g = static_cast<GameObject*>(ObjectTable::Resolve(scratchHandles_[k]));
        // An earlier hook destroyed this object.
        if (!g) continue;
        // The size is read on each pass because Awake may attach components. Those were already
        // handled by OnComponentAttached, and the awoken_ and enabledHooksRan_ checks stop them
        // from running twice.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break;  // a hook switched it off again
            Component& c = *g->components_[i];
            if (c.destroyed_) continue;
            // Awake runs once, and here it runs even for a component that is disabled, as long as
            // its object is active.
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            // Tested again because Awake may have disabled the component or switched the object
            // off.
            if (c.enabled_ && g->activeInHierarchy_) EnableComponent(c);
        }
    }
    scratchHandles_.resize(base);
}

void World::DeactivateTree(GameObject& object) {
    const size_t base = scratchHandles_.size();
    CollectHookChanges(object, false);
    for (size_t k = base; k < scratchHandles_.size(); ++k) {
        auto* g = static_cast<GameObject*>(ObjectTable::Resolve(scratchHandles_[k]));
        if (!g) continue;
        // Stops as soon as an OnDisable hook switches the object back on, since the remaining
        // components should then stay enabled.
        for (size_t i = 0; i < g->components_.size() && !g->activeInHierarchy_; ++i)
            DisableComponent(*g->components_[i]);
    }
    scratchHandles_.resize(base);
}

void World::OnActiveChanged(GameObject& object) {
    // A root is treated as if it had an active parent.
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool was = object.activeInHierarchy_;
    SetInHierarchyFlags(object, parentActive);
    // With this object's own effective state unchanged, its descendants' states are unchanged too,
    // so no hooks are due.
    if (object.activeInHierarchy_ == was) return;
    if (object.activeInHierarchy_)
        ActivateTree(object);
    else
        DeactivateTree(object);
}

void World::OnComponentEnabledChanged(Component& c) {
    // On an inactive object only the enabled_ flag matters for now; ActivateTree reads it when the
    // object becomes active.
    if (!c.owner_->activeInHierarchy_) return;
    if (c.enabled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

void World::OnComponentAttached(GameObject& object, Component& c) {
    // A component attached to an inactive object gets its Awake later, from ActivateTree.
    if (!object.activeInHierarchy_) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_ && object.activeInHierarchy_) EnableComponent(c);
}

void World::RunPendingStarts() {
    // Fixes the range up front: components queued by a Start wait for the next call. Tick calls
    // this twice, so one queued in the first pass can still start in the same frame.
    const size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        pendingStart_[i] = nullptr;
        c->startSlot_ = -1;
        // Set before Start, so a component that disables and enables itself inside Start goes back
        // to the hook lists and is not queued for a second Start.
        c->started_ = true;
        // Into the hook lists first, so a Start that disables the component takes it out again.
        if (c->type_->hooks & kHookUpdate) update_.Add(*c);
        if (c->type_->hooks & kHookFixedUpdate) fixedUpdate_.Add(*c);
        if (c->type_->hooks & kHookLateUpdate) lateUpdate_.Add(*c);
        c->Start();
    }
    // Keep what was added while starting; drop the spent front.
    size_t out = 0;
    // Moves the late arrivals to the front and renumbers them. If A and B started and A's Start
    // queued C, [null, null, C] becomes [C] and C's slot goes from 2 to 0.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startSlot_ = static_cast<int>(out);
        pendingStart_[out++] = c;
    }
    pendingStart_.resize(out);
}

// --- tree edits --------------------------------------------------------------------------------

void World::PlaceInTree(std::unique_ptr<GameObject> tree, GameObject* parent) {
    // The reference stays valid after the move below, because only ownership changes hands and the
    // object itself stays where it is.
    GameObject& g = *tree;
    g.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(tree));
    else
        roots_.push_back(std::move(tree));
    g.transform_.MarkDirty();
}

// Hands ownership to the caller, who destroys the object by dropping the result. Returns null if
// the object is in neither its parent's children nor the roots, as with the top of a detached
// tree.
std::unique_ptr<GameObject> World::DetachFromTree(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            siblings.erase(it);
            object.parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    auto g = std::make_unique<GameObject>(std::move(name));
    return Adopt(std::move(g), parent);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* g = tree.get();
    PlaceInTree(std::move(tree), parent);
    // Read before the flags are recomputed, so hooks run only if the tree becomes active here.
    const bool wasActive = g->activeInHierarchy_;
    SetInHierarchyFlags(*g, parent ? parent->activeInHierarchy_ : true);
    if (g->activeInHierarchy_ && !wasActive) ActivateTree(*g);
    return g;
}

void World::Reparent(GameObject& object, GameObject* newParent, bool worldPositionStays) {
    if (newParent == object.parent_) return;
    // The walk starts at newParent itself, so making an object its own parent is refused as well.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == &object) return;  // would make a cycle
    // The world placement has to be read before detaching, while the old parent still counts. Only
    // position and rotation are restored; local scale is left alone.
    const Vec3 pos = object.transform_.position();
    const Quat rot = object.transform_.rotation();
    auto owned = DetachFromTree(object);
    if (!owned) return;
    PlaceInTree(std::move(owned), newParent);
    if (worldPositionStays) {
        object.transform_.SetPosition(pos);
        object.transform_.SetRotation(rot);
    }
    if (!object.inWorld_) return;
    // Moving between an active and an inactive parent can change the object's effective state, so
    // OnEnable or OnDisable may run here.
    OnActiveChanged(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    // The flag goes on the root, because LoadSceneNow checks only roots when it decides what to
    // keep.
    if (object) object->root()->dontDestroyOnLoad_ = true;
}

GameObject* World::Find(std::string_view path) const {
    // For "A/B/C", first is "A" and the root is asked for "B/C". Without a slash, first is the
    // whole path and the root itself is the answer.
    std::string_view first = path.substr(0, path.find('/'));
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (first.size() == path.size()) return r.get();
        // A miss moves on to the next root, since several roots may share a name.
        if (GameObject* g = r->FindChild(path.substr(first.size() + 1))) return g;
    }
    return nullptr;
}

// --- copies --------------------------------------------------------------------------------------

std::unique_ptr<GameObject> World::CloneTree(const GameObject& src, GameObject* parent, RemapTable& table,
                                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto copy = std::make_unique<GameObject>(src.name());
    copy->parent_ = parent;
    // Each original is recorded with its copy, so CloneDetached can later redirect references
    // within the subtree.
    table.Add(src, *copy);
    copy->activeSelf_ = src.activeSelf_;
    copy->layer_ = src.layer_;
    const Transform& t = src.transform_;
    copy->transform_.SetLocal(t.localPosition(), t.localRotation(), t.localScale());
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        Component* cc = copy->AddComponent(c->type());
        if (!cc) {
            std::fprintf(stderr, "fatal: component class %s cannot be copied (no default constructor)\n",
                         c->type().name.c_str());
            std::abort();
        }
        // Written directly to the field, so no enable hooks run while the tree is being built.
        cc->enabled_ = c->enabled_;
        table.Add(*c, *cc);
        pairs.emplace_back(c.get(), cc);
    }
    for (auto& child : src.children_)
        if (!child->destroyed_) copy->children_.push_back(CloneTree(*child, copy.get(), table, pairs));
    return copy;
}

std::unique_ptr<GameObject> World::CloneDetached(const GameObject& original) {
    RemapTable table;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = CloneTree(original, nullptr, table, pairs);
    FieldList from, to;
    // Fields are copied in a second pass, once every copy exists. A reference may point to an
    // object or component further along in the tree, which could not be remapped while cloning.
    for (auto& [src, dst] : pairs) {
        const ComponentType& type = src->type();
        if (!type.collectFields) continue;
        from.slots.clear();
        to.slots.clear();
        type.collectFields(const_cast<Component&>(*src), from);
        type.collectFields(*dst, to);
        // Slots are matched by position, which works because the same collectFields fills both
        // lists for one type.
        for (size_t i = 0; i < from.slots.size() && i < to.slots.size(); ++i)
            from.slots[i].copy(to.slots[i].value, from.slots[i].value);
        // The copied references still point at the originals until this call.
        type.remapRefs(*dst, table);
    }
    return copy;
}

void World::AttachDetachedChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    child->transform_.MarkDirty();
    parent.children_.push_back(std::move(child));
}

GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
    return Adopt(CloneDetached(original), parent);
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    auto copy = CloneDetached(original);
    GameObject* g = copy.get();
    // Not done through Adopt, because that would run Awake before the placement is set. The parent
    // is linked first so that the world position and rotation are applied under it.
    PlaceInTree(std::move(copy), parent);
    g->transform_.SetPosition(position);
    g->transform_.SetRotation(rotation);
    SetInHierarchyFlags(*g, parent ? parent->activeInHierarchy_ : true);
    if (g->activeInHierarchy_) ActivateTree(*g);
    return g;
}

// --- destroying ------------------------------------------------------------------------------------

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // Due times use game time: a delay of 2 asked for at time 10 falls due at 12. Storing handles
    // means a target that is gone by then is simply skipped.
    if (delay > 0)
        timedDestroys_.push_back({object->handle(), Time::State().time + delay});
    else
        destroyQueue_.push_back(object->handle());
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    if (delay > 0)
        timedDestroys_.push_back({component->handle(), Time::State().time + delay});
    else
        destroyQueue_.push_back(component->handle());
}

// Runs a parent's hooks before its children's. OnDestroy is called only on components that had
// Awake, and pending delayed calls are cancelled before it.
void World::RunDestroyHooks(GameObject& object) {
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        DisableComponent(*c);
        c->destroyed_ = true;
        scheduler_.CancelAll(*c);
        if (c->awoken_) c->OnDestroy();
    }
    for (size_t i = 0; i < object.children_.size(); ++i) RunDestroyHooks(*object.children_[i]);
}

void World::DestroyNow(GameObject& object) {
    // Makes nested calls from hooks harmless while the destroy is under way.
    if (object.destroyed_) return;
    // Mark the subtree first so hooks that run now see it as going away.
    std::vector<GameObject*> open{&object};
    while (!open.empty()) {
        GameObject* g = open.back();
        open.pop_back();
        g->destroyed_ = true;
        for (auto& child : g->children_) open.push_back(child.get());
    }
    if (object.activeInHierarchy_) {
        SetInHierarchyFlags(object, false);
        DeactivateTree(object);  // OnDisable before OnDestroy
    }
    RunDestroyHooks(object);
    auto owned = DetachFromTree(object);
    // `owned` dies here: handles to the subtree read as empty from now on.
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    DisableComponent(c);
    c.destroyed_ = true;
    scheduler_.CancelAll(c);
    // The hook runs while the component is still attached; only then does the owner drop it.
    if (c.awoken_) c.OnDestroy();
    c.owner_->RemoveDestroyedComponents();
}

void World::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void World::DestroyImmediate(Component* component) {
    if (component) DestroyComponentNow(*component);
}

void World::FlushDestroys() {
    const double now = Time::State().time;
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].due <= now + kTimeEpsilon) {
            destroyQueue_.push_back(timedDestroys_[i].target);
            // Fills the gap with the last entry and leaves i where it is, so the moved entry is
            // checked too. At time 2, dues of 1, 5 and 2 queue the first and third and leave only
            // 5.
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may queue more destroys; run until the queue is empty.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = ObjectTable::Resolve(destroyQueue_[i]);
        // Already gone, for example queued twice or destroyed along with its parent.
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o))
            DestroyNow(*g);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    destroyQueue_.clear();
}

// --- routines --------------------------------------------------------------------------------------

void World::StartRoutine(Component& owner, Routine routine) {
    if (!routine || owner.destroyed_) return;
    if (!owner.enabledHooksRan_) {
        std::fprintf(stderr, "warning: a routine was started on an inactive or disabled component; ignored\n");
        return;
    }
    const Handle ownerHandle = owner.handle();
    // The first leg runs at once, up to the first wait, while the entry is still in no list.
    // StopRoutines cannot reach it there, hence the owner checks afterwards.
    RoutineEntry e{&owner, std::move(routine), Time::State().frameCount};
    if (!StepRoutine(e)) return;  // finished without waiting
    // The first leg may have destroyed or disabled its owner.
    auto* alive = static_cast<Component*>(ObjectTable::Resolve(ownerHandle));
    if (!alive || !alive->enabledHooksRan_ || alive->destroyed_) return;
    (resumingRoutines_ ? routinesAdded_ : routines_).push_back(std::move(e));
}

// Resumes once; false when the routine has finished.
bool World::StepRoutine(RoutineEntry& e) {
    // Clears the previous wait, so that only what the routine asks for during this leg counts.
    e.routine.promise().wait = WaitKind::None;
    e.routine.Resume();
    e.suspendedFrame = Time::State().frameCount;
    return !e.routine.done();
}

void World::StopRoutines(const Component& owner) {
    for (auto* list : {&routines_, &routinesAdded_})
        for (auto& e : *list)
            if (e.owner == &owner) e.owner = nullptr;  // destroyed when the list is next swept
    // Erasing during a resume pass would break the loop in ResumeRoutines and could destroy the
    // very routine that is running. In that case the sweep at the end of the pass removes the
    // entry.
    if (!resumingRoutines_) std::erase_if(routines_, [](const RoutineEntry& e) { return !e.owner; });
}

void World::ResumeRoutines(bool fixedStep) {
    // From here StartRoutine appends to routinesAdded_, so routines_ does not reallocate under the
    // loop below.
    resumingRoutines_ = true;
    const TimeState& t = Time::State();
    for (auto& e : routines_) {
        if (!e.owner) continue;
        auto& p = e.routine.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::FixedStep: due = fixedStep; break;
            // The frame test stops a routine from going on in the frame it was suspended in:
            // suspended in frame 10, it resumes in frame 11.
            case WaitKind::NextFrame: due = !fixedStep && t.frameCount > e.suspendedFrame; break;
            case WaitKind::Seconds: due = !fixedStep && t.time + kTimeEpsilon >= p.until; break;
            case WaitKind::UnscaledSeconds: due = !fixedStep && t.unscaledTime + kTimeEpsilon >= p.until; break;
            case WaitKind::Until: due = !fixedStep && p.predicate && p.predicate(); break;
            case WaitKind::None: due = !fixedStep; break;
        }
        // A finished routine is only marked here and removed by the sweep after the loop.
        if (due && !StepRoutine(e)) e.owner = nullptr;
    }
    resumingRoutines_ = false;
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.owner; });
    // Routines started during the pass join now, unless their owner stopped them in the meantime.
    for (auto& e : routinesAdded_)
        if (e.owner) routines_.push_back(std::move(e));
    routinesAdded_.clear();
}

// --- scenes ----------------------------------------------------------------------------------------

std::string World::LoadSceneNow(std::string_view name) {
    if (!sceneLoader_) return "no scene loader is installed";
    std::vector<std::unique_ptr<GameObject>> built;
    // The new roots are built before anything is unloaded, which is why a failed load leaves the
    // old scene intact.
    std::string error = sceneLoader_(name, built);
    if (!error.empty()) {
        lastSceneError_ = error;
        std::fprintf(stderr, "error: scene %.*s not loaded: %s\n", int(name.size()), name.data(), error.c_str());
        return error;
    }
    for (auto& s : systems_) s->OnSceneUnloading();
    // Goes backwards because each destroy removes a root. The bounds check covers hooks that
    // destroy further roots on the way.
    for (size_t i = roots_.size(); i-- > 0;)
        if (i < roots_.size() && !roots_[i]->dontDestroyOnLoad_) DestroyNow(*roots_[i]);
    // Set before the new roots are adopted, so their Awake and OnEnable already see the new scene
    // name.
    activeScene_ = std::string(name);
    for (auto& root : built) Adopt(std::move(root));
    for (auto& s : systems_) s->OnSceneLoaded(activeScene_);
    lastSceneError_.clear();
    return {};
}

void World::PerformPendingSceneLoad() {
    if (pendingScene_.empty()) return;
    // Taken out before loading, so a LoadScene call made by a hook during the load is kept for the
    // next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
}

// --- the frame -------------------------------------------------------------------------------------

void World::Tick(double frameSeconds) {
    TimeState& t = Time::State();
    // Limits one frame to between 0 and maximumDeltaTime. With a maximum of 0.1 and timeScale 0.5,
    // a 0.25 second frame gives 0.1 unscaled and 0.05 scaled.
    const double unscaled = std::min<double>(std::max(frameSeconds, 0.0), t.maximumDeltaTime);
    t.unscaledDeltaTime = static_cast<float>(unscaled);
    t.deltaTime = static_cast<float>(unscaled * t.timeScale);
    t.unscaledTime += unscaled;
    t.frameCount += 1;

    for (auto& s : systems_) s->OnFrameStart();
    RunPendingStarts();

    const int steps = stepper_.Advance(t.deltaTime, t.fixedDeltaTime, t.maxFixedStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        RunHook(fixedUpdate_, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : systems_) s->OnPhysicsStep(t.fixedDeltaTime);
        ResumeRoutines(true);
        t.inFixedStep = false;
        ++t.fixedStepCount;
    }
    // Game time moves on after the fixed steps, so FixedUpdate still sees the previous frame's
    // time although frameCount is already the new one.
    t.time += t.deltaTime;

    // Second pass, so that components enabled during the fixed steps get Start before this frame's
    // Update.
    RunPendingStarts();
    RunHook(update_, [](Component& c) { c.Update(); });
    ResumeRoutines(false);
    scheduler_.RunDue(t.time);
    RunHook(lateUpdate_, [](Component& c) { c.LateUpdate(); });
    for (auto& s : systems_) s->OnAnimate(t.deltaTime, t.unscaledDeltaTime);

    const auto renderStart = std::chrono::steady_clock::now();
    for (auto& s : systems_) s->OnRender();
    lastRenderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();

    // Runs after rendering, so objects queued with Destroy are still in the tree while this frame
    // is drawn. The scene load follows once the queue is empty.
    FlushDestroys();
    PerformPendingSceneLoad();
    for (auto& s : systems_) s->OnEndOfFrame();
}

}  // namespace fl
