// Heap accounting for a benchmark that measures memory: every allocation made with new
// is counted, current and peak bytes. It replaces the global new and delete, so it is
// included by one source of a benchmark that wants it, never through BenchUtil.h
// (the other benchmarks' timings would pay for it).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> GHeap{0};
std::atomic<long long> GPeak{0};
void Note(long long Delta) {
    long long Now = GHeap += Delta;
    long long Peak = GPeak.load();
    while (Now > Peak && !GPeak.compare_exchange_weak(Peak, Now)) {
    }
}
}  // namespace

// The replacements pair malloc with free themselves; GCC sees only new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t N) {
    void* P = std::malloc(N ? N : 1);
    if (!P) throw std::bad_alloc();
    Note(static_cast<long long>(malloc_usable_size(P)));
    return P;
}
void* operator new[](std::size_t N) { return operator new(N); }
void operator delete(void* P) noexcept {
    if (!P) return;
    Note(-static_cast<long long>(malloc_usable_size(P)));
    std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
void operator delete(void* P, std::size_t) noexcept { operator delete(P); }
void operator delete[](void* P, std::size_t) noexcept { operator delete(P); }
#pragma GCC diagnostic pop
