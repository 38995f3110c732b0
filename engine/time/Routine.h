// Routine: a C++20 coroutine a component runs across frames. Wait with
//   co_await WaitForSeconds{0.5f};   co_await NextFrame{};   co_await WaitForFixedStep{};
//   co_await WaitUntil{[&] { return request.isDone(); }};
// A routine belongs to the component that started it and is destroyed with it (or when the
// component is disabled), so a routine must not outlive the objects its lambdas capture.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace fl {

// Wraps a coroutine handle in an owning, move-only object whose promise records what the coroutine
// is waiting for. Awaiting one of the wait structs writes a WaitKind, plus a deadline or predicate
// where needed, into the promise and suspends; the holder of the Routine can read promise() to
// decide when to call Resume(). Nothing here resumes a routine by itself, and a recorded wait
// stays until something overwrites it.
enum class WaitKind { None, Seconds, UnscaledSeconds, NextFrame, FixedStep, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> predicate;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The body does not start until the first Resume(), so wait is still None up to then.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive, so done() can still be read and Destroy()
        // frees it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    // An empty Routine counts as done. Check this before Resume(): resuming an empty or finished
    // coroutine is undefined behaviour.
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() const { return handle_.promise(); }
    void Resume() { handle_.resume(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Reads the frame's time values directly, so a wait begun inside a fixed step counts from the
// frame time, not fixedTime.
double RoutineNow(bool unscaled);
}

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::Seconds;
        // Stores a deadline, not a countdown: 0.5 s awaited at 12.0 gives 12.5.
        h.promise().until = detail::RoutineNow(false) + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::UnscaledSeconds;
        h.promise().until = detail::RoutineNow(true) + seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::FixedStep; }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // A condition that already holds continues without suspending; otherwise the predicate moves
    // into the promise, which outlives this awaiter.
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace fl
