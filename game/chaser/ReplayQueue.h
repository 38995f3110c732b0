// A first-in, first-out queue kept on a ring, for the chaser's record of the runner's recent
// steps. Pushing and popping in step never allocates; the ring only grows when it is pushed full.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace game {

template <class T>
class ReplayQueue {
  public:
    // Empties the queue and makes room for `capacity` entries.
    void Reset(size_t capacity) {
        ring_.assign(std::max<size_t>(capacity, 1), T{});
        head_ = size_ = 0;
    }
    void Push(const T& value) {
        if (size_ == ring_.size()) Grow();
        ring_[(head_ + size_) % ring_.size()] = value;
        ++size_;
    }
    // The oldest entry; the queue must not be empty.
    const T& Front() const { return ring_[head_]; }
    void PopFront() {
        if (size_ == 0) return;
        head_ = (head_ + 1) % ring_.size();
        --size_;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return ring_.size(); }

  private:
    void Grow() {
        std::vector<T> bigger(std::max<size_t>(ring_.size() * 2, 1));
        for (size_t i = 0; i < size_; ++i) bigger[i] = ring_[(head_ + i) % ring_.size()];
        ring_.swap(bigger);
        head_ = 0;
    }

    std::vector<T> ring_;
    size_t head_ = 0, size_ = 0;
};

}  // namespace game
