// Helpers for the player's Wine tests: command groups of a compiled lesson written as a list, and the
// rich-text dump of a lesson window.
#pragma once

#include <windows.h>

#include "lessonfile/core/Lesson.h"
#include "lessonfile/core/LessonRecords.h"
#include "player/session/core/LessonSession.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace ovtest {

// One command of a group: {opcode}, {opcode, word} or {opcode, block}.
struct Cmd {
    uint16_t op;
    int word = -1;
    lessonfile::Bytes block;
    bool hasBlock = false;
    Cmd(uint16_t o) : op(o) {}
    Cmd(uint16_t o, int w) : op(o), word(w) {}
    Cmd(uint16_t o, lessonfile::Bytes b) : op(o), block(std::move(b)), hasBlock(true) {}
};
// The group's bytes, the commands in order.
lessonfile::Bytes Group(std::initializer_list<Cmd> cmds);

// A stand-in for the player's main window: a shown top-level window of class `className`, registered here with
// `proc`, with the lesson windows set up under it and the build's data folder as the language library's. Null
// when any of these fails (a data folder the code page cannot spell included).
HWND CreateLessonMain(const wchar_t* className, WNDPROC proc);
// Destroys every lesson window and `main` (the windows let the session go), frees the session's tasks and lets
// what that posted run.
void DestroyLessonMain(HWND main, player::LessonSession& session);

// Reads a compiled lesson into `session` and builds its task table as the player does, and hands the lesson
// windows the session as the running lesson's. The lesson read, or empty with why in `error`.
std::optional<lessonfile::LessonImage> LoadTaskTable(const lessonfile::Bytes& file, player::LessonSession& session,
                                                     std::string* error);

// What the rich-text window of a lesson window holds, as its dump message writes it; "(no control)" when
// the window has none.
std::wstring Dump(HWND lessonWindow);

}  // namespace ovtest
