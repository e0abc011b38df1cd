#pragma once

#include <cstdint>

// The benchmark binary's malloc family counts the calls made by threads that have switched
// counting on, so a benchmark can report how often the code under test went to the system.
namespace counting_malloc {

void enable(bool on);    // for the calling thread
uint64_t allocations();  // malloc, calloc and realloc calls counted so far, all threads

}  // namespace counting_malloc
