// Ref<T>: a weak, generational handle to a game object or component. It reads as empty once its
// target is destroyed; resolve it at each use and never keep the raw pointer across frames.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "engine/core/Object.h"

namespace fl {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(handle_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    Handle handle() const { return handle_; }
    void Reset() { handle_ = {}; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) {
            std::fprintf(stderr, "fatal: use of an empty or destroyed Ref\n");
            std::abort();
        }
        return p;
    }
    Handle handle_;
};

}  // namespace fl
