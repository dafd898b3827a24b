// The task-order commands of a lesson: queue, set aside, play next, random choice, go to a label and step
// through the play list. They only rearrange the task list's three lists and number the tasks they handle;
// the sequencer then plays what the play list offers. Also the player's pseudo-random generator and the
// conversion of the task text that the authoring program hands over with a run request.
#pragma once

#include "player/session/core/TaskList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace player::flow {

inline constexpr uint16_t kLabelRangeMark = 0x00FF;
inline constexpr uint16_t kMaxNumbered = 100;   // tasks numbered by one command
inline constexpr uint16_t kRandomValid = 0x10;  // random choice: must be set
inline constexpr uint16_t kRandomFirst = 0x04;  // random choice: play the chosen tasks first

// One entry of a label list: a label, or a range from `first` to `last`.
struct LabelEntry {
    std::string first, last;
    bool range = false;
    bool operator==(const LabelEntry&) const = default;
};

// The entries of a label-list operand, up to its empty entry (or the end of the block). Labels are
// narrowed to 8 bits and cut to 15 characters. Nothing when a range lacks its second label.
std::optional<std::vector<LabelEntry>> ParseLabelList(ByteSpan block);

// The linear congruential generator: seeded from the tick count modulo 98 at its first use.
class RandomGenerator {
public:
    explicit RandomGenerator(std::function<uint32_t()> tickCount) : tick_(std::move(tickCount)) {}
    uint32_t Next();

private:
    std::function<uint32_t()> tick_;
    uint32_t state_ = 0;
    bool unseeded_ = true;
};

// Each returns the task indices it handled, in order.
std::vector<uint16_t> QueueTasks(TaskList& tl, const std::vector<LabelEntry>& entries);
std::vector<uint16_t> SetTasksAside(TaskList& tl, const std::vector<LabelEntry>& entries);
std::vector<uint16_t> PlayTasksNext(TaskList& tl, const std::vector<LabelEntry>& entries);
// The random choice of a block "u16 n, u16 flags, label A, label B". False when the block or its flags
// are not valid or B lies before A; true (perhaps without a change) otherwise.
bool ChooseRandomTasks(TaskList& tl, ByteSpan block, RandomGenerator& random);
// Go to the labelled task (block: UTF-16 label of 1 to 15 bytes). False for a block of another size. The
// caller resets the answer length and the tries.
bool GoToTask(TaskList& tl, ByteSpan block);
// Rotates the play list n times forward or back and re-reads the task to play.
void StepTasks(TaskList& tl, uint16_t n, bool forward);

// The task text of a run request ("1,4--6,9") as label-list entries: digits and points make labels, a
// comma separates them, two dashes make a range from the label before to the label after.
std::vector<LabelEntry> SkipListEntries(std::string_view text);
// Sets aside the tasks of a run request's task text. A number finds the task of that label or, failing
// that, the one task whose label is a prefix ending in a letter followed by that number ("Q12" for 12).
std::vector<uint16_t> SetSkipListAside(TaskList& tl, std::string_view text);

}  // namespace player::flow
