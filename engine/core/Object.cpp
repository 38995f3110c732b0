// The process-wide slot table behind handles.
#include "engine/core/Object.h"

namespace fl {

// The table is never destroyed: objects held by other statics (cached prefabs, the game's
// registry) are destroyed at exit after it, and still unregister.
std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static auto* slots = new std::vector<Slot>(1);  // slot 0 stays empty
    return *slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static auto* free = new std::vector<uint32_t>;
    return *free;
}

Handle ObjectTable::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::Unregister(Handle handle) {
    auto& slots = Slots();
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Slot& s = slots[handle.index];
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    FreeList().push_back(handle.index);
}

size_t ObjectTable::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

}  // namespace fl
