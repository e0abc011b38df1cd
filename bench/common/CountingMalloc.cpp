/*
 * Replaces malloc, calloc, realloc and free for the whole binary with wrappers that forward to
 * glibc's own __libc_ functions. The three that allocate first add to one counter shared by all
 * threads, but just when the calling thread's own flag is on.
 */
#include "bench/common/CountingMalloc.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<uint64_t> s_allocations{0};
thread_local bool t_counting = false;

void countCall() {
    // Relaxed order is enough, since the counter publishes no other data.
    if (t_counting) s_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace counting_malloc {
void enable(bool on) {
    t_counting = on;
}
uint64_t allocations() {
    return s_allocations.load();
}
}  // namespace counting_malloc

// operator new and std::allocator end here as well, so these count every heap allocation.
extern "C" void* malloc(size_t size) {
    countCall();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    countCall();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    countCall();
    return __libc_realloc(p, size);
}
extern "C" void free(void* p) {
    __libc_free(p);
}
