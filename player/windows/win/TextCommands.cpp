// Text-format and window commands: attribute toggles, colours, caret to the end or the next line, inserts
// of the task number, the student's name, answers and feedback, the window commands (clear, make current,
// show, hide), the text size, window options, the score report and answer blanks.
#include "resources/ovres/OvresIds.h"
#include "player/windows/win/WindowsState.h"
#include "player/windows/win/WinHelpers.h"

#include "suite/ovrtw/ovrtw.h"
#include "player/windows/core/LessonLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

namespace op = player::op;
using player::CommandOperand;
using player::OperandReader;
using player::WindowId;

// Repainting keeps the content-changed mark: only a window's creation and the sequencer clear it.
void Repaint(HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

void NewLine(HWND w) {
    const DWORD pos = Wnd_GetCaretPos(w);
    Wnd_MoveCaret(w, HIWORD(pos) + 1, 1, true);
    Wnd_SetChanged(w, true);
}

void ToEndOfLine(HWND w) {
    if (HWND rtw = Wnd_GetRichText(w)) RTW_SetCaretInLine(rtw, HIWORD(Wnd_GetCaretPos(w)), 4);
}

void ToggleAttribute(HWND w, UINT bit) {
    if (HWND rtw = Wnd_GetRichText(w)) RTW_SetAttributes(rtw, RTW_GetAttributes(rtw) ^ bit);
}

// Sets a text colour: the colour in force asked for again returns to the window's own; a colour equal to the
// window's background becomes black, or white on black.
intptr_t SetColour(HWND w, COLORREF wanted) {
    HWND rtw = Wnd_GetRichText(w);
    if (!rtw) return 0;
    const COLORREF back = Wnd_GetBackColour(w);
    if (RTW_GetTextColor(rtw) == wanted) RTW_SetTextColor(rtw, Wnd_GetTextColour(w));
    else if (wanted != back) RTW_SetTextColor(rtw, wanted);
    else RTW_SetTextColor(rtw, back == 0x000000 ? 0xFFFFFF : 0x000000);
    return 1;
}

// The window written so far is done with: an empty Diagnostic window goes, one with text is sized to it and
// shown; another window with text not yet shown is repainted.
void FinishWritten() {
    LessonWindowsState& s = WindowsState();
    HWND w = s.current;
    if (!w) return;
    if (w == s.diagnostic) {
        if (Wnd_GetLineCount(w) == 0) {
            Wnd_Destroy(w);
        } else {
            Wnd_PlaceDiagnostic();
            ShowWindow(w, SW_SHOWNA);
        }
    } else if (Wnd_GetChanged(w)) {
        Repaint(w);
    }
}

// The lesson's window `existing`, else a new one of `kind` with `lines` lines, shown without taking the
// activation; null when it cannot be made.
HWND ShownWindow(HWND existing, UINT kind, int lines) {
    if (existing) return existing;
    HWND made = Wnd_Create(kind, lines, WindowsState().main);
    if (made) ShowWindow(made, SW_SHOWNA);
    return made;
}

void MakeCurrent(HWND w) {
    WindowsState().current = w;
    Wnd_ResetFormat(w);
    Wnd_SetChanged(w, false);
}

void InsertNumber(HWND w, const char* format, double value, bool integer) {
    char buf[64];
    if (integer) std::snprintf(buf, sizeof buf, format, int(value));
    else std::snprintf(buf, sizeof buf, format, value);
    Wnd_InsertTextA(w, buf);
}

// Puts a number where a resource string has "%d" or "%.2f"; the string's other text is kept as it is.
std::string Substitute(std::string text, const char* marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return text + value;
    return text.replace(at, std::strlen(marker), value);
}

// A rectangle of the screen in the main window's client coordinates.
player::PixelRect InMain(RECT r) {
    MapWindowPoints(nullptr, WindowsState().main, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The popup edit window opens over the top left of the lesson, where a report written at a lesson's end
// begins: it moves beside or below the report's text where the main window has room, else the report's
// window comes above it.
void KeepReportInView(HWND w) {
    HWND popup = WindowsState().popupEdit, main = WindowsState().main, rtw = Wnd_GetRichText(w);
    if (!popup || !IsWindow(popup) || !IsWindowVisible(popup) || !main || !rtw || popup == w) return;
    RECT text{};
    GetClientRect(rtw, &text);
    MapWindowPoints(rtw, nullptr, reinterpret_cast<POINT*>(&text), 2);
    const int lines = RTW_GetLineCount(rtw), top = RTW_GetTopLine(rtw);
    const int height = lines >= top ? RTW_GetLinesHeight(rtw, top, lines) : 0;
    text.right = std::min<LONG>(text.right, text.left + RTW_GetTextWidth(rtw, 1000) + 4);
    text.bottom = std::min<LONG>(text.bottom, text.top + height);
    RECT over{}, client{};
    GetWindowRect(popup, &over);
    GetClientRect(main, &client);
    const auto placed = player::OutOfTheWay(client.right, client.bottom, InMain(text), InMain(over));
    if (placed)
        SetWindowPos(popup, nullptr, placed->left, placed->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

intptr_t ScoreReport(HWND w) {
    LessonWindowsState& s = WindowsState();
    HWND rtw = Wnd_GetRichText(w);
    if (!rtw) return 0;
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) RTW_SetWindowOption(rtw, 0xFFFF);
    };
    auto text = [&](UINT id) { Wnd_InsertTextA(w, player::ResourceStringA(id).c_str()); };
    auto lines = [&](int n) {
        for (int i = 0; i < n; ++i) NewLine(w);
    };
    RTW_SetFontSize(rtw, 1);
    RTW_SetFont(rtw, "Arial");
    ToEndOfLine(w);
    RTW_SetAttributes(rtw, RTW_GetAttributes(rtw) | player::kAttrBold | player::kAttrUnderline);
    text(IDS_SCORE_REPORT);
    RTW_SetAttributes(rtw, RTW_GetAttributes(rtw) & ~UINT(player::kAttrBold | player::kAttrUnderline));
    lines(2);
    const std::string name = s.session ? s.session->studentName : std::string();
    if (!name.empty() && name != player::ResourceStringA(IDS_DEFAULT_USER)) {
        step(2);
        text(IDS_SCORE_NAME);
        Wnd_InsertTextA(w, name.c_str());
        lines(1);
    }
    step(2);
    text(IDS_SCORE_LESSON);
    if (s.session) Wnd_InsertText(w, s.session->Path().c_str());
    lines(2);
    // The headings and each task's row put one column step before every column: the window lines up the
    // steps of adjacent lines, so each value starts under its heading whatever the texts' widths.
    RTW_SetAttributes(rtw, RTW_GetAttributes(rtw) | player::kAttrUnderline);
    for (UINT id : {IDS_SCORE_QUESTION, IDS_SCORE_TRIES, IDS_SCORE_RESULT, IDS_SCORE_POINTS}) {
        step(1);
        text(id);
    }
    RTW_SetAttributes(rtw, RTW_GetAttributes(rtw) & ~UINT(player::kAttrUnderline));
    int count = 0;
    double total = 0;
    if (player::TaskList* tl = SessionTasks()) {
        for (uint32_t i = 1; i <= tl->Count(); ++i) {
            uint16_t tries = 0, outcome = 0;
            float points = 0;
            if (!tl->GetScore(uint16_t(i), &tries, &points, &outcome)) continue;
            lines(1);
            step(1);
            // The lesson's own tasks stand first in the table, from index 1 (the compiler stores the group
            // openers and closers and the opening task after them), so a task's index is its number in the lesson.
            InsertNumber(w, "%d", int(i), true);
            step(1);
            InsertNumber(w, "%d", tries, true);
            step(1);
            if (outcome >= 1 && outcome <= 3) text(IDS_SCORE_CORRECT - 1 + outcome);
            step(1);
            InsertNumber(w, "%.2f", points, false);
            total += points;
            ++count;
        }
    }
    lines(2);
    step(1);
    char num[32];
    std::snprintf(num, sizeof num, "%d", count);
    Wnd_InsertTextA(w, Substitute(player::ResourceStringA(IDS_SCORE_TOTAL_ATTEMPTED), "%d", num).c_str());
    step(4);
    std::snprintf(num, sizeof num, "%.2f", total);
    Wnd_InsertTextA(w, Substitute(player::ResourceStringA(IDS_SCORE_TOTAL_POINTS), "%.2f", num).c_str());
    KeepReportInView(w);
    return 1;
}

intptr_t AnswerBlank(HWND w, const CommandOperand& o) {
    LessonWindowsState& s = WindowsState();
    if (!Wnd_GetRichText(w)) return 0;
    OperandReader r(o.block);
    const uint16_t kind = r.U16();
    const uint16_t fill = r.U16();
    if (!r.Ok()) return 0;
    player::TaskList* tasks = SessionTasks();
    const uint16_t current = tasks ? tasks->GetCurrent() : 0;
    if (current == 0 && kind != 1) return 0;
    uint16_t task = current;
    uint32_t count = 0;
    if (kind == 1) {
        count = r.U16();
        if (!r.Ok()) return 0;
    } else if (kind == 2) {
        task = tasks->FindLabel(base::NarrowAnsi(r.Text16(15)));
        if (task == 0) return 0;
    } else if (kind != 4) {
        return 0;
    }
    if (count == 0) {
        if (task == 0 || !s.hooks.answerLength) return 0;
        const int n = s.hooks.answerLength(task);
        count = n > 0 ? uint32_t(n) : 0;
    }
    if (count == 0) return 1;
    if (count > 80) count = 80;
    const std::wstring row(count, wchar_t(fill ? fill : L'_'));
    return Wnd_InsertText(w, row.c_str(), int(row.size()));
}

}  // namespace

void InstallTextCommands() {
    auto on = [](UINT opcode, auto fn) {
        Lsn_SetCommandHandler(opcode, [fn](WindowId id, uint16_t code, const CommandOperand& o) -> intptr_t {
            return fn(Wnd_FromId(id), code, o);
        });
    };
    using Op = const CommandOperand&;

    on(op::kBold, [](HWND w, uint16_t, Op) -> intptr_t { ToggleAttribute(w, player::kAttrBold); return 1; });
    on(op::kHighlight, [](HWND w, uint16_t, Op) -> intptr_t { ToggleAttribute(w, player::kAttrMarked); return 1; });
    on(op::kUnderline, [](HWND w, uint16_t, Op) -> intptr_t { ToggleAttribute(w, player::kAttrUnderline); return 1; });
    on(op::kStrikeOut, [](HWND w, uint16_t, Op) -> intptr_t { ToggleAttribute(w, player::kAttrStrikeOut); return 1; });
    on(op::kItalic, [](HWND w, uint16_t, Op) -> intptr_t { ToggleAttribute(w, player::kAttrItalic); return 1; });
    on(op::kEndOfLine, [](HWND w, uint16_t, Op) -> intptr_t { ToEndOfLine(w); return 1; });
    on(op::kResetFormat, [](HWND w, uint16_t, Op) -> intptr_t { Wnd_ResetFormat(w); return 1; });
    on(op::kNewLine, [](HWND w, uint16_t, Op) -> intptr_t { NewLine(w); return 1; });
    for (const lessonfile::TextColourInfo& row : lessonfile::kTextColours) {
        on(row.command, [colour = COLORREF(row.colourref)](HWND w, uint16_t, Op) -> intptr_t {
            return SetColour(w, colour);
        });
    }
    on(op::kDefaultColour, [](HWND w, uint16_t, Op) -> intptr_t { return SetColour(w, Wnd_GetTextColour(w)); });

    on(op::kTaskNumber, [](HWND w, uint16_t, Op) -> intptr_t {
        player::TaskList* tl = SessionTasks();
        if (!tl) return 0;
        const uint16_t next = tl->NextToPlay();
        if (next < 1 || next > 99) return 0;
        const uint16_t number = tl->GetTaskNumber(next);
        if (number == 0) return 0;
        const std::wstring text = std::to_wstring(unsigned(number));
        return Wnd_InsertText(w, text.c_str(), int(text.size()));
    });
    on(op::kStudentName, [](HWND w, uint16_t, Op) -> intptr_t {
        const player::LessonSession* session = WindowsState().session;
        const std::string name = session ? session->studentName : std::string();
        return Wnd_InsertTextA(w, (name.empty() ? player::ResourceStringA(IDS_DEFAULT_USER) : name).c_str());
    });
    on(op::kTextWindow, [](HWND, uint16_t, Op) -> intptr_t {
        LessonWindowsState& s = WindowsState();
        FinishWritten();
        HWND text = ShownWindow(s.text, kTextWindow, 5);
        if (!text) return 0;
        MakeCurrent(text);
        return 1;
    });
    on(op::kQuestionWindow, [](HWND, uint16_t, Op) -> intptr_t {
        LessonWindowsState& s = WindowsState();
        FinishWritten();
        if (s.question) s.current = s.question;
        if (s.current) MakeCurrent(s.current);
        return 1;
    });

    on(op::kBeep, [](HWND, uint16_t, Op o) -> intptr_t {
        if (o.value > 10) return 1;
        for (uint16_t i = 0; i < o.value; ++i) MessageBeep(MB_OK);
        return 1;
    });
    on(op::kClearWindow, [](HWND w, uint16_t, Op o) -> intptr_t {
        HWND target = Wnd_Target(w, o.value);
        HWND rtw = Wnd_GetRichText(target);
        if (!rtw) return 0;
        Wnd_MoveCaret(target, 1, 1, false);
        Wnd_SetPlaced(target, false);
        WindowsState().arrangement = kTextHigh;
        RTW_ClearAll(rtw);
        RTW_SetClearMode(rtw, 0);
        Wnd_SetChanged(target, true);
        return 1;
    });
    on(op::kShowAnswer, [](HWND w, uint16_t, Op o) -> intptr_t {
        std::u16string answer;
        const auto& hook = WindowsState().hooks.firstCorrectAnswer;
        if (!hook || !hook(&answer) || answer.empty()) return 0;
        if (o.value >= 1 && o.value <= 99 && answer.size() > o.value) answer.resize(o.value);
        return Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(answer.c_str()), int(answer.size()));
    });
    on(op::kDiagnosticWindow, [](HWND, uint16_t, Op o) -> intptr_t {
        LessonWindowsState& s = WindowsState();
        if (s.current && Wnd_GetChanged(s.current)) Repaint(s.current);
        Wnd_Arrange();
        HWND diag = ShownWindow(s.diagnostic, kDiagnosticWindow, 1);
        if (!diag) return 0;
        Wnd_MoveCaret(diag, 1, 1, false);
        if (HWND rtw = Wnd_GetRichText(diag)) {
            RTW_ClearAll(rtw);
            if (o.value > 0) RTW_SetTopLine(rtw, o.value);
        }
        MakeCurrent(diag);
        return 1;
    });
    on(op::kWindow, [](HWND w, uint16_t, Op o) -> intptr_t {
        LessonWindowsState& s = WindowsState();
        const UINT number = o.value;
        HWND target = number == 0 ? w : Wnd_FromNumber(number);
        if (!target) {
            const bool hasSlot = (number >= kDiagnosticWindow && number <= kDirectionsWindow) || IsTutorialKind(number);
            if (!hasSlot)
                return 0;  // no window of that number can be made here
        }
        FinishWritten();
        if (!target) {
            target = Wnd_Create(number, 10, s.main);
            if (!target) return 0;
        }
        if (s.current && s.current != target && Wnd_GetChanged(s.current)) Repaint(s.current);
        MakeCurrent(target);
        return 1;
    });
    on(op::kLastAnswer, [](HWND w, uint16_t, Op) -> intptr_t {
        const player::LessonSession* session = WindowsState().session;
        const std::u16string a = session ? session->answers.last : std::u16string();
        return a.empty() ? 0 : Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(a.c_str()), int(a.size()));
    });
    on(op::kLastFeedback, [](HWND w, uint16_t, Op) -> intptr_t {
        const player::LessonSession* session = WindowsState().session;
        const std::u16string f = session ? session->answers.feedback : std::u16string();
        return f.empty() ? 0 : Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(f.c_str()), int(f.size()));
    });
    on(op::kShowWindow, [](HWND w, uint16_t, Op o) -> intptr_t {
        // The popup edit window is the main window's to make: it is asked as by Shift+F12.
        if (o.value == kPopupEditWindow) {
            if (WindowsState().main) SendMessageW(WindowsState().main, WM_COMMAND, IDM_POPUP_EDIT, 0);
            return 1;
        }
        const UINT number = o.value & 0xFF;
        if (number == kPopupEditWindow) return 0;  // no timed pop-up of it
        HWND target = number == 0 ? w : Wnd_FromNumber(number);
        const UINT kind = Wnd_Kind(target);
        if (!target || (number == 0 && kind != kDirectionsWindow && !IsTutorialKind(kind))) return 0;
        if (Wnd_GetChanged(w)) Repaint(w);
        if (!IsWindowVisible(target)) {
            ShowWindow(target, SW_SHOWNA);
            SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return 1;
    });
    on(op::kSizeClass, [](HWND w, uint16_t, Op o) -> intptr_t {
        HWND rtw = Wnd_GetRichText(w);
        if (!rtw) return 0;
        RTW_SetFontSize(rtw, o.value);
        return 1;
    });
    on(op::kWindowOption, [](HWND w, uint16_t, Op o) -> intptr_t {
        HWND rtw = Wnd_GetRichText(w);
        if (!rtw) return 0;
        RTW_SetWindowOption(rtw, o.value);
        WindowsState().lastOptionWindow = w;
        return 1;
    });
    on(op::kHideWindow, [](HWND w, uint16_t, Op o) -> intptr_t {
        LessonWindowsState& s = WindowsState();
        // The popup edit window is closed by the main window, as by Shift+F11.
        if (o.value == kPopupEditWindow) {
            if (s.main) SendMessageW(s.main, WM_COMMAND, IDM_CLOSE_EDIT, 0);
            return 1;
        }
        HWND target = Wnd_Target(w, o.value);
        const UINT kind = Wnd_Kind(target);
        if (!target || (o.value == 0 && kind != kDiagnosticWindow && kind != kDirectionsWindow &&
                        !IsTutorialKind(kind)))
            return 0;
        if (IsWindowVisible(target)) {
            (kind == kDiagnosticWindow ? s.diagnosticShown : s.windowShown) = false;
            ShowWindow(target, SW_HIDE);
            if (s.main) SetActiveWindow(s.main);
        }
        return 1;
    });
    // Capturing the popup edit window's text and printing are the program's (its file commands).
    on(op::kScoreReport, [](HWND w, uint16_t, Op) -> intptr_t { return ScoreReport(w); });
    on(op::kAnswerBlank, [](HWND w, uint16_t, Op o) -> intptr_t { return AnswerBlank(w, o); });
}
