#pragma once
#include <cstdint>

// Counts calls of the global operator new (every form) while switched on. Only an executable
// that links AllocationCounter.cpp has the counting operators; they cost one relaxed atomic
// load when switched off.
namespace AllocationCounter {

struct Figures {
    uint64_t calls = 0;
    uint64_t bytes = 0;
};

void Start();        // resets the figures and starts counting
Figures Stop();      // stops counting and returns what was counted since Start

} // namespace AllocationCounter
