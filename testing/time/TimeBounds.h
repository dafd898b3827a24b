// Bounds on a test's waits. A bound catches a hang, not a slow machine: a test states what a wait needs on an
// idle machine, and the run multiplies it by OV_TIME_SCALE (a whole number, 1 when unset), which the test command
// raises for a machine that is busy, small or both. Only waits for something that must come are scaled; a wait
// that lets time pass on purpose (for a lesson's timer, say) keeps its length.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace ovtest {

// The run's multiplier: OV_TIME_SCALE when it holds a whole number from 1 to 100, else 1.
inline unsigned TimeScale() {
    static const unsigned scale = [] {
        const char* text = std::getenv("OV_TIME_SCALE");
        if (!text || !*text) return 1u;
        char* end = nullptr;
        const unsigned long n = std::strtoul(text, &end, 10);
        return (*end == '\0' && n >= 1 && n <= 100) ? unsigned(n) : 1u;
    }();
    return scale;
}

// `ms` (or seconds) as this run's bound for a wait that needs it on an idle machine.
inline uint32_t Bound(uint32_t ms) {
    const uint64_t scaled = uint64_t(ms) * TimeScale();
    return scaled > 0x7FFFFFFFu ? 0x7FFFFFFFu : uint32_t(scaled);
}

}  // namespace ovtest
