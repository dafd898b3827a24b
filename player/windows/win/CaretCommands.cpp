// Caret, mark, line and window-format commands: caret placement, caret marks, clearing, scrolling, text
// inserts, language and font, the window's own defaults, percent geometry and tutorial titles.
#include "player/windows/win/LessonWindows.h"
#include "base/core/TextHelpers.h"
#include "player/windows/win/WinHelpers.h"

#include "suite/ovrtw/ovrtw.h"

#include <algorithm>
#include <cstdio>

void InstallTextCommands();
void InstallObjectCommands();

namespace {

using player::CaretPos;
namespace op = player::op;
using player::CommandOperand;
using player::OperandReader;
using player::WindowId;

uint32_t WindowIdOf(HWND w) { return uint32_t(GetWindowLongPtrW(w, GWLP_ID)); }

CaretPos Caret(HWND w) {
    const DWORD p = Wnd_GetCaretPos(w);
    return CaretPos{HIWORD(p), LOWORD(p)};
}

std::string MarkName(const std::u16string& name) { return ovw::LowerAnsi(base::NarrowAnsi(name)); }

CaretPos FindMark(HWND w, const std::string& name) {
    if (!w) return Lesson().marks.Find(nullptr, ovw::LowerAnsi(name), {});
    const uint32_t id = WindowIdOf(w);
    return Lesson().marks.Find(&id, ovw::LowerAnsi(name), Caret(w));
}

// GetLangID of the language information library, bound on first use.
UINT LanguageId(const std::string& name) {
    using GetLangIdFn = UINT(WINAPI*)(int, LONG_PTR);
    constexpr WORD kGetLangIdOrdinal = 33;
    static GetLangIdFn fn = [] {
        HMODULE lib = LoadLibraryW(L"ovkey.dll");
        if (!lib) return GetLangIdFn(nullptr);
        return reinterpret_cast<GetLangIdFn>(
            reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(kGetLangIdOrdinal))));
    }();
    return fn ? fn(0, reinterpret_cast<LONG_PTR>(name.c_str())) : 0;
}

intptr_t PlaceCaret(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    HWND w = Wnd_Target(receiving, r.U16());
    const uint16_t lineMode = r.U16();
    if (!r.Ok() || !Wnd_GetRichText(w)) return 0;
    Lesson().blank = {};
    if (lineMode == 1) {
        const std::string name = MarkName(r.Text16(player::CaretMarks::kMaxName));
        const CaretPos p = FindMark(w, name);
        // At the mark of a blank, what the window writes next fills the blank.
        Lesson().blank = OpenBlank{w, name, false};
        return Wnd_MoveCaret(w, int(p.line), int(p.column), true);
    }
    const uint16_t line = r.U16(), columnMode = r.U16(), column = r.U16();
    if (!r.Ok()) return 0;
    const CaretPos now = Caret(w);
    // Relative moves count in 16 bits, so that a step back (a negative count in the word) wraps round.
    auto resolve = [](uint32_t current, uint16_t mode, uint16_t value) -> uint32_t {
        if (mode == 2) return uint32_t(value) + 1;
        if (mode == 4) {
            const uint16_t moved = uint16_t(current + value);
            return moved > 0 ? moved : current;
        }
        return current;
    };
    uint32_t l = resolve(now.line, lineMode, line), c = resolve(now.column, columnMode, column);
    if (l == 0) l = 1;
    if (c == 0) c = 1;
    return Wnd_MoveCaret(w, int(l), int(c), true);
}

intptr_t Scroll(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    const uint16_t mode = r.U16();
    HWND w = Wnd_Target(receiving, r.U16());
    HWND rtw = Wnd_GetRichText(w);
    if (!r.Ok() || !rtw) return 0;
    const int lines = Wnd_GetLineCount(w);
    int top = -1;
    switch (mode) {
    case 0: top = std::min<int>(int(Caret(w).line), lines); break;
    case 1: {
        const int l = int(FindMark(w, MarkName(r.Text16(player::CaretMarks::kMaxName))).line);
        if (l <= lines) top = l;
        break;
    }
    case 2: {
        const int l = r.U16();
        if (r.Ok() && l <= lines) top = l;
        break;
    }
    case 4: {
        const int n = r.U16();
        if (r.Ok()) top = std::min(Wnd_GetTopLine(w) + n, lines);
        break;
    }
    default: return 1;
    }
    if (top < 0) return 1;
    RTW_SetTopLine(rtw, std::max(top, 1));
    if (IsWindowVisible(w)) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 1;
}

intptr_t WindowFormat(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    HWND w = Wnd_Target(receiving, r.U16());
    const uint16_t sub = r.U16();
    HWND rtw = Wnd_GetRichText(w);
    if (!r.Ok() || !rtw) return 0;
    switch (sub) {
    case 1: {
        const UINT id = LanguageId(base::NarrowAnsi(r.Text16(74)));
        Wnd_SetLanguage(w, id);
        RTW_SetLanguage(rtw, id);
        break;
    }
    case 2: {
        const uint16_t size = r.U16();
        if (!r.Ok()) return 0;
        Wnd_SetSizeClass(w, size);
        RTW_SetFontSize(rtw, size);
        break;
    }
    case 3: {
        const uint16_t bits = r.U16();
        if (!r.Ok()) return 0;
        const UINT attrs = bits ? (Wnd_GetAttributes(w) | bits) : 0;
        Wnd_SetAttributes(w, attrs);
        RTW_SetAttributes(rtw, attrs);
        break;
    }
    case 4:
    case 5: {
        const uint16_t lo = r.U16(), hi = r.U16();
        if (!r.Ok()) return 0;
        const COLORREF c = COLORREF(lo) | COLORREF(hi) << 16;
        if (sub == 4) {
            Wnd_SetBackColour(w, c);
            RTW_SetBackColor(rtw, c);
        } else {
            Wnd_SetTextColour(w, c);
            RTW_SetTextColor(rtw, c);
        }
        break;
    }
    case 6: {
        const std::string name = base::NarrowAnsi(r.Text16(31));
        Wnd_SetName(w, name.c_str());
        RTW_SetFont(rtw, name.c_str());
        break;
    }
    case 7: case 8: RTW_SetSwitchA(rtw, sub == 7); break;
    case 9: case 10: RTW_SetSwitchB(rtw, sub == 9); break;
    case 11:
        if (Lesson().hooks.timeLimit) Lesson().hooks.timeLimit(r.Text16(80));
        break;
    default: break;
    }
    return 1;
}

// A corner of the geometry command: a mark (kind 1, an 8-bit name; its line and column read as y and x
// percent) or y, a second kind and x.
struct Corner {
    UINT kindY = 0, kindX = 0;
    int y = 0, x = 0;
};

Corner ReadCorner(OperandReader& r, uint16_t kind) {
    Corner c;
    if (kind == 1) {
        const CaretPos p = FindMark(nullptr, r.Text8(player::CaretMarks::kMaxName));
        c = {2, 2, int(p.line), int(p.column)};
    } else {
        c.kindY = kind;
        c.y = int16_t(r.U16());
        c.kindX = r.U16();
        c.x = int16_t(r.U16());
    }
    return c;
}

intptr_t Geometry(HWND receiving, const CommandOperand& o) {
    LessonState& s = Lesson();
    OperandReader r(o.block);
    const uint16_t number = r.U16();
    const uint16_t first = r.U16();
    if (!r.Ok()) return 0;
    if (number == kTextWindow && (first == 16 || first == 32 || first == 64 || first == 128)) {
        s.arrangement = first;
        if (s.text) {
            Wnd_SetPlaced(s.text, false);
            Wnd_SetPlaced(s.question, false);
            Wnd_Arrange();
        }
        return 1;
    }
    HWND w = Wnd_Target(receiving, number);
    if (!Wnd_GetRichText(w)) return 0;
    if (first == 8) {  // sized to its text, with x and y percent to spare
        const uint16_t kindX = r.U16(), y = r.U16(), kindY = r.U16(), x = r.U16();
        if (!r.Ok()) return 0;
        RECT client{};
        GetClientRect(s.main, &client);
        if (client.right <= 0 || client.bottom <= 0) return 0;
        HWND rtw = Wnd_GetRichText(w);
        const int lines = Wnd_GetLineCount(w);
        const int height = std::min<int>(RTW_GetLinesHeight(rtw, 0, lines + 2) + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                                             2 + int(y) * client.bottom / 100,
                                         client.bottom);
        const int width = std::min<int>(RTW_GetTextWidth(rtw, 1000) + int(x) * client.right / 100 +
                                            2 * GetSystemMetrics(SM_CXDLGFRAME) + 24,
                                        client.right);
        const UINT units[4] = {kindX, kindY, kindX, kindY};
        return Wnd_SetGeometry(w, units, x, y, width * 100 / client.right, height * 100 / client.bottom);
    }
    const Corner a = ReadCorner(r, first);
    const Corner b = ReadCorner(r, r.U16());
    if (!r.Ok()) return 0;
    const UINT units[4] = {a.kindY, a.kindX, b.kindY, b.kindX};
    Wnd_SetGeometry(w, units, a.x, a.y, b.x, b.y);
    return 1;
}

intptr_t TutorialTitle(HWND receiving, const CommandOperand& o) {
    LessonState& s = Lesson();
    OperandReader r(o.block);
    const uint16_t number = r.U16();
    if (!r.Ok()) return 0;
    HWND w = Wnd_Target(receiving, number);
    const UINT kind = Wnd_Kind(w);
    if (!IsTutorialKind(kind)) return 0;
    const UINT n = kind - kTutorialBase;
    std::string title = base::NarrowAnsi(r.Text16(80));
    std::snprintf(s.tutorialTitles[n - 1], sizeof s.tutorialTitles[n - 1], "%s", title.c_str());
    SetWindowTextA(w, s.tutorialTitles[n - 1]);
    if (HMENU bar = GetMenu(s.main)) {
        if (HMENU menu = GetSubMenu(bar, 2)) {
            char tail[32];
            std::snprintf(tail, sizeof tail, "\tShift+F%u", n);
            const std::string text = std::string(s.tutorialTitles[n - 1]) + tail;
            ModifyMenuA(menu, TutorialMenuId(n), MF_BYCOMMAND | MF_STRING, TutorialMenuId(n), text.c_str());
            DrawMenuBar(s.main);
        }
    }
    return 1;
}

intptr_t CopyMark(HWND w, const CommandOperand& o) {
    LessonState& s = Lesson();
    OperandReader r(o.block);
    const std::string text = base::NarrowAnsi(r.Text16(200));
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return 0;
    const std::string target(base::Trim(std::string_view(text).substr(0, eq)));
    if (s.hooks.isVariable && s.hooks.isVariable(target))
        return s.hooks.assign ? s.hooks.assign(w, o.block) : 0;
    if (!Wnd_GetRichText(w)) return 0;
    const std::string from(base::Trim(std::string_view(text).substr(eq + 1)).substr(0, 31));
    if (target.empty() || target.size() > 31 || from.empty()) return 0;
    const CaretPos p = FindMark(w, from);
    return s.marks.Set(WindowIdOf(w), reinterpret_cast<WindowId>(w), ovw::LowerAnsi(target), p) ? 1 : 0;
}

}  // namespace

void InstallCommandHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    InstallTextCommands();
    InstallObjectCommands();

    auto on = [](UINT opcode, auto fn) {
        Lsn_SetCommandHandler(opcode, [fn](WindowId id, uint16_t, const CommandOperand& o) -> intptr_t {
            return fn(Wnd_FromId(id), o);
        });
    };
    using Op = const CommandOperand&;

    on(op::kClearPart, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        HWND target = Wnd_Target(w, r.U16());
        const uint16_t flags = r.U16();
        return r.Ok() ? Wnd_Clear(target, BYTE(flags)) : 0;
    });
    on(op::kCaretPlace, [](HWND w, Op o) { return PlaceCaret(w, o); });
    on(op::kCaretMark, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        const std::string name = MarkName(r.Text16(player::CaretMarks::kMaxName));
        if (name.empty() || !Wnd_GetRichText(w)) return 0;
        return Lesson().marks.Set(WindowIdOf(w), reinterpret_cast<WindowId>(w), name, Caret(w)) ? 1 : 0;
    });
    on(op::kLet, [](HWND w, Op o) { return CopyMark(w, o); });
    on(op::kWindowFormat, [](HWND w, Op o) { return WindowFormat(w, o); });
    on(op::kGeometry, [](HWND w, Op o) { return Geometry(w, o); });
    on(op::kText8, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        return Wnd_InsertTextA(w, r.Text8().c_str());
    });
    on(op::kScroll, [](HWND w, Op o) { return Scroll(w, o); });
    on(op::kLanguage, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        HWND rtw = Wnd_GetRichText(w);
        if (!rtw) return 0;
        const std::string name = base::NarrowAnsi(r.Text16(74));
        RTW_SetLanguage(rtw, LanguageId(name));
        // The student answers in the Question window: a task's language there is the one typed in.
        if (w == Lesson().question && Lesson().hooks.answerLanguage) Lesson().hooks.answerLanguage(name);
        return 1;
    });
    on(op::kTitle, [](HWND w, Op o) { return TutorialTitle(w, o); });
    on(op::kText, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        const std::u16string text = r.Text16();
        return Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(text.c_str()), int(text.size()));
    });
    on(op::kFont, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        HWND rtw = Wnd_GetRichText(w);
        if (!rtw) return 0;
        RTW_SetFont(rtw, base::NarrowAnsi(r.Text16(31)).c_str());
        return 1;
    });
}
