/*
 * Paints the frame's status bar, keeps its texts and runs the Go to Line dialog. One static
 * StatusBarState serves the whole program, so the window handles passed in matter little. A change
 * ends in RedrawField, which invalidates one field's rectangle; Paint then works out the key
 * states, line and column afresh, while the message is stored ahead of painting. CreateStatusBar
 * needs the class registered first, and sets frame, module and measurements before the window
 * exists because the creation messages read them. WM_DESTROY frees the font and clears the handle,
 * after which redraw requests do nothing.
 */
#include "editor/shell/win/StatusBar.h"

#include <algorithm>
#include <string>

#include "editor/host/win/AuthorHost.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/Guards.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OvarcIds.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"
#include "editor/shell/win/ShellDialogs.h"

namespace {

constexpr wchar_t kClassName[] = L"StatusBar";
constexpr size_t kMessageChars = 255;
// Characters of a menu item's text that ShowMenuHelp appends to a fallback string; its buffer has
// one more for the terminator.
constexpr int kItemTextChars = 200;

struct StatusBarState {
    HWND bar = nullptr, frame = nullptr;
    HINSTANCE module = nullptr;
    HFONT font = nullptr;
    // Pixels, set by Measure: the system border width, the bar's height, the width of one
    // right-hand field, and the space between fields.
    int border = 1, height = 0, field = 0, gap = 0;
    std::wstring message;
    // The string the message came from, 0 after the menu closed; ShowMenuHelp compares it to avoid
    // redrawing the same help.
    UINT messageId = 0;
    // Set only by ordinary menu commands, so it survives a move over a popup or the system menu
    // until the menu closes.
    UINT menuItem = 0;
    // Toggle states (0 or 1) found by the last Paint. The -1 matches neither, so the first
    // indicator update asks for a redraw.
    int numDrawn = -1, capsDrawn = -1;
    std::wstring caps, num, line, column;  // as last drawn
};

StatusBarState& Bar() {
    static StatusBarState state;
    return state;
}

// The fields from the right edge inwards: column, line, Num Lock, Caps Lock; the message takes the rest.
RECT FieldRect(StatusField field) {
    const StatusBarState& s = Bar();
    RECT client{};
    GetClientRect(s.bar, &client);
    const int top = 3 * s.border, bottom = s.height - 2 * s.border;
    int right = client.right - s.gap;
    const int fromRight = field == StatusField::Column ? 0
                          : field == StatusField::Line ? 1
                          : field == StatusField::Num  ? 2
                          : field == StatusField::Caps ? 3
                                                       : 4;
    right -= fromRight * (s.field + s.gap);
    // On a narrow frame the right edge would fall left of the gap; the maximum then gives an empty
    // rectangle instead of an inverted one.
    if (field == StatusField::Message) return RECT{s.gap, top, std::max(s.gap, right), bottom};
    return RECT{right - s.field, top, right, bottom};
}

void DrawField(HDC dc, StatusField field, const std::wstring& text) {
    const StatusBarState& s = Bar();
    RECT r = FieldRect(field);
    // RedrawField invalidates without erasing, so the old text has to be covered here, or a
    // shorter text would leave the end of a longer one standing.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // A sunken panel: shadow above and left, highlight below and right.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    {
        // The scope ends before the pens are deleted, since a pen must not be deleted while a
        // device context still has it selected.
        ovw::SelectGuard pen(dc, shadow);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right, r.top);
        SelectObject(dc, light);
        // LineTo leaves out its end point, so the highlight starts one pixel below the top and
        // stops one short of the left edge, and the shadow keeps both of those corners.
        MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left, r.bottom - 1);
    }
    DeleteObject(shadow);
    DeleteObject(light);
    // Keeps the text inside the panel's lines and a little off its sides. The height left is
    // exactly the font's, as Measure adds just enough border widths for it.
    RECT inner{r.left + 2 * s.border + 1, r.top + 1, r.right - 2 * s.border, r.bottom - 1};
    ovw::SelectGuard font(dc, s.font);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, text.c_str(), int(text.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

// Pads with zeros on the left to at least `digits` characters and never shortens: 7 with 4 digits
// gives "0007", 123456 with 5 stays "123456".
std::wstring Numbered(int value, int digits) {
    std::wstring text = std::to_wstring(value);
    if (int(text.size()) < digits) text.insert(0, size_t(digits - int(text.size())), L'0');
    return text;
}

// Leaves both texts empty when there is no current edit window or it has no edit data, so the two
// fields are painted blank.
void ComputeLineColumn() {
    StatusBarState& s = Bar();
    HWND pane = GetCurrentEditor();
    if (!pane || !Mle_GetData(pane)) {
        s.line.clear();
        s.column.clear();
        return;
    }
    const uint64_t caret = Mle_GetCaret(pane);
    s.column = Numbered(int(uint32_t(caret)) + 1, 4);
    s.line = Numbered(int(uint32_t(caret >> 32)) + 1, 5);
}

// Brings the whole state up to date whichever field was invalidated; painting is clipped to the
// invalid area, so a single-field redraw does not flicker the rest.
void Paint(HWND bar) {
    StatusBarState& s = Bar();
    ovw::PaintDC dc(bar);
    RECT client{};
    GetClientRect(bar, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HPEN line = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    {
        ovw::SelectGuard pen(dc, line);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, client.right, 0);
    }
    DeleteObject(line);
    // The low bit of GetKeyState is the toggle state, not whether the key is down. It is kept so
    // that the indicator updates can tell a change.
    s.capsDrawn = GetKeyState(VK_CAPITAL) & 1;
    s.numDrawn = GetKeyState(VK_NUMLOCK) & 1;
    s.caps = s.capsDrawn ? L"CAPS" : L"";
    s.num = s.numDrawn ? L"NUM" : L"";
    ComputeLineColumn();
    DrawField(dc, StatusField::Message, s.message);
    DrawField(dc, StatusField::Caps, s.caps);
    DrawField(dc, StatusField::Num, s.num);
    DrawField(dc, StatusField::Line, s.line);
    DrawField(dc, StatusField::Column, s.column);
}

void RedrawField(StatusField field) {
    StatusBarState& s = Bar();
    // A hidden bar is skipped: showing it paints it from the current state anyway. Until then the
    // line and column texts stay as they were last painted.
    if (!s.bar || !IsWindowVisible(s.bar)) return;
    const RECT r = FieldRect(field);
    InvalidateRect(s.bar, &r, FALSE);
    // Paints at once instead of waiting for the message queue to run empty, so the field keeps up
    // with typing.
    UpdateWindow(s.bar);
}

// Places the bar along the bottom of the frame's client area.
void Place() {
    StatusBarState& s = Bar();
    if (!s.bar || !s.frame) return;
    RECT client{};
    GetClientRect(s.frame, &client);
    // Runs from the bar's own WM_SIZE and may cause another one. That ends by itself, because the
    // second call asks for the size the bar already has and no further WM_SIZE follows.
    SetWindowPos(s.bar, nullptr, 0, client.bottom - s.height, client.right, s.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Works on the frame's device context because the bar does not exist yet; CreateStatusBar needs
// the height to create it.
void Measure(HWND frame) {
    StatusBarState& s = Bar();
    s.border = std::max(1, GetSystemMetrics(SM_CXBORDER));
    ovw::WindowDC dc(frame);
    // The font is made once and kept until WM_DESTROY, since painting uses it each time.
    if (!s.font) {
        LOGFONTW lf{};
        // Ten points in pixels; the minus sign asks for character height without internal leading.
        // At 96 dots per inch this is -13.
        lf.lfHeight = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        wcscpy(lf.lfFaceName, L"Helv");
        s.font = CreateFontIndirectW(&lf);
    }
    ovw::SelectGuard font(dc, s.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // FieldRect takes 5 of the 7 borders as margin and the panel lines take the rest. With border
    // 1 and a 16-pixel font the bar is 23 high, a field 18 and its text area 16.
    s.height = 7 * s.border + tm.tmHeight + tm.tmExternalLeading;
    s.gap = 9 * s.border;
    // Three of the widest characters, as long as the five digits of a line number and "CAPS" fit as well.
    SIZE digits{}, caps{};
    GetTextExtentPoint32W(dc, L"00000", 5, &digits);
    GetTextExtentPoint32W(dc, L"CAPS", 4, &caps);
    s.field = std::max({int(3 * tm.tmMaxCharWidth), int(digits.cx), int(caps.cx)}) + 6 * s.border;
}

// Stores the text even when nothing is redrawn, so with `repaint` false it appears at the next
// paint. Longer texts are cut to 255 characters. `bar` is only tested for null: the redraw goes to
// the bar in the shared state.
void SetMessage(HWND bar, std::wstring text, UINT id, bool repaint) {
    StatusBarState& s = Bar();
    if (text.size() > kMessageChars) text.resize(kMessageChars);
    s.message = std::move(text);
    s.messageId = id;
    if (repaint && bar) RedrawField(StatusField::Message);
}

}  // namespace

ATOM RegisterStatusBarClass(HINSTANCE instance) {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, on which Go to Line depends.
    return ovw::EnsureWindowClass({.name = kClassName,
                                   .procedure = SB_WndProc,
                                   .instance = instance,
                                   .style = CS_DBLCLKS,
                                   .extraBytes = 4,
                                   .cursor = ovw::SystemCursor(IDC_ARROW),
                                   .background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))});
}

HWND CreateStatusBar(HWND frame, HINSTANCE module) {
    StatusBarState& s = Bar();
    // Frame and module go in first: during CreateWindowExW, WM_CREATE already loads the prompt
    // from the module and WM_SIZE places the bar in the frame.
    s.frame = frame;
    s.module = module;
    Measure(frame);
    RECT client{};
    GetClientRect(frame, &client);
    s.bar = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, client.bottom - s.height, client.right,
                            s.height, frame, nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(frame, GWLP_HINSTANCE)),
                            nullptr);
    return s.bar;
}

namespace {

// The bar's state is the process's one (Bar()): a message needs no object of its own.
class StatusBarWindow {
public:
    explicit StatusBarWindow(HWND bar) : bar_(bar) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        StatusBarState& s = Bar();
        switch (msg) {
        case WM_CREATE:
            // Set here and not just from CreateWindowExW's result, because the WM_SIZE that
            // follows within creation needs the handle in Place.
            s.bar = bar_;
            SetMessage(nullptr, ovw::LoadResourceString(s.module, IDS_STATUS_PROMPT), IDS_STATUS_PROMPT, false);
            return 0;
        case WM_SIZE: Place(); return 0;
        case WM_PAINT: Paint(bar_); return 0;
        case WM_LBUTTONDBLCLK: GoToLineDialog(bar_); return 0;
        case WM_DESTROY:
            // With the font cleared, a later CreateStatusBar makes a new one; with the handle
            // cleared, StatusBarHeight answers 0.
            if (s.font) DeleteObject(s.font);
            s.font = nullptr;
            s.bar = nullptr;
            return 0;
        }
        return DefWindowProcW(bar_, msg, wp, lp);
    }

private:
    HWND bar_;
};

}  // namespace

LRESULT CALLBACK SB_WndProc(HWND bar, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<StatusBarWindow>(bar, msg, wp, lp);
}

int StatusBarHeight() { return Bar().bar ? Bar().height : 0; }

void OnMenuSelect(HWND frame, HMENU menu, UINT item, UINT flags, std::span<const PopupHelp> popups) {
    StatusBarState& s = Bar();
    // Windows reports a closed menu with these flags and a null menu. Id 0 and an empty text let
    // the next ShowMenuHelp through even for the item shown before.
    if (flags == 0xFFFF && !menu) {  // the menu closed
        s.menuItem = 0;
        SetMessage(s.bar, L"", 0, true);
        return;
    }
    UINT id = item;
    // Tested before MF_POPUP, because opening the system menu sets both flags and must not be
    // looked up among the menu bar's popups.
    if (flags & MF_SYSMENU) {
        id = (flags & MF_POPUP) ? IDS_HELP_SYSTEM_MENU : item;
    } else if (flags & MF_POPUP) {
        // For a popup, `item` is a position and not a command, so the popup is recognised by
        // comparing its handle with those at the listed positions.
        HMENU popup = GetSubMenu(menu, int(item));
        HMENU bar = GetMenu(frame);
        // While a pane is maximised its system menu stands first on the menu bar.
        const int offset = IsActivePaneZoomed() ? 1 : 0;
        // With a maximised pane, menu 3 of the table is found at position 4 of the bar.
        auto top = [&](int i) { return bar ? GetSubMenu(bar, i + offset) : nullptr; };
        static const PopupHelp authoring[] = {
            {0, -1, IDS_HELP_POPUP_FILE},   {1, -1, IDS_HELP_POPUP_EDIT},    {2, -1, IDM_LANGUAGE_FIRST},
            {3, -1, IDS_HELP_POPUP_INSERT}, {4, -1, IDS_HELP_POPUP_TASKS},   {5, -1, IDS_HELP_POPUP_LESSON},
            {6, -1, IDS_HELP_POPUP_TOOLS},  {7, -1, IDS_HELP_POPUP_WINDOW},  {8, -1, IDS_HELP_POPUP_HELP},
            {3, 1, IDS_HELP_INSERT_GROUP_B}, {3, 3, IDS_HELP_POPUP_GROUP1},  {3, 10, IDS_HELP_POPUP_GROUP2},
            {3, 11, IDS_HELP_POPUP_GROUP3}, {3, 12, IDS_HELP_POPUP_GROUP4},  {3, 13, IDS_HELP_INSERT_GROUP_A},
            {1, 16, IDS_HELP_POPUP_CONTROL_CHARS}, {7, 4, IDS_HELP_POPUP_DESKTOP}};
        if (popups.empty()) popups = authoring;
        // Stays when no entry matches. The loop runs to the end, so of several matching entries
        // the last would count.
        id = IDS_SELECT_ITEM;
        for (const PopupHelp& p : popups) {
            HMENU holder = top(p.menu);
            if (popup && holder && (p.item < 0 ? holder : GetSubMenu(holder, p.item)) == popup) id = p.id;
        }
    } else {
        s.menuItem = item;
    }
    ShowMenuHelp(s.bar, menu, id, true);
}

void ShowMenuHelp(HWND bar, HMENU menu, UINT stringId, bool repaint) {
    StatusBarState& s = Bar();
    // Saves a reload and redraw while the mouse stays on one item. An emptied message does not
    // count as shown.
    if (stringId == s.messageId && !s.message.empty()) return;
    // Command ids double as string ids, so an item's help is the string with its own number; the
    // fallbacks serve items added at run time, such as tools.
    std::wstring text = ovw::LoadResourceString(s.module, stringId);
    if (text.empty()) {
        const UINT fallback = stringId >= IDM_LANGUAGE_FIRST && stringId <= IDM_LANGUAGE_LAST ? IDS_SWITCH_KEYBOARD_TO
                              : stringId >= IDM_TOOL_FIRST && stringId <= IDM_TOOL_FIRST + 50 ? IDM_TOOL_FIRST
                                                                                              : IDS_SELECT_ITEM;
        text = ovw::LoadResourceString(s.module, fallback);
        wchar_t item[kItemTextChars + 1] = {};
        // A popup's help id is no command in the menu; the lookup then fails and the zeroed buffer
        // adds nothing.
        if (menu) GetMenuStringW(menu, stringId, item, kItemTextChars + 1, MF_BYCOMMAND);
        text += item;
    }
    // The item's own id is stored, not the fallback's, so two tools sharing one fallback string
    // still replace each other's text.
    SetMessage(bar, std::move(text), stringId, repaint);
}

// Unlike ShowMenuHelp this sets the message even when the id is unchanged, since the value may
// differ.
void ShowStatusMessage(HWND bar, int value, int stringId, bool repaint) {
    const std::wstring number = std::to_wstring(value);
    SetMessage(bar, FillValues(ovw::LoadResourceString(Bar().module, UINT(stringId)), {number}), UINT(stringId), repaint);
}

void ShowStatusMessage(HWND bar, const wchar_t* value, int stringId, bool repaint) {
    // A null value is filled in as an empty text.
    SetMessage(bar, FillValues(ovw::LoadResourceString(Bar().module, UINT(stringId)), {value ? value : L""}),
               UINT(stringId), repaint);
}

UINT LastMenuItem() { return Bar().menuItem; }

void UpdateNumIndicator(HWND) {
    if ((GetKeyState(VK_NUMLOCK) & 1) != Bar().numDrawn) RedrawField(StatusField::Num);
}

void UpdateCapsIndicator(HWND) {
    if ((GetKeyState(VK_CAPITAL) & 1) != Bar().capsDrawn) RedrawField(StatusField::Caps);
}

// Redraws without comparing first: the position is worked out only in Paint.
void UpdateLineColumn(HWND) {
    RedrawField(StatusField::Line);
    RedrawField(StatusField::Column);
}

std::wstring StatusFieldText(StatusField field) {
    const StatusBarState& s = Bar();
    switch (field) {
    // The message is the one last set, even if not painted yet; the other texts date from the last
    // paint.
    case StatusField::Message: return s.message;
    case StatusField::Caps: return s.caps;
    case StatusField::Num: return s.num;
    case StatusField::Line: return s.line;
    case StatusField::Column: return s.column;
    }
    return {};
}

// --- Go to Line -------------------------------------------------------------------------------------------

namespace {

// Ends with the line number typed (digits only), 0 when cancelled.
class GoToLineBox : public ovw::DialogObject<GoToLineBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        // Five characters keep the number at 99999 or below.
        SendDlgItemMessageW(dialog_, IDC_GO_TO_LINE_NUMBER, EM_LIMITTEXT, 5, 0);
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) {
        if (id == IDCANCEL) return End(0);
        if (id != IDOK) return FALSE;
        BOOL number = FALSE;
        const UINT line = GetDlgItemInt(dialog_, IDC_GO_TO_LINE_NUMBER, &number, FALSE);
        // A typed 0 ends the dialog with the same result as Cancel, and GoToLineDialog then leaves
        // the caret alone.
        if (number) return End(INT_PTR(line));
        const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog_, GWLP_HINSTANCE));
        MessageBoxW(dialog_, ovw::LoadResourceString(module, IDS_DIGITS_ONLY).c_str(),
                    ovw::LoadResourceString(module, IDS_MESSAGE).c_str(), MB_OK | MB_ICONEXCLAMATION);
        // An empty field or one with other characters lands here: the dialog stays open with the
        // focus back in the field.
        SetFocus(GetDlgItem(dialog_, IDC_GO_TO_LINE_NUMBER));
        return TRUE;
    }
};

}  // namespace

INT_PTR CALLBACK GoToLineDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<GoToLineBox>(dialog, msg, wp, lp);
}

void GoToLineDialog(HWND bar) {
    HWND pane = GetCurrentEditor();
    if (!pane || !Mle_GetData(pane)) return;
    // Modal over the frame that holds the pane, whose menus and keys wait while it is open.
    const INT_PTR asked = RunModalDialog(Bar().module, GetAncestor(pane, GA_ROOT), IDD_GO_TO_LINE, GoToLineDlgProc, 0);
    if (asked <= 0) return;
    // At least 1, so that an empty text still gives a valid first line.
    const int lines = std::max(1, Mle_GetNumLns(pane));
    const int line = int(std::min<INT_PTR>(asked, lines));
    Mle_MoveCaretTo(pane, 0, line - 1);
    UpdateLineColumn(bar);
}
