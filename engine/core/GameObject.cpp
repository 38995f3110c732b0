// GameObject: activation, components, child lookup, messages.
#include "engine/core/GameObject.h"

#include "engine/core/CallReport.h"

#include <algorithm>
#include <deque>

#include "engine/core/World.h"

namespace fl {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

void GameObject::SetActive(bool active) {
    // Setting the value it already has returns early, so the world hears only of real changes; a
    // destroyed object keeps its last flag.
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    if (inWorld_) World::Current().OnActiveChanged(*this);
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// Searches below this object and never returns the object itself; null when nothing matches.
GameObject* GameObject::FindChild(std::string_view path) const {
    if (path.find('/') != std::string_view::npos) {
        const GameObject* at = this;
        while (!path.empty() && at) {
            size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            const GameObject* next = nullptr;
            // Each part is matched against direct children only, and the first match is final.
            // With two children named "a", "a/b" looks under the first, even if only the second
            // has a "b".
            for (auto& c : at->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
            at = next;
        }
        return const_cast<GameObject*>(at);
    }
    // A plain name: the nearest descendant of that name, breadth first.
    std::deque<const GameObject*> open{this};
    while (!open.empty()) {
        const GameObject* g = open.front();
        open.pop_front();
        for (auto& c : g->children_) {
            if (c->name_ == path) return c.get();
            open.push_back(c.get());
        }
    }
    return nullptr;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    // A type has no create function when its class is abstract or lacks a default constructor.
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c), type);
    return raw;
}

// Destroyed components stay in the list until RemoveDestroyedComponents runs, so the lookup has to
// skip them.
Component* GameObject::GetComponent(const ComponentType& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_->IsA(type)) return c.get();
    return nullptr;
}

// Owner and type are set before the world is told, so the component is complete by then. The
// type's address is kept, so it must outlive the component.
void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    component->owner_ = this;
    component->type_ = &type;
    // The reference stays good after the move, which hands over the pointer and leaves the
    // component where it is.
    Component& c = *component;
    components_.push_back(std::move(component));
    if (inWorld_) World::Current().OnComponentAttached(*this, c);
}

bool GameObject::SendMessage(std::string_view op, const MessageArg& arg) {
    if (TrySendMessage(op, arg)) return true;
    ReportUnreceivedCall("message '" + std::string(op) + "' found no receiver on '" + ObjectPath(this) + "'",
                         "message " + std::string(op));
    return false;
}

bool GameObject::TrySendMessage(std::string_view op, const MessageArg& arg) {
    bool any = false;
    // By index: an operation may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->CallMethod(op, arg)) any = true;
    }
    return any;
}

// Frees the components and shifts later ones down, so running it inside the loop of TrySendMessage
// would make that loop skip some.
void GameObject::RemoveDestroyedComponents() {
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
}

}  // namespace fl
