// Slots are freed last made first, so a slot may refer to one made before it.
#include "engine/context/EngineContext.h"

#include <atomic>

namespace fl {

EngineContext::~EngineContext() {
    for (size_t i = slots_.size(); i-- > 0;)
        if (slots_[i].value) slots_[i].free(slots_[i].value);
}

namespace {
// Never destroyed: statics of other units may still read their slot while the process ends.
EngineContext& ProcessContext() {
    static EngineContext* const process = new EngineContext;
    return *process;
}
}  // namespace

EngineContext*& EngineContext::CurrentSlot() {
    static EngineContext* current = &ProcessContext();
    return current;
}

void EngineContext::Install(EngineContext* context) {
    CurrentSlot() = context ? context : &ProcessContext();
}

size_t EngineContext::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void* EngineContext::Make(size_t index, void* value, void (*free)(void*)) {
    if (slots_.size() <= index) slots_.resize(index + 1);
    slots_[index] = {value, free};
    return value;
}

}  // namespace fl
