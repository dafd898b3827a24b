// A task's response list as compiled into its body: the actions it expects (keys, clicks on text spans and
// hotspots, clicks and drags of objects), its responses to Pass, Pass Back and Give Up and its conditional
// responses; finding the entry for an action, the texts that describe actions, and judging a given action.
#pragma once

#include "player/answers/core/TypedAnswers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

// Key values: the virtual-key code plus the modifiers; kAnyKey alone matches every key.
constexpr uint16_t kKeyShift = 0x100, kKeyCtrl = 0x200, kKeyAlt = 0x400, kKeyAnyModifier = 0x800;
constexpr uint16_t kAnyKey = 2048;
constexpr uint16_t kKeyEnter = 13, kKeyPass = 107, kKeyPassBack = 109;
// Click value of a text span (plus the modifiers); object values.
constexpr uint16_t kSpanClick = 7;
constexpr uint16_t kObjectOther = 0, kObjectChecked = 1, kObjectUnchecked = 2, kObjectDrag = 3;

// One entry, with its parts as offsets into the list's bytes. `feedbackOffset` is the offset of the feedback
// length word (the section handed to the command walk starts there), valid when `feedbackLength` is not 0.
struct ResponseEntry {
    uint16_t kind = 0;
    uint16_t value = 0;
    uint8_t verdict = 0;
    bool used = false;
    uint16_t secondary = 0;      // non-zero: never counted or listed as a correct answer
    uint16_t window = 0;         // 0: the window of the action; else the lesson window's control id
    size_t offset = 0;           // of the entry
    size_t dataOffset = 0, dataLength = 0;
    size_t feedbackOffset = 0;
    uint16_t feedbackLength = 0;
};

// Reads a list: u16 count, then per entry u16 kind, u16 value, u8 verdict, u8 used, u16 secondary mark,
// u16 window, u16 D + D data bytes, u16 E, u16 section word, E feedback bytes. False, with `out` empty, when
// an entry runs past `size` or a verdict is unknown.
bool ReadResponses(const uint8_t* data, size_t size, std::vector<ResponseEntry>& out);

// The zero-terminated 8-bit names at the start of an entry's data (at most `count`, each cut at 79 bytes);
// `rest` receives the offset after the last name read.
std::vector<std::string> ResponseNames(const uint8_t* data, const ResponseEntry& e, size_t count,
                                       size_t* rest = nullptr);
// The condition text of a condition entry's data (UTF-16, up to its terminator, at most 512 units).
std::u16string ResponseConditionText(const uint8_t* data, const ResponseEntry& e);

// Evaluates a condition entry (its data is the condition); an empty data never holds.
using ResponseCondition = std::function<bool(const ResponseEntry& condition)>;

// True when the entry at `i` may match: no condition entry follows it, or the one that follows has value 0,
// or its condition holds.
bool ResponseGuardHolds(const std::vector<ResponseEntry>& list, size_t i, const ResponseCondition& holds);

// The first entry of `kind` whose value equals `value` or is kAnyKey and whose guard holds; for kind
// kResponseCondition with value 0, a conditional response whose own condition holds. -1 for none.
int FindResponse(const std::vector<ResponseEntry>& list, uint16_t kind, uint16_t value,
                 const ResponseCondition& holds);

// The entry whose feedback section the entry at `i` runs: its own; else, in a group joined by links, the
// first with a section after it across the links; else a condition entry right after it. -1 for none.
int ResponseFeedbackEntry(const std::vector<ResponseEntry>& list, size_t i);

// Marks every entry of the group of `i` (entries joined by links, and the links) used.
void MarkResponseGroupUsed(std::vector<ResponseEntry>& list, size_t i);

// Correct entries without secondary mark, and how many of them are used.
struct CorrectCount {
    int correct = 0;
    int used = 0;
};
CorrectCount CountCorrectResponses(const std::vector<ResponseEntry>& list);

// The system's texts of the action descriptions (the English defaults; the player loads its own).
struct ActionTexts {
    std::u16string pressAnyKey = u"Press a key", pressedAnyKey = u"Pressed a key";
    std::u16string pressEnter = u"Press Enter key", pressedEnter = u"Pressed Enter key";
    std::u16string pressPass = u"Press Pass key", pressedPass = u"Pressed Pass key";
    std::u16string pressPassBack = u"Press Pass Back key", pressedPassBack = u"Pressed Pass Back key";
    std::u16string press = u"Press ", pressed = u"Pressed ", key = u" Key";
    std::u16string clickOn = u"Click on", clickedOn = u"Clicked on";
    std::u16string clickHotspot = u"Click on the hotspot", clickedHotspot = u"Clicked on the hotspot";
    std::u16string button = u" Button";
    std::u16string drag = u"Drag ", dragged = u"Dragged ";
};

constexpr size_t kMaxActionText = 255;
constexpr size_t kMaxObjectCaption = 59;

// Descriptions of an expected (`given` false) or a given action, at most kMaxActionText units.
std::u16string DescribeKey(uint16_t value, bool given, const ActionTexts& t);
std::u16string DescribeSpan(std::u16string_view text, bool given, const ActionTexts& t);
std::u16string DescribeHotspot(bool given, const ActionTexts& t);
std::u16string DescribeObject(std::u16string_view caption, bool given, const ActionTexts& t);
std::u16string DescribeDrag(std::u16string_view caption, std::u16string_view target, bool given,
                            const ActionTexts& t);

// Judges a matched action like an answer: the try (Correct and Incorrect count, neutral kinds do not), the
// used marks of its group, completion and score. `task.otherCorrect`/`otherCorrectUsed` carry the typed
// answers' counts. Changes `list` (used marks) and `task` (tries).
TypedVerdict JudgeAction(std::vector<ResponseEntry>& list, size_t i, TaskAnswerState& task);

}  // namespace ovanswers
