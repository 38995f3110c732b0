// The components of one kind that are enabled on active objects right now, kept by their OnEnable and
// OnDisable hooks so the renderer never walks the scene tree. Entries are removed before their
// component goes (OnDisable always runs first), so the pointers here are never stale.
#pragma once

#include <cstdint>
#include <vector>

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
        auto& items = Items();
        slot.index = static_cast<int>(items.size());
        slot.order = ++Counter();
        items.push_back({item, &slot});
    }
    static void Remove(EnabledSlot& slot) {
        if (slot.index < 0) return;
        auto& items = Items();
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
    static const std::vector<Entry>& All() { return Items(); }

  private:
    static std::vector<Entry>& Items() {
        static std::vector<Entry> items;
        return items;
    }
    static uint64_t& Counter() {
        static uint64_t counter = 0;
        return counter;
    }
};

}  // namespace fl
