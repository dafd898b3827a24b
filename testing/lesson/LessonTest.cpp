// Helpers for the player's Wine tests; see LessonTest.h.
#include "testing/lesson/LessonTest.h"

#include "lessonfile/core/LessonReader.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "lessonfile/core/LessonWriter.h"
#include "testing/wintest/WinTest.h"
#include "compat/win/WindowClass.h"
#include "langinfo/ovkey.h"
#include "suite/ovrtw/ovrtw.h"

#include "base/core/AnsiText.h"

namespace ovtest {

// Concatenates the encoded commands. A block takes precedence over a word, and a negative word
// means no operand, so {op, 0} still writes a zero word while {op} writes none. Words are cut to
// 16 bits: 0x10001 would be stored as 1.
lessonfile::Bytes Group(std::initializer_list<Cmd> cmds) {
    lessonfile::Bytes g;
    for (const Cmd& c : cmds) {
        if (c.hasBlock) lessonfile::AppendCommand(g, c.op, c.block);
        else if (c.word >= 0) lessonfile::AppendCommand(g, c.op, uint16_t(c.word));
        else lessonfile::AppendCommand(g, c.op);
    }
    return g;
}

HWND CreateLessonMain(const wchar_t* className, WNDPROC proc) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ovw::RegisterWindowClass({.name = className, .procedure = proc, .instance = instance});
    HWND main = CreateWindowExW(0, className, L"Lesson", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                nullptr, nullptr, instance, nullptr);
    if (!main) return nullptr;
    ShowWindow(main, SW_SHOW);
    // The languages, keyboards and fonts come from the build's data folder, whatever folder the test was started
    // in: elsewhere the language library would stop the test with its box about the missing winorvan.ini.
    std::string data;
    // The order matters: the data folder must be set before the lesson windows are initialised.
    // The first step to fail skips the rest, and the window is destroyed so the caller has nothing
    // to release.
    if (!base::NarrowAnsiPath(DataPath(L""), &data) || !KeySetDataFolderPath(data.c_str()) ||
        !LessonWindows_Init(instance, main)) {
        DestroyWindow(main);
        return nullptr;
    }
    return main;
}

void DestroyLessonMain(HWND main, player::LessonSession& session) {
    // The lesson windows go first because they refer to the session whose tasks are freed next.
    LessonWindows_DestroyAll();
    session.tasks.Free();
    DestroyWindow(main);
    PumpPending();
}

std::optional<lessonfile::LessonImage> LoadTaskTable(const lessonfile::Bytes& file, player::LessonSession& session,
                                                     std::string* error) {
    lessonfile::ReadError readError;
    auto image = lessonfile::ReadLesson(file, &readError);
    if (!image) {
        *error = readError.message;
        return std::nullopt;
    }
    // The image is copied into the session, not moved, because it is also returned. BuildTaskTable
    // works from this copy.
    session.loaded = {file, image->header, image->variables, image->tasks};
    if (!player::BuildTaskTable(session.loaded, &session.tasks)) {
        *error = "the task table was not built";
        return std::nullopt;
    }
    // Reached only once the task table is built; `error` is left untouched on this path.
    LessonWindows_StartLesson(session);
    return image;
}

std::wstring Dump(HWND lessonWindow) {
    static const UINT msg = RegisterWindowMessageW(RTW_DUMP_MESSAGE);
    HWND rtw = Wnd_GetRichText(lessonWindow);
    if (!rtw) return L"(no control)";
    // The first send, with no buffer, asks for the length without terminator; the second fills the
    // buffer. For a dump of 3 units, the buffer holds 4 and is then trimmed to 3.
    const LRESULT n = SendMessageW(rtw, msg, 0, 0);
    std::wstring buf(size_t(n) + 1, L'\0');
    SendMessageW(rtw, msg, WPARAM(buf.size()), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(size_t(n));
    return buf;
}

}  // namespace ovtest
