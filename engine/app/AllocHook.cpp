// Replaces the global operator new so every heap allocation is counted. Linked only into programs
// that report allocations (the game and the benchmarks).
#include <cstdlib>
#include <new>

#include "engine/app/AllocCounter.h"

namespace {
// The constructor of the global object below runs during static initialization, so linking this
// file is enough to make Active() true. The flag it sets is constant-initialized, so no later
// initializer can reset it.
struct MarkActive {
    MarkActive() { fl::AllocCounter::MarkActive(); }
} gMarkActive;

void* Allocate(std::size_t size) {
    fl::AllocCounter::Add();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte. The count goes up before the attempt and so includes failed ones.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    fl::AllocCounter::Add();
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at alignment 32
    // become 64. A size of zero rounds to zero and takes one full alignment unit instead.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The nothrow forms must be replaced too: a library allocating with them and freeing with the plain
// delete would otherwise pair the runtime's allocator with ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    fl::AllocCounter::Add();
    // Failure is returned as null, since this form must not throw.
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    fl::AllocCounter::Add();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    fl::AllocCounter::Add();
    std::size_t a = static_cast<std::size_t>(align);
    // The same rounding as AllocateAligned, but null goes back to the caller: 24 bytes at
    // alignment 16 ask for 32, zero bytes for 16.
    return std::aligned_alloc(a, (size + a - 1) / a * a ? (size + a - 1) / a * a : a);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    // No Add here: the form it forwards to counts already, and a second one would count the
    // allocation twice.
    return operator new(size, align, tag);
}
// Every delete form ends in free, which takes memory from both malloc and aligned_alloc and
// ignores null, so size and alignment are not needed. None lowers the count: it is a running total
// of allocations, not of live blocks.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
