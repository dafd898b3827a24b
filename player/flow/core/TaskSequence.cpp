// The task-order commands over the task list.
#include "player/flow/core/TaskSequence.h"

#include "player/session/core/Interpreter.h"
#include "player/flow/core/Variables.h"

#include <algorithm>

namespace player::flow {

namespace {

constexpr size_t kMaxLabel = kTaskLabelSize - 1;

std::string Label(OperandReader& r) { return Narrow(r.Text16(kMaxLabel)); }

void Number(TaskList& tl, const std::vector<uint16_t>& tasks, bool reverse) {
    const size_t k = tasks.size();
    for (size_t i = 0; i < k && i < kMaxNumbered; ++i)
        tl.SetTaskNumber(tasks[i], uint16_t(reverse ? k - i : i + 1));
}

// Walks a range with a labelled first step and unlabelled further steps until the task labelled `last`
// was handled, the step finds no task, or every task was visited.
template <typename Step>
void WalkRange(TaskList& tl, const std::string& first, const std::string& last, Step step,
               std::vector<uint16_t>* handled) {
    std::optional<std::string> got = step(first);
    if (!got) return;
    handled->push_back(tl.FindLabel(*got));
    for (uint32_t guard = 0; *got != last && guard < tl.Count(); ++guard) {
        got = step(std::string());
        if (!got) return;
        const uint16_t task = tl.FindLabel(*got);
        if (task != handled->back()) handled->push_back(task);  // a cursor may hand back its start once
    }
}

// Hands the tasks of each entry to `step`, which moves a task by its label and gives the label of the task it
// moved (an empty label: the one after the last); the tasks moved, in order. With `toHead` each task goes to
// the head, so a range is walked from its later end down to its earlier one: the tasks are then played in
// the order in which the range names them.
template <typename Step>
std::vector<uint16_t> MoveTasks(TaskList& tl, const std::vector<LabelEntry>& entries, Step step, bool toHead) {
    std::vector<uint16_t> handled;
    for (const LabelEntry& e : entries) {
        if (!e.range) {
            if (step(e.first)) handled.push_back(tl.FindLabel(e.first));
            continue;
        }
        const bool backward = toHead && [&] {
            const uint16_t a = tl.FindLabel(e.first), b = tl.FindLabel(e.last);
            return a != 0 && b != 0 && b > a;
        }();
        if (backward) WalkRange(tl, e.last, e.first, step, &handled);
        else WalkRange(tl, e.first, e.last, step, &handled);
    }
    return handled;
}

}  // namespace

std::optional<std::vector<LabelEntry>> ParseLabelList(ByteSpan block) {
    std::vector<LabelEntry> entries;
    OperandReader r(block);
    while (r.Remaining() >= 2) {
        OperandReader peek(r.Rest());
        const uint16_t word = peek.U16();
        if (word == 0) break;
        LabelEntry e;
        if (word == kLabelRangeMark) {
            r.U16();
            e.range = true;
            e.first = Label(r);
            if (r.AtEnd()) return std::nullopt;
            e.last = Label(r);
            if (e.first.empty() || e.last.empty()) return std::nullopt;
        } else {
            e.first = Label(r);
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

uint32_t RandomGenerator::Next() {
    if (unseeded_) {
        state_ = (tick_ ? tick_() : 0) % 98;
        unseeded_ = false;
    }
    state_ = state_ * 0x102009u + 0x40001u;
    return state_;
}

std::vector<uint16_t> QueueTasks(TaskList& tl, const std::vector<LabelEntry>& entries) {
    std::vector<uint16_t> handled =
        MoveTasks(tl, entries, [&tl](const std::string& label) { return tl.Queue(label); }, false);
    Number(tl, handled, false);
    return handled;
}

std::vector<uint16_t> SetTasksAside(TaskList& tl, const std::vector<LabelEntry>& entries) {
    return MoveTasks(tl, entries, [&tl](const std::string& label) { return tl.SetAside(label); }, false);
}

std::vector<uint16_t> PlayTasksNext(TaskList& tl, const std::vector<LabelEntry>& entries) {
    std::vector<uint16_t> handled =
        MoveTasks(tl, entries, [&tl](const std::string& label) { return tl.PlayNext(label); }, true);
    Number(tl, handled, true);
    return handled;
}

bool ChooseRandomTasks(TaskList& tl, ByteSpan block, RandomGenerator& random) {
    OperandReader r(block);
    const uint16_t n = r.U16();
    const uint16_t flags = r.U16();
    const std::string first = Label(r);
    const std::string last = Label(r);
    if (!r.Ok() || !(flags & kRandomValid)) return false;
    const uint16_t a = tl.FindLabel(first), b = tl.FindLabel(last);
    if (a == 0 || b == 0) return true;
    if (b < a) return false;
    const uint32_t count = uint32_t(b - a) + 1;
    const uint32_t k = std::min<uint32_t>(count, n);
    std::vector<bool> drawn(count, false);
    const bool head = (flags & kRandomFirst) != 0;
    for (uint32_t i = 0; i < k; ++i) {
        uint32_t offset = random.Next() % count;
        // The generator has a full period, so every offset comes up; the bound only caps the cost.
        for (uint32_t tries = 0; drawn[offset] && tries < 100000; ++tries) offset = random.Next() % count;
        while (drawn[offset]) offset = (offset + 1) % count;
        drawn[offset] = true;
        const uint16_t task = uint16_t(a + offset);
        const std::string label = tl.GetLabel(task);
        if (head) {
            if (tl.PlayNext(label) && k - i <= kMaxNumbered) tl.SetTaskNumber(task, uint16_t(k - i));
        } else {
            if (tl.Queue(label) && i < kMaxNumbered) tl.SetTaskNumber(task, uint16_t(i + 1));
        }
    }
    return true;
}

bool GoToTask(TaskList& tl, ByteSpan block) {
    if (block.empty() || block.size() >= kTaskLabelSize) return false;
    OperandReader r(block);
    tl.SkipTo(Label(r));
    tl.SetCurrent(tl.NextToPlay());
    return true;
}

void StepTasks(TaskList& tl, uint16_t n, bool forward) {
    for (uint16_t i = 0; i < n; ++i) {
        if (!(forward ? tl.Rotate() : tl.RotateBack())) break;  // nothing to rotate: no more will
    }
    tl.SetCurrent(tl.NextToPlay());
}

std::vector<LabelEntry> SkipListEntries(std::string_view text) {
    std::vector<LabelEntry> out;
    std::vector<std::string> sinceRestart;  // labels ended since the count last restarted
    std::string current;
    bool dash = false;
    bool rangeOpen = false;                // a range waits for its second label
    auto endLabel = [&]() {
        if (current.empty()) return;
        if (rangeOpen) {
            out.back().last = current;
            rangeOpen = false;
        } else {
            out.push_back({current, {}, false});
            sinceRestart.push_back(current);
        }
        current.clear();
    };
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.') {
            if (current.size() < kMaxLabel) current.push_back(c);
        } else if (c == ',') {
            endLabel();
            sinceRestart.clear();
        } else if (c == '-') {
            endLabel();
            if (!dash) {
                dash = true;
            } else {
                // The second dash turns what came since the last restart into the start of a range.
                dash = false;
                if (!sinceRestart.empty()) {
                    const size_t from = out.size() - sinceRestart.size();
                    LabelEntry range{sinceRestart[0], {}, true};
                    out.erase(out.begin() + ptrdiff_t(from), out.end());
                    if (sinceRestart.size() >= 2) {
                        range.last = sinceRestart[1];
                        out.push_back(range);
                        for (size_t i = 2; i < sinceRestart.size(); ++i) out.push_back({sinceRestart[i], {}, false});
                    } else {
                        out.push_back(range);
                        rangeOpen = true;
                    }
                }
                sinceRestart.clear();
            }
        } else {
            endLabel();
        }
    }
    endLabel();
    if (rangeOpen) out.back().range = false;  // a range with no end is its first label alone
    return out;
}

namespace {

// The label of the task a run request's number means, empty when there is none or more than one. A task's
// label is the author's prefix and its number; the opener and closer of its group carry one more letter before
// that ("Ggrp2" beside "grp2"), so the shortest label that ends in the number is the task's.
std::string SkipLabel(const TaskList& tl, const std::string& number) {
    if (tl.FindLabel(number) != 0) return number;
    std::string found;
    bool ambiguous = false;
    for (uint16_t t = 1; t <= tl.Count(); ++t) {
        const std::string label = tl.GetLabel(t);
        if (label.size() <= number.size() || label.compare(label.size() - number.size(), number.size(), number) != 0)
            continue;
        const char before = label[label.size() - number.size() - 1];
        if ((before >= '0' && before <= '9') || before == '.') continue;
        if (found.empty() || label.size() < found.size()) {
            found = label;
            ambiguous = false;
        } else if (label.size() == found.size() && label != found) {
            ambiguous = true;
        }
    }
    return ambiguous ? std::string() : found;
}

}  // namespace

std::vector<uint16_t> SetSkipListAside(TaskList& tl, std::string_view text) {
    std::vector<LabelEntry> entries;
    for (LabelEntry e : SkipListEntries(text)) {
        e.first = SkipLabel(tl, e.first);
        if (e.range) e.last = SkipLabel(tl, e.last);
        if (e.first.empty() || (e.range && e.last.empty())) continue;
        entries.push_back(std::move(e));
    }
    return SetTasksAside(tl, entries);
}

}  // namespace player::flow
