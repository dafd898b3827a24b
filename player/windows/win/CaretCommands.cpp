// Caret, mark, line and window-format commands: caret placement, caret marks, clearing, scrolling, text
// inserts, language and font, the window's own defaults, percent geometry and tutorial titles.
#include "player/windows/win/WindowsState.h"
#include "base/core/CodeTable.h"
#include "base/core/TextHelpers.h"
#include "player/windows/win/WinHelpers.h"

#include "suite/ovrtw/ovrtw.h"
#include "compat/win/OrdinalImport.h"
#include "langinfo/ovkey.h"

#include "ovkeyImports.h"

#include <algorithm>
#include <cstdio>

// Carries out lesson commands that act on a window's caret, marks, scrolling, format and geometry.
// InstallCommandHandlers ties opcodes to handlers; a handler gets the receiving window and an
// operand block, reads the block field by field in its stored order, and returns 0 when the
// command fails. Several blocks name a window of their own, which Wnd_Target resolves against the
// receiving one. Scrolling and window format pick a row from a code table and hand it the same
// reader, which already stands at the fields that row reads. Caret marks, the open blank, tutorial
// titles and the hooks into the rest of the player live in the shared WindowsState.
void InstallTextCommands();
void InstallObjectCommands();

namespace {

using player::CaretPos;
namespace op = player::op;
using player::CommandOperand;
using player::OperandReader;
using player::WindowId;

// How caret placement takes its line and column, and how scrolling finds its top line; a geometry corner
// of kind kAtMark is a mark's place too.
enum LineMode : uint16_t {
    kAtCaret = 0,   // scrolling: the caret's line
    kAtMark = 1,    // a caret mark's name follows
    kAtLine = 2,    // a line (caret placement: counted from 0) follows
    kByCount = 4,   // a count to move by follows
};

// The window-format sub-commands.
enum FormatSub : uint16_t {
    kFormatLanguage = 1,
    kFormatSizeClass = 2,
    kFormatAttributes = 3,   // non-zero bits are added; 0 clears them all
    kFormatBackColour = 4,
    kFormatTextColour = 5,
    kFormatFont = 6,
    kFormatSwitchAOn = 7,
    kFormatSwitchAOff = 8,
    kFormatSwitchBOn = 9,
    kFormatSwitchBOff = 10,
    kFormatTimeLimit = 11,   // the lesson's time limit
};
// The geometry command's first kind that sizes the window to its text.
constexpr uint16_t kFitText = 8;

// Exists for the compile-time check against kFormatRows. A new sub-command needs its enumerator,
// an entry here and a row; one left out of both lists still compiles, and WindowFormat then
// accepts it without doing anything.
constexpr FormatSub kFormatSubs[] = {
    kFormatLanguage, kFormatSizeClass,  kFormatAttributes, kFormatBackColour, kFormatTextColour, kFormatFont,
    kFormatSwitchAOn, kFormatSwitchAOff, kFormatSwitchBOn,  kFormatSwitchBOff, kFormatTimeLimit,
};

// The window's GWLP_ID value, which is the key its marks are filed under. It is not the WindowId
// made by casting the handle; marks.Set takes both.
uint32_t WindowIdOf(HWND w) { return uint32_t(GetWindowLongPtrW(w, GWLP_ID)); }

// Unpacks the caret position from one DWORD, high word first: 0x00030007 gives the pair 3, 7.
CaretPos Caret(HWND w) {
    const DWORD p = Wnd_GetCaretPos(w);
    return CaretPos{HIWORD(p), LOWORD(p)};
}

// Mark names are stored in lower case, so a name has to pass through here or LowerAnsi before it
// reaches marks.Set.
std::string MarkName(const std::u16string& name) { return ovw::LowerAnsi(base::NarrowAnsi(name)); }

// Lower-cases the name itself, so callers may pass it as read. With a null window the lookup
// carries no window id and an empty caret position; otherwise it carries the window's id and its
// current caret.
CaretPos FindMark(HWND w, const std::string& name) {
    if (!w) return WindowsState().marks.Find(nullptr, ovw::LowerAnsi(name), {});
    const uint32_t id = WindowIdOf(w);
    return WindowsState().marks.Find(&id, ovw::LowerAnsi(name), Caret(w));
}

// GetLangID of the language information library, bound on first use: the id of the language named `name`.
UINT LanguageId(const std::string& name) {
    using GetLangIdFn = UINT(WINAPI*)(int, LONG_PTR);
    // The static is initialised once, so a failed bind is not tried again and later calls return 0
    // as well. The library is never freed here, which keeps the function pointer valid.
    static const GetLangIdFn fn = ovw::BindOrdinal<GetLangIdFn>(LoadLibraryW(ovimport::ovkey::kFile),
                                                                ovimport::ovkey::GetLangID);
    return fn ? fn(LangByName, reinterpret_cast<LONG_PTR>(name.c_str())) : 0;
}

// Block order: window, line mode, then either a mark name or line, column mode and column. Line
// and column have separate modes, so one can be absolute while the other moves by a count.
intptr_t PlaceCaret(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    HWND w = Wnd_Target(receiving, r.U16());
    const uint16_t lineMode = r.U16();
    if (!r.Ok() || !Wnd_GetRichText(w)) return 0;
    // A placement closes the blank that was open before; only the mark branch below opens a new
    // one.
    WindowsState().blank = {};
    if (lineMode == kAtMark) {
        const std::string name = MarkName(r.Text16(player::CaretMarks::kMaxName));
        const CaretPos p = FindMark(w, name);
        // At the mark of a blank, what the window writes next fills the blank.
        WindowsState().blank = OpenBlank{w, name, false};
        return Wnd_MoveCaret(w, int(p.line), int(p.column), true);
    }
    const uint16_t line = r.U16(), columnMode = r.U16(), column = r.U16();
    if (!r.Ok()) return 0;
    const CaretPos now = Caret(w);
    // Relative moves count in 16 bits, so that a step back (a negative count in the word) wraps round.
    auto resolve = [](uint32_t current, uint16_t mode, uint16_t value) -> uint32_t {
        // The operand counts from 0 and the caret from 1, so 0 becomes 1. The sum is made in 32
        // bits, so 65535 gives 65536 and does not wrap to 0.
        if (mode == kAtLine) return uint32_t(value) + 1;
        if (mode == kByCount) {
            const uint16_t moved = uint16_t(current + value);
            return moved > 0 ? moved : current;
        }
        // Reached for kAtCaret and for unlisted modes: this coordinate stays where the caret is.
        return current;
    };
    uint32_t l = resolve(now.line, lineMode, line), c = resolve(now.column, columnMode, column);
    if (l == 0) l = 1;
    if (c == 0) c = 1;
    return Wnd_MoveCaret(w, int(l), int(c), true);
}

// The top line that a scroll mode asks for: a line at most `lines`, or -1 to scroll nothing.
struct ScrollRow {
    uint16_t code;  // LineMode
    int (*top)(HWND w, OperandReader& r, int lines);
};
constexpr ScrollRow kScrollRows[] = {
    {kAtCaret, [](HWND w, OperandReader&, int lines) { return std::min<int>(int(Caret(w).line), lines); }},
    {kAtMark,
     [](HWND w, OperandReader& r, int lines) {
         const int l = int(FindMark(w, MarkName(r.Text16(player::CaretMarks::kMaxName))).line);
         // A mark below the last line scrolls nothing, whereas the caret and count modes stop at
         // the last line instead.
         return l <= lines ? l : -1;
     }},
    {kAtLine,
     [](HWND, OperandReader& r, int lines) {
         const int l = r.U16();
         return r.Ok() && l <= lines ? l : -1;
     }},
    {kByCount,
     [](HWND w, OperandReader& r, int lines) {
         const int n = r.U16();
         return r.Ok() ? std::min(Wnd_GetTopLine(w) + n, lines) : -1;
     }},
};
static_assert(base::CodesUnique(kScrollRows), "two rows for one scroll mode");

// Any other mode scrolls nothing and succeeds.
intptr_t Scroll(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    // Here the mode comes before the window number, the reverse of caret placement, so these two
    // reads must not be swapped.
    const uint16_t mode = r.U16();
    HWND w = Wnd_Target(receiving, r.U16());
    HWND rtw = Wnd_GetRichText(w);
    if (!r.Ok() || !rtw) return 0;
    const ScrollRow* row = base::FindCode(kScrollRows, mode);
    if (!row) return 1;
    const int top = row->top(w, r, Wnd_GetLineCount(w));
    // An out-of-range line, or an operand too short for its mode, still counts as success.
    if (top < 0) return 1;
    RTW_SetTopLine(rtw, std::max(top, 1));
    if (IsWindowVisible(w)) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 1;
}

// A window-format sub-command on window w (whose rich-text window is rtw), its operand in r: 0 fails the
// command.
struct FormatRow {
    uint16_t code;  // FormatSub
    // Gets sub as well, because one function may serve several codes, such as both colours or the
    // on and off of a switch.
    intptr_t (*run)(HWND w, HWND rtw, uint16_t sub, OperandReader& r);
};

// Stores the language with the window and also applies it to the rich text. The plain language
// command does only the second, so the window's own setting survives it. Size, attributes, colours
// and font follow the same two-step pattern here.
intptr_t FormatLanguage(HWND w, HWND rtw, uint16_t, OperandReader& r) {
    const UINT id = LanguageId(base::NarrowAnsi(r.Text16(74)));
    Wnd_SetLanguage(w, id);
    RTW_SetLanguage(rtw, id);
    return 1;
}

intptr_t FormatSizeClass(HWND w, HWND rtw, uint16_t, OperandReader& r) {
    const uint16_t size = r.U16();
    if (!r.Ok()) return 0;
    Wnd_SetSizeClass(w, size);
    RTW_SetFontSize(rtw, size);
    return 1;
}

intptr_t FormatAttributes(HWND w, HWND rtw, uint16_t, OperandReader& r) {
    const uint16_t bits = r.U16();
    if (!r.Ok()) return 0;
    // Bits accumulate: with 1 set, an operand of 2 gives 3. Single bits cannot be taken away, so
    // removing one means sending 0 and then the bits to keep.
    const UINT attrs = bits ? (Wnd_GetAttributes(w) | bits) : 0;
    Wnd_SetAttributes(w, attrs);
    RTW_SetAttributes(rtw, attrs);
    return 1;
}

intptr_t FormatColour(HWND w, HWND rtw, uint16_t sub, OperandReader& r) {
    const uint16_t lo = r.U16(), hi = r.U16();
    if (!r.Ok()) return 0;
    // A 32-bit colour arrives as two words, low word first: 0x1234 then 0x0056 gives 0x00561234.
    const COLORREF c = COLORREF(lo) | COLORREF(hi) << 16;
    if (sub == kFormatBackColour) {
        Wnd_SetBackColour(w, c);
        RTW_SetBackColor(rtw, c);
    } else {
        Wnd_SetTextColour(w, c);
        RTW_SetTextColor(rtw, c);
    }
    return 1;
}

intptr_t FormatFont(HWND w, HWND rtw, uint16_t, OperandReader& r) {
    const std::string name = base::NarrowAnsi(r.Text16(31));
    Wnd_SetName(w, name.c_str());
    RTW_SetFont(rtw, name.c_str());
    return 1;
}

// Serves both the on and the off code: any sub other than kFormatSwitchAOn turns the switch off.
// It changes the rich text alone and stores nothing with the window.
intptr_t FormatSwitchA(HWND, HWND rtw, uint16_t sub, OperandReader&) {
    RTW_SetSwitchA(rtw, sub == kFormatSwitchAOn);
    return 1;
}

intptr_t FormatSwitchB(HWND, HWND rtw, uint16_t sub, OperandReader&) {
    RTW_SetSwitchB(rtw, sub == kFormatSwitchBOn);
    return 1;
}

// Touches no window. Without a hook the text stays unread and the command still succeeds.
intptr_t FormatTimeLimit(HWND, HWND, uint16_t, OperandReader& r) {
    if (WindowsState().hooks.timeLimit) WindowsState().hooks.timeLimit(r.Text16(80));
    return 1;
}

constexpr FormatRow kFormatRows[] = {
    {kFormatLanguage, FormatLanguage},   {kFormatSizeClass, FormatSizeClass}, {kFormatAttributes, FormatAttributes},
    {kFormatBackColour, FormatColour},   {kFormatTextColour, FormatColour},   {kFormatFont, FormatFont},
    {kFormatSwitchAOn, FormatSwitchA},   {kFormatSwitchAOff, FormatSwitchA},  {kFormatSwitchBOn, FormatSwitchB},
    {kFormatSwitchBOff, FormatSwitchB},  {kFormatTimeLimit, FormatTimeLimit},
};
static_assert(base::CodesUnique(kFormatRows), "two rows for one window-format sub-command");
// Together with the uniqueness check, this stops the build when the rows and kFormatSubs drift
// apart.
static_assert(base::RowsMatchCodes(kFormatRows, kFormatSubs), "every window-format sub-command has its row");

// Any other sub-command does nothing and succeeds.
intptr_t WindowFormat(HWND receiving, const CommandOperand& o) {
    OperandReader r(o.block);
    HWND w = Wnd_Target(receiving, r.U16());
    const uint16_t sub = r.U16();
    HWND rtw = Wnd_GetRichText(w);
    if (!r.Ok() || !rtw) return 0;
    const FormatRow* row = base::FindCode(kFormatRows, sub);
    return row ? row->run(w, rtw, sub, r) : 1;
}

// A corner of the geometry command: a mark (kind 1, an 8-bit name; its line and column read as y and x
// percent) or y, a second kind and x.
struct Corner {
    UINT kindY = 0, kindX = 0;
    int y = 0, x = 0;
};

// The caller reads the kind first and passes it in. A mark is looked up without a window, and its
// line and column become y and x, both with kind 2.
Corner ReadCorner(OperandReader& r, uint16_t kind) {
    Corner c;
    if (kind == kAtMark) {
        const CaretPos p = FindMark(nullptr, r.Text8(player::CaretMarks::kMaxName));
        c = {2, 2, int(p.line), int(p.column)};
    } else {
        c.kindY = kind;
        // Coordinates are signed, so the word 0xFFFB is read as -5.
        c.y = int16_t(r.U16());
        c.kindX = r.U16();
        c.x = int16_t(r.U16());
    }
    return c;
}

intptr_t Geometry(HWND receiving, const CommandOperand& o) {
    LessonWindowsState& s = WindowsState();
    OperandReader r(o.block);
    const uint16_t number = r.U16();
    const uint16_t first = r.U16();
    if (!r.Ok()) return 0;
    if (number == kTextWindow && (first == player::kTextHigh || first == player::kTextLow ||
                                  first == player::kTextLeft || first == player::kTextRight)) {
        // Remembered even when the text window does not exist yet.
        s.arrangement = first;
        if (s.text) {
            // The placed flags are cleared on both windows before Wnd_Arrange runs, so the new
            // arrangement is worked out with neither marked as placed.
            Wnd_SetPlaced(s.text, false);
            Wnd_SetPlaced(s.question, false);
            Wnd_Arrange();
        }
        return 1;
    }
    HWND w = Wnd_Target(receiving, number);
    if (!Wnd_GetRichText(w)) return 0;
    if (first == kFitText) {  // sized to its text, with x and y percent to spare
        // The fields are stored crosswise, kindX, y, kindY, x, so the order of these reads
        // matters.
        const uint16_t kindX = r.U16(), y = r.U16(), kindY = r.U16(), x = r.U16();
        if (!r.Ok()) return 0;
        RECT client{};
        GetClientRect(s.main, &client);
        // Both sizes are divisors below; an empty client area would divide by zero.
        if (client.right <= 0 || client.bottom <= 0) return 0;
        HWND rtw = Wnd_GetRichText(w);
        const int lines = Wnd_GetLineCount(w);
        // Text height plus frame and spare room, capped at the client height so that the
        // percentage cannot pass 100. With a client height of 600, y = 10 adds 60 pixels.
        const int height = std::min<int>(RTW_GetLinesHeight(rtw, 0, lines + 2) + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                                             2 + int(y) * client.bottom / 100,
                                         client.bottom);
        const int width = std::min<int>(RTW_GetTextWidth(rtw, 1000) + int(x) * client.right / 100 +
                                            2 * GetSystemMetrics(SM_CXDLGFRAME) + 24,
                                        client.right);
        const UINT units[4] = {kindX, kindY, kindX, kindY};
        // Pixels go back to whole percent, rounded down: 333 of 1000 gives 33. Here x and y are
        // used a second time, passed on unchanged beside the size.
        return Wnd_SetGeometry(w, units, x, y, width * 100 / client.right, height * 100 / client.bottom);
    }
    const Corner a = ReadCorner(r, first);
    // The second kind is read as the argument, before ReadCorner takes the rest of the corner from
    // the same reader.
    const Corner b = ReadCorner(r, r.U16());
    if (!r.Ok()) return 0;
    const UINT units[4] = {a.kindY, a.kindX, b.kindY, b.kindX};
    Wnd_SetGeometry(w, units, a.x, a.y, b.x, b.y);
    return 1;
}

intptr_t TutorialTitle(HWND receiving, const CommandOperand& o) {
    LessonWindowsState& s = WindowsState();
    OperandReader r(o.block);
    const uint16_t number = r.U16();
    if (!r.Ok()) return 0;
    HWND w = Wnd_Target(receiving, number);
    const UINT kind = Wnd_Kind(w);
    if (!IsTutorialKind(kind)) return 0;
    const UINT n = kind - kTutorialBase;
    std::string title = base::NarrowAnsi(r.Text16(80));
    // Tutorial n keeps its title in slot n - 1. The copy is cut to the slot's size, and the window
    // caption and menu text are both built from this stored copy, so they agree.
    std::snprintf(s.tutorialTitles[n - 1], sizeof s.tutorialTitles[n - 1], "%s", title.c_str());
    SetWindowTextA(w, s.tutorialTitles[n - 1]);
    if (HMENU bar = GetMenu(s.main)) {
        if (HMENU menu = GetSubMenu(bar, 2)) {
            char tail[32];
            // The tab sets the shortcut apart in the menu's right-hand column; tutorial 3 shows
            // Shift+F3.
            std::snprintf(tail, sizeof tail, "\tShift+F%u", n);
            const std::string text = std::string(s.tutorialTitles[n - 1]) + tail;
            // The item is found by command id and given the same id again, so its command keeps
            // working under the new text.
            ModifyMenuA(menu, TutorialMenuId(n), MF_BYCOMMAND | MF_STRING, TutorialMenuId(n), text.c_str());
            DrawMenuBar(s.main);
        }
    }
    return 1;
}

// Handles text of the form target=source, split at the first equals sign. A target that the hook
// knows as a variable goes to the assign hook with the whole block; otherwise the source mark's
// position is saved under the target name, so "b = a" puts mark b where a is.
intptr_t CopyMark(HWND w, const CommandOperand& o) {
    LessonWindowsState& s = WindowsState();
    OperandReader r(o.block);
    const std::string text = base::NarrowAnsi(r.Text16(200));
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return 0;
    const std::string target(base::Trim(std::string_view(text).substr(0, eq)));
    if (s.hooks.isVariable && s.hooks.isVariable(target))
        return s.hooks.assign ? s.hooks.assign(w, o.block) : 0;
    if (!Wnd_GetRichText(w)) return 0;
    // A long source name is cut to 31 characters, while a long target is refused on the next line.
    const std::string from(base::Trim(std::string_view(text).substr(eq + 1)).substr(0, 31));
    if (target.empty() || target.size() > 31 || from.empty()) return 0;
    const CaretPos p = FindMark(w, from);
    return s.marks.Set(WindowIdOf(w), reinterpret_cast<WindowId>(w), ovw::LowerAnsi(target), p) ? 1 : 0;
}

}  // namespace

void InstallCommandHandlers() {
    static bool installed = false;
    if (installed) return;
    // Set before the other installers run, so a nested call returns at once.
    installed = true;
    InstallTextCommands();
    InstallObjectCommands();

    // Adapts a handler taking a window and an operand to the registered signature: the id is
    // turned into a window at each call, the middle argument is dropped, and fn is copied into the
    // lambda so that it outlives this function.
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
        // Only the low byte of the flags is passed on: 0x0103 arrives as 3.
        return r.Ok() ? Wnd_Clear(target, BYTE(flags)) : 0;
    });
    on(op::kCaretPlace, [](HWND w, Op o) { return PlaceCaret(w, o); });
    on(op::kCaretMark, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        const std::string name = MarkName(r.Text16(player::CaretMarks::kMaxName));
        if (name.empty() || !Wnd_GetRichText(w)) return 0;
        // Files the mark at the caret's present position, under the receiving window's id; the
        // block names no other window.
        return WindowsState().marks.Set(WindowIdOf(w), reinterpret_cast<WindowId>(w), name, Caret(w)) ? 1 : 0;
    });
    on(op::kLet, [](HWND w, Op o) { return CopyMark(w, o); });
    on(op::kWindowFormat, [](HWND w, Op o) { return WindowFormat(w, o); });
    on(op::kGeometry, [](HWND w, Op o) { return Geometry(w, o); });
    on(op::kText8, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        // The temporary string lives until the call returns, so the pointer is valid for its
        // duration.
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
        if (w == WindowsState().question && WindowsState().hooks.answerLanguage) WindowsState().hooks.answerLanguage(name);
        return 1;
    });
    on(op::kTitle, [](HWND w, Op o) { return TutorialTitle(w, o); });
    on(op::kText, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        const std::u16string text = r.Text16();
        // char16_t and wchar_t are both 16 bits wide on Windows, which the cast relies on. The
        // length is passed explicitly, in 16-bit units.
        return Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(text.c_str()), int(text.size()));
    });
    on(op::kFont, [](HWND w, Op o) -> intptr_t {
        OperandReader r(o.block);
        HWND rtw = Wnd_GetRichText(w);
        if (!rtw) return 0;
        // Changes the rich text's font alone; the window-format font command also stores the name
        // with the window.
        RTW_SetFont(rtw, base::NarrowAnsi(r.Text16(31)).c_str());
        return 1;
    });
}
