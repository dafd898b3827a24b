// The arithmetic of the player's timed commands: the WAIT duration and its chunks, the lesson time limit
// text, and the countdown of "time_left" and "time_left$". The window timers themselves belong to the
// Windows side; everything here is driven by its caller's ticks.
#pragma once

#include "player/flow/core/Variables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::flow {

inline constexpr uint32_t kWaitChunkMs = 60000;

// WAIT n: the high byte counts seconds, the low byte hundredths (up to 255).
uint32_t WaitDurationMs(uint16_t n);
// Whole minutes first, then the remainder (also when it is 0).
std::vector<uint32_t> WaitChunks(uint32_t ms);

// "h:mm:ss" of a number of seconds (hours modulo 60, without a leading zero); negative counts show 0.
std::string TimeLeftText(int32_t seconds);

// The lesson time limit. It lasts for the program run: relative settings start from the last one.
class TimeLimit {
public:
    enum class Change { None, Off, Start };
    // "OFF", or an optional sign and "hh:mm:ss" read at positions 0, 3 and 6. Start: the new limit is in
    // Seconds() and the caller starts the expiry and the countdown (after SetStartValues). None: the text
    // changed nothing.
    Change Apply(std::string_view text);
    uint32_t Seconds() const { return seconds_; }
    // "time_allowed" and "time_left" take the limit, and "time_left$" its text.
    void SetStartValues(VariableTable& vars) const;

private:
    uint32_t seconds_ = 0;
};

// One second of the countdown: "time_left" down by one and "time_left$" shown. False when the countdown
// has reached 0 (the caller stops its timer).
bool CountdownTick(VariableTable& vars);

}  // namespace player::flow
