// Small builders of compiled-lesson content for the tests, the fuzz seeds and the benchmark.
#pragma once

#include "base/core/ByteCursor.h"
#include "lessonfile/core/Lesson.h"
#include "lessonfile/core/LessonWriter.h"
#include "lessonfile/core/Opcodes.h"

#include <string>
#include <string_view>

namespace lessonfile::fixtures {

inline Bytes Utf16(std::u16string_view text) {
    Bytes b;
    LeWriter w(b);
    for (char16_t c : text) w.U16(c);
    w.U16(0);
    return b;
}

// A command block built from words, double words and texts in order.
struct Block {
    Bytes b;
    Block& W(uint16_t v) {
        LeWriter(b).U16(v);
        return *this;
    }
    Block& D(uint32_t v) {
        LeWriter(b).U32(v);
        return *this;
    }
    Block& T(std::u16string_view t) {
        LeWriter(b).Raw(Utf16(t));
        return *this;
    }
};

// One script line: bold on, the text, a window switch.
inline Bytes TextGroup(std::u16string_view text) {
    Bytes g;
    AppendCommand(g, op::kBold);
    AppendCommand(g, op::kText, Utf16(text));
    AppendCommand(g, op::kWindow, 3);
    return g;
}

inline CommandSection Section(std::initializer_list<std::u16string_view> lines) {
    CommandSection s;
    for (auto line : lines) s.groups.push_back(TextGroup(line));
    return s;
}

// A typed-answer list entry: kind, used, reserved, text, condition, feedback, trailing word.
inline void AddTypedAnswer(Bytes& list, uint8_t kind, std::u16string_view text, const Bytes& condition,
                           const Bytes& feedback) {
    LeWriter w(list);
    if (list.empty()) w.U16(0);
    w.PatchU16(0, uint16_t(list[0] | list[1] << 8) + 1);
    w.U8(kind);
    w.U8(0);
    w.U16(0);
    const Bytes t = Utf16(text);
    w.U16(uint16_t(t.size()));
    w.Raw(t);
    w.U16(uint16_t(condition.size()));
    w.Raw(condition);
    w.U16(uint16_t(feedback.size()));
    w.Raw(feedback);
    w.U16(0);
}

// A response list entry: kind, value, verdict, used, secondary, window, data, feedback.
inline void AddResponse(Bytes& list, uint16_t kind, uint16_t value, const Bytes& data, const Bytes& feedback) {
    LeWriter w(list);
    if (list.empty()) w.U16(0);
    w.PatchU16(0, uint16_t(list[0] | list[1] << 8) + 1);
    w.U16(kind);
    w.U16(value);
    w.U8(1);
    w.U8(0);
    w.U16(0);
    w.U16(0);
    w.U16(uint16_t(data.size()));
    w.Raw(data);
    w.U16(uint16_t(feedback.size()));
    w.U16(1);
    w.Raw(feedback);
}

inline std::u16string Number(size_t i) {
    std::u16string s;
    for (char c : std::to_string(i)) s.push_back(char16_t(c));
    return s;
}

// A task with every part: three sections, a typed-answer list and a response list; the content varies
// with `i` so that no two tasks are alike.
inline Task FullTask(size_t i) {
    Task t;
    t.label = std::to_string(i + 1);
    t.firstLink = i % 3 == 0 ? "" : std::to_string(i);
    t.secondLink = i % 5 == 0 ? "end" : "";
    t.body.fields.flags = 0x844D + uint32_t(i);
    t.body.fields.maxTries = int16_t(99 - i % 7);
    t.body.fields.giveUpTries = uint16_t(1 + i % 3);
    t.body.fields.answersAsked = int16_t(i % 2);
    t.body.fields.maxAnswerLength = uint16_t(40 + i % 10);
    t.body.fields.unused[0] = uint8_t(i);
    t.body.directions = Section({u"Read the passage, then answer."});
    t.body.text = Section({u"The cat sat on the mat.", u"Line " + Number(i)});
    t.body.question = Section({u"Where did the cat sit? (" + Number(i) + u")"});
    const Bytes right = Utf16(u"on the mat");
    AddTypedAnswer(t.body.typedAnswers, 1, u"on the mat", {}, TextGroup(u"Right!"));
    AddTypedAnswer(t.body.typedAnswers, 0, u"&", Bytes{1, 2, 3}, TextGroup(u"Try again."));
    AddResponse(t.body.responses, 1, 13, {}, TextGroup(u"Enter pressed"));
    AddResponse(t.body.responses, 4, 3, Bytes{'a', 0, 'b', 0}, {});
    return t;
}

// A lesson of `tasks` full tasks with a variable block of each kind and a description.
inline Lesson FullLesson(size_t tasks) {
    Lesson l;
    l.mode = kScoreMode;
    l.fontName = "Times New Roman";
    l.keyboardLanguage = "French";
    l.variables = std::vector<Variable>{
        {kIntegerVariable, "score", 2, 7, {}},
        {kStringVariable, "name$", 12, 0, std::u16string(u"Ann\0\0\0", 6)},
        {5, "other", 4, 0, {}},
    };
    l.description = Section({u"A lesson about cats.", u"Second line."});
    for (size_t i = 0; i < tasks; ++i) l.tasks.push_back(FullTask(i));
    return l;
}

}  // namespace lessonfile::fixtures
