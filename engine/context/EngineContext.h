// EngineContext: the run state the engine's modules keep between frames (time, input, screen
// size, enabled lists, focus, random draws...), one slot per kind, made on first use. The current
// world owns the context in use, so a new world starts from a clean slate and nothing of one run
// leaks into the next; with no world (tools, tests of one module) a context of the process's own
// stands in. Modules reach their slot through their static facade (`Time::`, `Input::`, ...),
// which forwards here.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace fl {

class EngineContext {
  public:
    EngineContext() = default;
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context in use: the one installed last, or the process's own.
    static EngineContext& Current() { return *CurrentSlot(); }
    // Puts `context` in use (the world does so for its own); null puts the process's own back.
    static void Install(EngineContext* context);

    // This context's slot of kind T, value-initialised on first use.
    template <class T>
    T& Get() {
        const size_t i = SlotOf<T>();
        if (i < slots_.size() && slots_[i].value) return *static_cast<T*>(slots_[i].value);
        return *static_cast<T*>(Make(i, new T{}, [](void* p) { delete static_cast<T*>(p); }));
    }

  private:
    struct Slot {
        void* value = nullptr;
        void (*free)(void*) = nullptr;
    };
    void* Make(size_t index, void* value, void (*free)(void*));
    static size_t NextSlot();
    template <class T>
    static size_t SlotOf() {
        static const size_t index = NextSlot();
        return index;
    }
    static EngineContext*& CurrentSlot();

    std::vector<Slot> slots_;
};

}  // namespace fl
