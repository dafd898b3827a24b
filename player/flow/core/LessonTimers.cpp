// WAIT durations, the time limit text and the countdown.
#include "player/flow/core/LessonTimers.h"

#include <algorithm>
#include <cstdio>

namespace player::flow {

namespace {

// Decimal digits from `at` up to the first other character; 0 when there are none.
uint32_t Field(std::string_view s, size_t at) {
    uint32_t v = 0;
    // Capping at 1000000 after each digit keeps the next v * 10 + 9 within 32 bits, however many
    // digits follow.
    for (size_t i = at; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<uint32_t>(v * 10 + uint32_t(s[i] - '0'), 1000000);
    return v;
}

}  // namespace

// For n = 0x0132 the low byte is 50 and the high byte 1: 150 hundredths, or 1500 ms.
uint32_t WaitDurationMs(uint16_t n) { return ((n & 0xFFu) + (uint32_t(n) >> 8) * 100u) * 10u; }

std::vector<uint32_t> WaitChunks(uint32_t ms) {
    // Parentheses matter: this is a count and a value. 150000 ms gives 60000, 60000 and 30000.
    std::vector<uint32_t> chunks(ms / kWaitChunkMs, kWaitChunkMs);
    chunks.push_back(ms % kWaitChunkMs);
    return chunks;
}

std::string TimeLeftText(int32_t seconds) {
    const uint32_t s = seconds > 0 ? uint32_t(seconds) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u", (s / 3600) % 60, (s / 60) % 60, s % 60);
    return buf;
}

TimeLimit::Change TimeLimit::Apply(std::string_view text) {
    if (text == "OFF") return Change::Off;
    int sign = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '+' ? 1 : -1;
        text.remove_prefix(1);
    }
    if (text.empty() || text[0] < '0' || text[0] > '9') return Change::None;
    // Positions count from after the sign, so hours need two digits: "01:30:00" is 5400 seconds. A
    // missing field counts as 0.
    const int64_t given = int64_t(Field(text, 0)) * 3600 + int64_t(Field(text, 3)) * 60 + Field(text, 6);
    int64_t limit = given;
    if (sign > 0) limit = int64_t(seconds_) + given;
    if (sign < 0) limit = std::max<int64_t>(int64_t(seconds_) - given, 0);
    // The expiry timer counts milliseconds in 32 bits.
    seconds_ = uint32_t(std::min<int64_t>(limit, UINT32_MAX / 1000));
    return Change::Start;
}

void TimeLimit::SetStartValues(VariableTable& vars) const {
    // Apply caps the limit at 4294967 seconds, so the casts to int32_t cannot overflow.
    vars.SetTimeAllowed(int32_t(seconds_));
    vars.SetTimeLeft(int32_t(seconds_));
    vars.SetTimeLeftText(Widen(TimeLeftText(int32_t(seconds_))));
}

// Also returns false, changing nothing, when "time_left" cannot be read as an integer. The count
// is read back from the table on each tick, so a value set there in between is the one counted
// down.
bool CountdownTick(VariableTable& vars) {
    int32_t left = 0;
    if (!vars.GetIntByName("time_left", &left)) return false;
    if (left > INT32_MIN) --left;
    vars.SetTimeLeft(left);
    vars.SetTimeLeftText(Widen(TimeLeftText(left)));
    return left > 0;
}

}  // namespace player::flow
