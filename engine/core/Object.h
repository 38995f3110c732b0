// Base of everything a handle can name (game objects and components), and the slot table behind
// generational handles: a handle stays valid exactly as long as the object it was made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fl {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object;

// One table for the process. Slots are reused; the generation tells a reused slot from the old one.
class ObjectTable {
public:
    static Handle Register(Object* object);
    static void Unregister(Handle handle);
    static Object* Resolve(Handle handle) {
        auto& slots = Slots();
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

class Object {
public:
    Object() : handle_(ObjectTable::Register(this)) {}
    Object(const Object&) : Object() {}  // a copy is a new object with its own handle
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectTable::Unregister(handle_); }

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

}  // namespace fl
