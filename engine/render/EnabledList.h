// The components of one kind that are enabled on active objects right now, kept by their OnEnable and
// OnDisable hooks so the renderer never walks the scene tree. The lists belong to the current world. Entries are removed before their
// component goes (OnDisable always runs first), so the pointers here are never stale.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/context/EngineContext.h"

namespace fl {

// Where a component sits in its list; a copied component starts outside any list.
struct EnabledSlot {
    int index = -1;
    uint64_t order = 0;  // when it was enabled: lower is earlier
    EnabledSlot() = default;
    EnabledSlot(const EnabledSlot&) {}
    EnabledSlot& operator=(const EnabledSlot&) { return *this; }
};

template <class T>
class EnabledList {
  public:
    static void Add(T* item, EnabledSlot& slot) {
        if (slot.index >= 0) return;
        Store& store = Stored();
        slot.index = static_cast<int>(store.items.size());
        slot.order = ++store.counter;
        store.items.push_back({item, &slot});
    }
    static void Remove(EnabledSlot& slot) {
        if (slot.index < 0) return;
        auto& items = Stored().items;
        const size_t i = static_cast<size_t>(slot.index);
        items[i] = items.back();
        items[i].slot->index = static_cast<int>(i);
        items.pop_back();
        slot.index = -1;
    }
    struct Entry {
        T* item;
        EnabledSlot* slot;
    };
    static const std::vector<Entry>& All() { return Stored().items; }

  private:
    struct Store {
        std::vector<Entry> items;
        uint64_t counter = 0;
    };
    static Store& Stored() { return EngineContext::Current().Get<Store>(); }
};

}  // namespace fl
