// The lesson window class "OrvanWindow": creation with its rich-text control, the window procedure, the
// window-number slots, the text wrappers and the layout of the lesson windows in the main window.
#include "resources/ovres/OvresIds.h"
#include "player/windows/win/WindowsState.h"
#include "player/windows/win/WinHelpers.h"

#include "compat/win/Guards.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"

#include "suite/ovrtw/ovrtw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using player::StyleKind;

// Data() reads this long and OrvanWndProc hands the same offset to the window procedure template,
// so both must agree on it.
constexpr int kDataOffset = 0;  // window long 0 holds the window's data

// One lesson window: its data, kept at window long 0, and its messages.
struct WindowData {
    // The other members keep these defaults only until OnCreate, where ApplyKindStyle overwrites
    // the look with that of the window's kind.
    explicit WindowData(HWND window) : hwnd(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnCreate();
    LRESULT OnGetMinMaxInfo(MINMAXINFO* info);
    void OnMouse(UINT msg, LPARAM lp);

    HWND hwnd;
    // Null until OnCreate has made the control, and null again once Wnd_Destroy has ended it. Code
    // that sends to the control checks for this first.
    HWND rtw = nullptr;
    // Set by the text wrappers and Wnd_Clear whenever they touch the content. The command walk
    // reads it through ContentChanged after a section.
    bool changed = false;
    UINT language = 0;
    UINT sizeClass = 2;
    UINT attributes = 0;
    COLORREF textColour = 0x000000;
    COLORREF backColour = 0xFFFFFF;
    // Set once a command or a partner's placement has fixed the rectangle. Wnd_Arrange and
    // Wnd_PlaceDiagnostic then leave the window's position alone.
    bool placed = false;
    std::string name;  // the default font name, at most 31 bytes; empty = none
};

// Loaded in LessonWindows_Init. OnMouse also compares the current cursor with g_ibeam to recognise
// a drag, so the handles serve as state and not only as looks.
HCURSOR g_arrow, g_cross, g_ibeam;

// The way from a handle to its data. The class name is checked before the long is read, because in
// a window of another class the extra bytes would hold something else and the cast would yield a
// wild pointer. Null, destroyed and foreign handles all give null, which is why callers can pass a
// slot's content without testing it.
WindowData* Data(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, int(std::size(cls)));
    if (wcscmp(cls, kOrvanWindowClass) != 0) return nullptr;
    return reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, kDataOffset));
}

// Gives the address of the slot, so that callers can fill or clear it as well as read it.
// Tutorials count from 1 above kTutorialBase and their slots from 0: tutorial 1 is kTutorialBase +
// 1 and lies in tutorials[0]. A kind without a slot gives null.
HWND* SlotOf(UINT kind) {
    LessonWindowsState& s = WindowsState();
    switch (kind) {
    case kDiagnosticWindow: return &s.diagnostic;
    case kQuestionWindow: return &s.question;
    case kTextWindow: return &s.text;
    case kDirectionsWindow: return &s.directions;
    default: return IsTutorialKind(kind) ? &s.tutorials[kind - kTutorialBase - 1] : nullptr;
    }
}

// Every kind not named here, the tutorials included, takes the Tutorial style, so there is no
// failing case.
const player::WindowKindStyle& StyleOf(UINT kind) {
    const player::WindowKindStyles& s = WindowsState().styles;
    switch (kind) {
    case kDiagnosticWindow: return s.Of(StyleKind::Diagnostic);
    case kQuestionWindow: return s.Of(StyleKind::Question);
    case kTextWindow: return s.Of(StyleKind::Text);
    case kDirectionsWindow: return s.Of(StyleKind::Directions);
    default: return s.Of(StyleKind::Tutorial);
    }
}

// The tutorials are listed in the third popup of the main menu bar, index 2. Moving that popup in
// the menu means changing the index here.
HMENU TutorialsMenu() {
    HMENU bar = GetMenu(WindowsState().main);
    return bar ? GetSubMenu(bar, 2) : nullptr;
}

// `n` counts from 1. The tab starts the shortcut column of the menu item: tutorial 3 shows its
// title and, after the tab, Shift+F3.
std::string TutorialMenuText(UINT n) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "\tShift+F%u", n);
    return std::string(WindowsState().tutorialTitles[n - 1]) + tail;
}

// The height of one text line in the parent's own font, external leading included. A window that
// answers WM_GETFONT with null draws in the system font, so that one is measured; without a device
// context 16 pixels are assumed.
int LineHeightOf(HWND parent) {
    ovw::WindowDC dc(parent);
    if (!dc) return 16;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
    ovw::SelectGuard keep(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// A null window gives an empty rectangle instead of an uninitialised one, so sizes worked out from
// it are 0.
RECT ClientOf(HWND window) {
    RECT r{};
    if (window) GetClientRect(window, &r);
    return r;
}

// A window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // The rectangle is converted as two points, its top left and bottom right corners, from screen
    // to parent coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Converts edges to position and size: left 10, right 110 becomes left 10, width 100.
player::PixelRect PixelRectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

void Move(HWND window, const player::PixelRect& r) { MoveWindow(window, r.left, r.top, r.width, r.height, TRUE); }

// Lines are numbered from 1 and both ends count, so 1 to n covers the whole text. A missing window
// has a line count of 0 and so a height of 0.
int LinesHeight(HWND window) {
    const int n = Wnd_GetLineCount(window);
    return n > 0 ? RTW_GetLinesHeight(Wnd_GetRichText(window), 1, n) : 0;
}

bool HasLines(HWND window) { return window && Wnd_GetLineCount(window) > 0; }

// Sends the complete stored look to a control. RTW_ApplyFormat comes last, after all the values
// have been set. Wnd_ResetFormat sends only part of this.
void ApplyCreationFormat(HWND rtw, const WindowData& d) {
    RTW_SetLanguage(rtw, d.language);
    RTW_SetFont(rtw, d.name.c_str());
    RTW_SetFontSize(rtw, d.sizeClass);
    RTW_SetBackColor(rtw, d.backColour);
    RTW_SetTextColor(rtw, d.textColour);
    RTW_SetAttributes(rtw, d.attributes);
    RTW_SetSwitchA(rtw, 1);
    RTW_SetSwitchB(rtw, 1);
    RTW_ApplyFormat(rtw);
}

// The window takes a kind's default look, and so does its control.
void ApplyKindStyle(WindowData& d, const player::WindowKindStyle& style) {
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end. The language is left as it was; Wnd_ApplyKindStyle resets it before it comes
    // here.
    d.name.assign(style.name, strnlen(style.name, sizeof style.name));
    d.sizeClass = style.sizeClass;
    d.attributes = style.attributes;
    d.textColour = style.textColour;
    d.backColour = style.backColour;
    ApplyCreationFormat(d.rtw, d);
}

// Runs inside CreateWindowExW, before Wnd_Create has put the window in its slot, so it works from
// hwnd and not from the slot. The kind is the child id that was passed as the menu argument.
LRESULT WindowData::OnCreate() {
    const UINT kind = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
    const DWORD bits = kind == kQuestionWindow ? 1 : 3;
    rtw = CreateWindowExW(0, L"RTW_EnhancedEdit", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | bits, 0, 0, 1000, 1000,
                          hwnd, reinterpret_cast<HMENU>(1), WindowsState().instance, nullptr);
    if (!rtw) return 0;  // Wnd_Create hides a window without its control
    ApplyKindStyle(*this, StyleOf(kind));
    // The size of 1000 by 1000 above is only provisional. The control is fitted to the client area
    // here, and WM_SIZE keeps it so afterwards.
    RECT rc = ClientOf(hwnd);
    MoveWindow(rtw, 0, 0, rc.right, rc.bottom, FALSE);
    return 0;
}

// A window whose control is size-locked cannot be resized by its frame.
LRESULT WindowData::OnGetMinMaxInfo(MINMAXINFO* info) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Before the control exists, or while the window is no larger than a caption button, the
    // system's default limits apply.
    if (rtw && !RTW_GetSizeLock(rtw) && r.right - r.left > GetSystemMetrics(SM_CXSIZE) &&
        r.bottom - r.top > GetSystemMetrics(SM_CYSIZE)) {
        info->ptMaxSize = info->ptMaxTrackSize = POINT{r.right - r.left, r.bottom - r.top};
        return 0;
    }
    return DefWindowProcW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
}

// Follows a press, drag and release through the shared state: the press records its window, moving
// with a button down switches to the I-beam cursor, and the release acts on what it finds. While a
// wait command runs the mouse is ignored altogether.
void WindowData::OnMouse(UINT msg, LPARAM lp) {
    LessonWindowsState& s = WindowsState();
    if (s.waits.running) return;
    // Coordinates are signed 16-bit values: 0xFFFB must be read as -5, not 65531, when the mouse
    // is left of or above the client area.
    const POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
        s.mouseWindow = hwnd;
        // The focus does not stay here: WM_SETFOCUS in Dispatch passes it on to the main window
        // when that is the parent.
        SetFocus(hwnd);
        break;
    case WM_RBUTTONDOWN:
        s.mouseWindow = hwnd;
        s.pressPoint = pt;
        break;
    case WM_MOUSEMOVE:
        // With no button held the pointer shows what lies under it, a hot spot or nothing. With
        // any button held it becomes the I-beam, which marks a drag for WM_RBUTTONUP.
        if (!(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetKeyState(VK_RBUTTON) & 0x8000) &&
            !(GetKeyState(VK_MBUTTON) & 0x8000)) {
            HCURSOR c = s.hooks.hotspotCursor ? s.hooks.hotspotCursor(hwnd, pt) : nullptr;
            SetCursor(c ? c : g_arrow);
        } else {
            SetCursor(g_ibeam);
            s.lastPoint = pt;
        }
        break;
    case WM_RBUTTONUP:
        // The I-beam shows only if the mouse moved while a button was down, so a plain right click
        // grabs no text. A press that began in another lesson window does not count either.
        if (s.mouseWindow == hwnd && GetCursor() == g_ibeam) {
            if (s.hooks.textGrab) s.hooks.textGrab(hwnd, s.pressPoint, pt);
            SetCursor(g_arrow);
        }
        break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        if (s.mouseWindow != hwnd) break;
        // A click that answers the continue prompt is used up by it and does not also trigger a
        // hot spot under the pointer. While a feedback waits to be read, hot spots are dead as
        // well.
        if (s.waits.prompt) {
            SetActiveWindow(s.main);
            s.waits.prompt = false;
        } else if (!s.waits.diagnostic && s.hooks.hotspotClick) {
            s.hooks.hotspotClick(hwnd, pt);
        }
        // Checked apart from the prompt, so one click in the Diagnostic window can end both waits.
        if (hwnd == s.diagnostic) {
            SetActiveWindow(s.main);
            s.waits.diagnostic = false;
        }
        break;
    }
}

// Order matters in the default branch: the control's messages 0x464 to 0x466 lie inside the range
// from WM_USER (0x400) up, so they have to be picked out before the rest goes to the command
// table.
LRESULT WindowData::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    LessonWindowsState& s = WindowsState();
    switch (msg) {
    case WM_CREATE: return OnCreate();
    case WM_SIZE:
        // A size message can come before OnCreate has made the control; then there is nothing to
        // fit.
        if (rtw) MoveWindow(rtw, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Keeps the keyboard with the main window. A window with another parent, such as a pane
        // outside a lesson, keeps the focus it gets.
        if (s.main && GetParent(hwnd) == s.main) SetFocus(s.main);
        return 0;
    case WM_PAINT:
        // The control covers the client area and draws the text. The region must still be
        // validated, or Windows would keep sending WM_PAINT.
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_CLOSE:
        // Closing only hides the window, which keeps its text and its slot. Both waits end with
        // it, since otherwise the lesson would go on waiting for a window the student can no
        // longer see.
        s.waits.prompt = s.waits.diagnostic = false;
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));
    case WM_KEYDOWN:
    case WM_CHAR:
        return SendMessageW(GetParent(hwnd), msg, wp, lp);
    case WM_COMMAND:
        // A non-zero lp is the handle of a control that sends a notification; zero means a menu or
        // accelerator command, which gets the default handling.
        if (lp != 0) {
            if (!s.waits.diagnostic && s.hooks.wordTask) s.hooks.wordTask(lp, 1);
            // Posted, not sent, so that the focus moves to the main window, by way of the Question
            // window's WM_SETFOCUS, only after this notification has returned.
            if (s.question) PostMessageW(s.question, WM_SETFOCUS, 0, 0);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MOUSEMOVE:
    case WM_RBUTTONUP: case WM_LBUTTONUP: case WM_MBUTTONUP:
        OnMouse(msg, lp);
        return 0;
    default:
        if (msg >= 0x464 && msg <= 0x466) {
            if (!s.waits.diagnostic && s.hooks.wordTask) s.hooks.wordTask(lp, 0);
            return 0;
        }
        // Everything left from WM_USER up ends here. What is not a command of a walk gets 0 and
        // never reaches DefWindowProcW.
        if (msg >= WM_USER) return Lsn_DispatchCommand(hwnd, msg, wp, lp);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

// One state for all the lesson windows, made on first use, so it does not depend on the order in
// which static objects are initialised.
LessonWindowsState& WindowsState() {
    static LessonWindowsState state;
    return state;
}

LessonWaits& Lsn_Waits() { return WindowsState().waits; }
LessonHooks& Lsn_Hooks() { return WindowsState().hooks; }
player::WindowKindStyles& Wnd_KindStyles() { return WindowsState().styles; }
const player::CaretMarks& Lsn_Marks() { return WindowsState().marks; }
HWND Wnd_Main() { return WindowsState().main; }
void Wnd_SetPopupEdit(HWND popup) { WindowsState().popupEdit = popup; }
HWND Wnd_PopupEdit() { return WindowsState().popupEdit; }

void Wnd_ApplyKindStyle(HWND window, player::StyleKind kind) {
    WindowData* d = Data(window);
    if (!d || !d->rtw) return;
    // ApplyKindStyle sends the stored language to the control along with the rest, so it has to be
    // reset first.
    d->language = 0;
    ApplyKindStyle(*d, WindowsState().styles.Of(kind));
}

LRESULT CALLBACK OrvanWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::WindowProc<WindowData, kDataOffset>(hwnd, msg, wp, lp);
}

// Must run before any lesson window is created, since creation needs the instance and the class.
// It also resets all kind styles, so settings read earlier would be lost.
bool LessonWindows_Init(HINSTANCE instance, HWND main) {
    LessonWindowsState& s = WindowsState();
    s.instance = instance;
    s.main = main;
    g_arrow = LoadCursorW(nullptr, IDC_ARROW);
    g_cross = LoadCursorW(nullptr, IDC_CROSS);
    g_ibeam = LoadCursorW(nullptr, IDC_IBEAM);
    for (size_t i = 0; i < player::kStyleKinds; ++i) s.styles.kinds[i] = player::ParseWindowKindStyle("");
    ovw::WindowClass c;
    c.name = kOrvanWindowClass;
    c.procedure = OrvanWndProc;
    c.instance = instance;
    // The extra bytes have to hold at least the data pointer at offset 0, which takes 8 bytes in a
    // 64-bit build.
    c.extraBytes = kOrvanWindowExtra;
    c.cursor = g_arrow;
    c.background = ovw::SystemColourBackground(COLOR_WINDOW);
    if (!ovw::EnsureWindowClass(c)) return false;
    InstallCommandHandlers();
    return true;
}

void LessonWindows_StartLesson(player::LessonSession& session) {
    LessonWindowsState& s = WindowsState();
    // Only the address is kept: the session has to outlive the lesson, until
    // LessonWindows_DestroyAll clears it.
    s.session = &session;
    std::memset(s.tutorialTitles, 0, sizeof s.tutorialTitles);
}

// Empty slots need no test, as Wnd_Destroy returns 0 for them. The Question window goes last
// because Wnd_Destroy makes it the current window whenever the current one is destroyed.
void LessonWindows_DestroyAll() {
    LessonWindowsState& s = WindowsState();
    for (UINT n = kMaxTutorials; n >= 1; --n) Wnd_Destroy(s.tutorials[n - 1]);
    for (HWND w : {s.diagnostic, s.directions, s.text, s.question}) Wnd_Destroy(w);
    s.current = nullptr;
    s.marks.FreeAll();
    s.blank = {};
    std::memset(s.tutorialTitles, 0, sizeof s.tutorialTitles);
    s.arrangement = kTextHigh;
    s.session = nullptr;
}

// Gives back the existing window of the kind when there is one, without applying `lines` or
// `parent` to it. Only the Question window is visible from the start; the others are shown later.
// Any exception ends as null.
HWND Wnd_Create(UINT kind, int lines, HWND parent) {
    try {
        LessonWindowsState& s = WindowsState();
        HWND* slot = SlotOf(kind);
        if (!slot || !parent) return nullptr;
        if (*slot && IsWindow(*slot)) return *slot;

        const RECT client = ClientOf(parent);
        const bool dialogFrame = kind == kDiagnosticWindow || kind == kTextWindow;
        const int frame = GetSystemMetrics(dialogFrame ? SM_CYDLGFRAME : SM_CYBORDER);
        // For a negative line count the height does not depend on the font, so the parent is not
        // measured.
        const int height = player::CreationHeight(lines, client.bottom, lines < 0 ? 0 : LineHeightOf(parent), frame);
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        int top = 0;
        switch (kind) {
        case kQuestionWindow: style |= WS_VISIBLE | WS_BORDER; break;
        // The Diagnostic window starts at the foot of the client area: with a client height of 600
        // and a height of 150 its top is 450.
        case kDiagnosticWindow: style |= WS_DLGFRAME; top = client.bottom - height; break;
        case kTextWindow: style |= WS_DLGFRAME; s.arrangement = kTextHigh; break;
        default: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
        }
        std::wstring title;
        if (kind == kDirectionsWindow) title = player::ResourceString(IDS_DIRECTIONS_TITLE);
        const UINT n = IsTutorialKind(kind) ? kind - kTutorialBase : 0;
        if (n) {
            // A title already stored for this tutorial is kept. Otherwise the default is the
            // resource text with the number appended, cut to the size of the array.
            if (!s.tutorialTitles[n - 1][0]) {
                std::string t = player::ResourceStringA(IDS_TUTORIAL_TITLE) + std::to_string(n);
                std::snprintf(s.tutorialTitles[n - 1], sizeof s.tutorialTitles[n - 1], "%s", t.c_str());
            }
            title = base::WidenAnsi(s.tutorialTitles[n - 1]);
        }
        // The kind travels as the child id. OnCreate, Wnd_Kind and the mark functions read it back
        // from GWLP_ID, so it must not change during the window's life.
        HWND w = CreateWindowExW(0, kOrvanWindowClass, title.c_str(), style, 0, top, client.right, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kind)), s.instance, nullptr);
        if (!w) return nullptr;
        // OnCreate reports success even when the control could not be made, so the window exists
        // but can show nothing.
        if (!Wnd_GetRichText(w)) ShowWindow(w, SW_HIDE);
        *slot = w;
        if (n) {
            if (HMENU menu = TutorialsMenu()) {
                AppendMenuA(menu, MF_STRING, TutorialMenuId(n), TutorialMenuText(n).c_str());
                DrawMenuBar(s.main);
            }
        }
        return w;
    } catch (...) {
        return nullptr;
    }
}

// Takes the window out of everything that refers to it before the window itself goes: control,
// menu item, slot, current window, last option window and mouse window. A new holder of lesson
// window handles needs its own line here. 0 means the handle was not a lesson window.
int Wnd_Destroy(HWND window) {
    try {
        WindowData* d = Data(window);
        if (!d) return 0;
        LessonWindowsState& s = WindowsState();
        // Read while the window still exists, since the child id is needed below for the menu item
        // and the slot.
        const UINT kind = Wnd_Kind(window);
        d->name.clear();
        if (d->rtw) DestroyWindow(d->rtw);
        d->rtw = nullptr;
        if (IsTutorialKind(kind)) {
            if (HMENU menu = TutorialsMenu()) {
                DeleteMenu(menu, TutorialMenuId(kind - kTutorialBase), MF_BYCOMMAND);
                DrawMenuBar(s.main);
            }
        }
        if (HWND* slot = SlotOf(kind); slot && *slot == window) *slot = nullptr;
        // Later commands fall back to the Question window, or to no window when that is the one
        // being destroyed.
        if (s.current == window) s.current = s.question != window ? s.question : nullptr;
        if (s.lastOptionWindow == window) s.lastOptionWindow = nullptr;
        if (s.mouseWindow == window) s.mouseWindow = nullptr;
        DestroyWindow(window);
        return 1;
    } catch (...) {
        return 0;
    }
}

HWND Wnd_FromNumber(UINT number) {
    HWND* slot = SlotOf(number);
    // A slot can still hold the handle of a window that ended without Wnd_Destroy, so the handle
    // is tested before it is given out.
    return slot && *slot && IsWindow(*slot) ? *slot : nullptr;
}

UINT Wnd_Kind(HWND window) { return Data(window) ? UINT(GetWindowLongPtrW(window, GWLP_ID)) : 0; }

// ---- Text wrappers

HWND Wnd_GetRichText(HWND window) {
    WindowData* d = Data(window);
    return d ? d->rtw : nullptr;
}

namespace {

uint32_t WindowId(HWND window) { return uint32_t(GetWindowLongPtrW(window, GWLP_ID)); }
ULONGLONG Packed(player::CaretPos p) { return ULONGLONG(p.line) << 32 | p.column; }
player::CaretPos Unpacked(ULONGLONG p) { return {uint32_t(p >> 32), uint32_t(p)}; }

// Writes the text into the window's open blank when the caret stands where the blank takes text: at its mark
// before the first write (the blank's old text is replaced), at the end of what was written after it (the text
// goes on). The marks behind it move with the text. False when no blank waits there; a blank the caret has left
// is closed.
bool WriteInBlank(HWND window, HWND rtw, const wchar_t* text, size_t length) {
    LessonWindowsState& s = WindowsState();
    OpenBlank& open = s.blank;
    if (open.window != window) return false;
    const uint32_t id = WindowId(window);
    const std::optional<player::MarkedBlank> blank = s.marks.BlankOf(id, open.mark);
    // Before the first write the range runs over the blank's old text; afterwards it starts and
    // ends at the blank's end, so the replacement below only inserts.
    const player::CaretPos from = blank ? (open.written ? blank->to : blank->from) : player::CaretPos{};
    if (!blank || Unpacked(RTW_GetCaretPos(rtw)) != from) {
        open = {};
        return false;
    }
    // For example, a blank from 2:5 to 2:9 whose first write ends at 2:7 is reported to the marks
    // as 2:5 to 2:9 replaced, new end 2:7. The next write then expects the caret at 2:7.
    const ULONGLONG end = RTW_ReplaceText(rtw, Packed(from), Packed(blank->to), text, int(length));
    // The control refused the text. The blank stays open and the caller writes the text in the
    // usual way.
    if (end == 0) return false;
    s.marks.Replaced(id, from, blank->to, Unpacked(end), open.mark);
    open.written = true;
    return true;
}

}  // namespace

int Wnd_InsertTextA(HWND window, const char* text) {
    WindowData* d = Data(window);
    if (!d || !d->rtw || !text) return 0;
    d->changed = true;
    // The text is widened only when this window has an open blank; otherwise the 8-bit text goes
    // straight to the control.
    if (WindowsState().blank.window == window) {
        const std::wstring wide = base::WidenAnsi(text);
        if (WriteInBlank(window, d->rtw, wide.c_str(), wide.size())) return 1;
    }
    return RTW_InsertTextA(d->rtw, text);
}

int Wnd_InsertText(HWND window, const wchar_t* text, int length) {
    WindowData* d = Data(window);
    if (!d || !d->rtw || !text) return 0;
    d->changed = true;
    // A positive length is an upper bound and a terminator may end the text sooner: length 10 with
    // "abc" gives 3. Zero or less means the text runs to its terminator.
    const size_t n = length > 0 ? wcsnlen(text, size_t(length)) : wcslen(text);
    if (WriteInBlank(window, d->rtw, text, n)) return 1;
    return RTW_InsertText(d->rtw, text, length);
}

int Wnd_MoveCaret(HWND window, int line, int column, bool move) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw) return 0;
    return move ? RTW_MoveCaret(rtw, line, column) : RTW_SetCaretPos(rtw, line, column);
}

DWORD Wnd_GetCaretPos(HWND window) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw) return MAKELONG(1, 1);
    const ULONGLONG p = RTW_GetCaretPos(rtw);
    return MAKELONG(WORD(p & 0xFFFF), WORD((p >> 32) & 0xFFFF));
}

int Wnd_GetTopLine(HWND window) {
    HWND rtw = Wnd_GetRichText(window);
    return rtw ? RTW_GetTopLine(rtw) : 0;
}

int Wnd_GetLineCount(HWND window) {
    HWND rtw = Wnd_GetRichText(window);
    return rtw ? RTW_GetLineCount(rtw) : 0;
}

int Wnd_ShowCaret(HWND window, bool shown) {
    HWND rtw = Wnd_GetRichText(window);
    return rtw ? RTW_SetCaretVisible(rtw, shown ? 1 : 0) : 0;
}

int Wnd_GetLineMetric(HWND window, int line) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw) return 0;
    const ULONGLONG m = RTW_GetLineMetric(rtw, line);
    // The control packs two 32-bit values into one result; callers get their sum.
    return int(DWORD(m >> 32) + DWORD(m & 0xFFFFFFFF));
}

int Wnd_Clear(HWND window, BYTE flags) {
    WindowData* d = Data(window);
    if (!d || !d->rtw) return 0;
    // Bit 1 counts only when bit 0 is set: flags 0 and 2 both take the first branch, 1 clears part
    // 2 and 3 clears part 1.
    if (!(flags & 1)) RTW_ClearAll(d->rtw);
    else RTW_ClearPart(d->rtw, (flags & 2) ? 1 : 2);
    d->changed = true;
    // The text under the window's open blank is gone with it: what comes next is written as usual.
    if (WindowsState().blank.window == window) WindowsState().blank = {};
    return 1;
}

// ---- Per-window data

#define OV_ACCESSORS(Name, field, Type)                      \
    Type Wnd_Get##Name(HWND window) {                        \
        WindowData* d = Data(window);                        \
        return d ? Type(d->field) : Type{};                  \
    }                                                        \
    void Wnd_Set##Name(HWND window, Type value) {            \
        if (WindowData* d = Data(window)) d->field = value;  \
    }
// Each line makes a getter and a setter. For anything but a lesson window the getter gives zero or
// false and the setter does nothing. The setters change the stored value only; the control learns
// of a new format when it is sent, for instance by Wnd_ResetFormat.
OV_ACCESSORS(Changed, changed, bool)
OV_ACCESSORS(Language, language, UINT)
OV_ACCESSORS(SizeClass, sizeClass, UINT)
OV_ACCESSORS(Attributes, attributes, UINT)
OV_ACCESSORS(TextColour, textColour, COLORREF)
OV_ACCESSORS(BackColour, backColour, COLORREF)
OV_ACCESSORS(Placed, placed, bool)
#undef OV_ACCESSORS

void Wnd_SetName(HWND window, const char* name) {
    // At most 31 bytes are read and kept, so a longer name is cut. Null empties the name.
    if (WindowData* d = Data(window)) d->name = name ? std::string(name, strnlen(name, 31)) : std::string();
}

// Brings the control back to the stored values, including those changed through the setters since
// creation. The background colour is not sent.
void Wnd_ResetFormat(HWND window) {
    WindowData* d = Data(window);
    if (!d || !d->rtw) return;
    RTW_SetLanguage(d->rtw, d->language);
    RTW_SetFont(d->rtw, d->name.c_str());
    RTW_SetAttributes(d->rtw, d->attributes);
    RTW_SetTextColor(d->rtw, d->textColour);
    RTW_SetFontSize(d->rtw, d->sizeClass);
}

// ---- Layout

int Wnd_SetGeometry(HWND window, const UINT units[4], int left, int top, int right, int bottom) {
    LessonWindowsState& s = WindowsState();
    if (!Data(window) || units[0] != 2 || units[1] != 2 || units[2] != 2 || units[3] != 2) return 0;
    const RECT client = ClientOf(s.main);
    // The window has to stand in its new place before Wnd_PlacePartner runs, which reads its
    // actual rectangle to work out the partner's.
    Move(window, player::PercentPlacement(client.right, client.bottom, left, top, right, bottom));
    Wnd_SetPlaced(window, true);
    if (window == s.text) {
        s.arrangement = kTextPlaced;
        Wnd_PlacePartner(s.question);
    } else if (window == s.question) {
        Wnd_PlacePartner(s.text);
    }
    return 1;
}

// Gives the Text or Question window its rectangle from where the other one stands. It does so
// once: a window already placed is left alone, and this one counts as placed afterwards.
void Wnd_PlacePartner(HWND window) {
    LessonWindowsState& s = WindowsState();
    if (!Data(window) || Wnd_GetPlaced(window)) return;
    HWND partner = window == s.text ? s.question : s.text;
    if (!Data(partner)) return;
    Wnd_SetPlaced(window, true);
    const RECT client = ClientOf(s.main);
    Move(window, player::PartnerRect(client.right, client.bottom, PixelRectOf(RectInParent(partner))));
}

// Lays out the Text window first, because the Question window's rectangle is derived from where
// the Text window really ended up. A Text window without lines is hidden and the Question window
// is arranged as if there were none. Without a Question window nothing happens.
void Wnd_Arrange() {
    LessonWindowsState& s = WindowsState();
    if (!Data(s.question)) return;
    const RECT client = ClientOf(s.main);
    const int W = client.right, H = client.bottom;
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    const bool textShown = Data(s.text) && HasLines(s.text);
    if (Data(s.text)) {
        if (!textShown) {
            ShowWindow(s.text, SW_HIDE);
        } else {
            if (!Wnd_GetPlaced(s.text))
                Move(s.text, player::ArrangedTextRect(s.arrangement, W, H, LinesHeight(s.text), LinesHeight(s.question),
                                                      frame));
            ShowWindow(s.text, SW_SHOWNA);
            // Raised without activation, so the keyboard stays where it is. The visible tutorials
            // are raised after it and so remain in front of it.
            SetWindowPos(s.text, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // A child window is not activated by itself, so its frame is told to draw as active.
            SendMessageW(s.text, WM_NCACTIVATE, TRUE, 0);
            RedrawWindow(s.text, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
            for (HWND t : s.tutorials)
                if (t && IsWindowVisible(t))
                    SetWindowPos(t, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // The student's popup edit window stays in front of the lesson's windows: nothing else raises it.
            if (s.popupEdit && IsWindow(s.popupEdit))
                SetWindowPos(s.popupEdit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // A placed Question window keeps its rectangle, though the Text window above has still been
    // shown or hidden.
    if (!Wnd_GetPlaced(s.question)) {
        const player::PixelRect text = textShown ? PixelRectOf(RectInParent(s.text)) : player::PixelRect{};
        Move(s.question, player::ArrangedQuestionRect(s.arrangement, W, H, textShown ? &text : nullptr));
        RedrawWindow(s.question, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

// Sizes the feedback window to its text and hands the layout the height at which the question's
// text ends, so that the two can be kept apart. `below` stays 0 when there is no Question window.
void Wnd_PlaceDiagnostic() {
    LessonWindowsState& s = WindowsState();
    if (!Data(s.diagnostic) || Wnd_GetPlaced(s.diagnostic)) return;
    const RECT client = ClientOf(s.main);
    const int frame = GetSystemMetrics(SM_CYDLGFRAME);
    HWND rtw = Wnd_GetRichText(s.diagnostic);
    int below = 0;
    if (HWND q = Wnd_GetRichText(s.question)) {
        const int first = RTW_GetTopLine(q), last = std::max(1, RTW_GetLineCount(q));
        below = RectInParent(s.question).top + 4 + (last >= first ? RTW_GetLinesHeight(q, first, last) : 0) +
                RTW_GetLinesHeight(q, first, first + 1) + RTW_GetLineHeight(q, last);
    }
    const player::PixelRect r = player::DiagnosticRect(client.right, client.bottom, LinesHeight(s.diagnostic),
                                                       rtw ? RTW_GetTextWidth(rtw, 1000) : 0, frame, below);
    SetWindowPos(s.diagnostic, nullptr, r.left, r.top, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The window now holds all its lines: the control, which kept its caret line in view while the window was
    // smaller, shows them from the first.
    if (rtw) SendMessageW(rtw, WM_VSCROLL, SB_TOP, 0);
    // Its frame is drawn anew at the new size, so that the feedback stands apart from the lesson text.
    RedrawWindow(s.diagnostic, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}
