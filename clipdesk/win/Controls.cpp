// The main window's controls: the scale, the numbers, the transport and mark buttons and the two lists, made
// in place and subclassed so that Tab and Shift+Tab move the focus among them.
#include "clipdesk/win/ClipDeskInternal.h"

#include "compat/win/Guards.h"
#include "compat/win/Subclass.h"

#include <algorithm>

namespace clipdesk {

namespace {

// The subclassed controls: Tab and Shift+Tab move the focus among the main window's tab stops. The buttons and
// the scale take every key themselves; a list leaves the keys it does not use to the system.
LRESULT TabStop(const ovw::CallOn& next, HWND w, UINT msg, WPARAM wp, bool allKeys) {
    Editor& e = E();
    if (msg == WM_KEYDOWN && wp == VK_TAB) {
        e.focus = GetNextDlgTabItem(e.main, w, GetKeyState(VK_SHIFT) < 0);
        PostMessageW(e.main, WM_SETFOCUS, 0, 0);
        return 0;
    }
    if (msg == WM_GETDLGCODE && allKeys) return DLGC_WANTALLKEYS;
    return next();
}

// A button also names itself on the status line when the mouse is over it.
LRESULT ButtonFilter(const ovw::CallOn& next, HWND w, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_MOUSEMOVE) ShowStatusText(UINT(GetDlgCtrlID(w)));
    return TabStop(next, w, msg, wp, true);
}
LRESULT ComboBoxFilter(const ovw::CallOn& next, HWND w, UINT msg, WPARAM wp, LPARAM) {
    return TabStop(next, w, msg, wp, false);
}
LRESULT ScrollBarFilter(const ovw::CallOn& next, HWND w, UINT msg, WPARAM wp, LPARAM) {
    return TabStop(next, w, msg, wp, true);
}

using ButtonSubclass = ovw::Subclass<ButtonFilter>;
using ComboBoxSubclass = ovw::Subclass<ComboBoxFilter>;
using ScrollBarSubclass = ovw::Subclass<ScrollBarFilter>;

}  // namespace

}  // namespace clipdesk

using namespace clipdesk;

// The subclasses' procedures, exported by ordinal (clipdesk.def).
extern "C" LRESULT CALLBACK ButtonProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ButtonSubclass::Procedure(w, msg, wp, lp);
}
extern "C" LRESULT CALLBACK ComboBoxProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ComboBoxSubclass::Procedure(w, msg, wp, lp);
}
extern "C" LRESULT CALLBACK ScrollBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ScrollBarSubclass::Procedure(w, msg, wp, lp);
}

namespace clipdesk {

namespace {

HWND Control(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, E().main,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), E().instance, nullptr);
}

// A mark's label, and the display of the mark's number right after the label's text, up to `right`.
void MarkLabel(UINT textId, int x, int y, int right, int numberId) {
    const std::wstring label = Str(textId);
    SIZE size{};
    {
        ovw::WindowDC dc(E().main);
        ovw::SelectGuard font(dc, GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &size);
    }
    const int at = std::min(x + int(size.cx) + 6, right - 30);
    Control(L"STATIC", label.c_str(), SS_LEFTNOWORDWRAP, x, y, at - x, 20, -1);
    Control(L"STATIC", L"0", SS_LEFTNOWORDWRAP, at, y, right - at, 20, numberId);
}

}  // namespace

void CreateControls(HWND main) {
    Editor& e = E();
    e.main = main;
    RECT rc{};
    GetClientRect(main, &rc);
    const int B = rc.bottom;
    auto text = [](UINT id) { return Str(id); };
    Control(L"STATIC", text(IDS_CD_POSITION).c_str(), SS_CENTER, 7, B - 150, 75, 20, -1);
    Control(L"STATIC", L"0", SS_CENTER, 1, B - 130, 85, 20, IDC_CD_POSITION);
    Control(L"SCROLLBAR", L"", SBS_HORZ | WS_TABSTOP, 85, B - 150, 400, 20, IDC_CD_SCALE);
    Control(L"STATIC", text(IDS_CD_LENGTH).c_str(), SS_CENTER, 490, B - 150, 75, 20, -1);
    Control(L"STATIC", L"0", SS_CENTER, 486, B - 130, 85, 20, IDC_CD_LENGTH);
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    Control(L"BUTTON", L"MARKBEG", button, 10, B - 97, 25, 22, IDC_CD_MARKBEG);
    MarkLabel(IDS_CD_MARK_IN, 40, B - 95, 165, IDC_CD_MARKIN_NUMBER);
    Control(L"BUTTON", L"MARKEND", button, 170, B - 97, 25, 22, IDC_CD_MARKEND);
    MarkLabel(IDS_CD_MARK_OUT, 200, B - 95, 325, IDC_CD_MARKOUT_NUMBER);
    Control(L"STATIC", text(IDS_CD_DEVICE_NAME).c_str(), SS_RIGHT, 330, B - 95, 110, 20, -1);
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    Control(L"COMBOBOX", L"", combo, 445, B - 101, 120, 100, IDC_CD_MEDIA);
    Control(L"BUTTON", L"RECORD", button | WS_DISABLED, 10, B - 55, 25, 22, IDC_CD_RECORD);
    const struct { const wchar_t* name; int x, id; } buttons[] = {
        {L"PLAY", 40, IDC_CD_PLAY},         {L"STOP", 70, IDC_CD_STOP},           {L"PREVMARK", 117, IDC_CD_PREVMARK},
        {L"REWIND", 147, IDC_CD_REWIND},    {L"FORWARD", 177, IDC_CD_FORWARD},    {L"NEXTMARK", 207, IDC_CD_NEXTMARK},
        {L"NAMEMARK", 255, IDC_CD_NAMEMARK}, {L"UPDATEMARK", 285, IDC_CD_UPDATEMARK}, {L"DELETEMARK", 315, IDC_CD_DELETEMARK},
    };
    for (const auto& b : buttons) Control(L"BUTTON", b.name, button, b.x, B - 55, 25, 22, b.id);
    Control(L"STATIC", text(IDS_CD_CLIP_NAME).c_str(), SS_RIGHT, 340, B - 54, 100, 20, -1);
    Control(L"COMBOBOX", L"", combo, 445, B - 58, 120, 100, IDC_CD_CLIPS);
    // Every button, both lists and the scale move the focus with Tab themselves.
    for (int id = IDC_CD_SCALE; id <= IDC_CD_CLIPS; ++id) {
        HWND c = GetDlgItem(main, id);
        if (!c) continue;
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        const bool isCombo = lstrcmpiW(cls, L"ComboBox") == 0, isScroll = lstrcmpiW(cls, L"ScrollBar") == 0;
        if (!isCombo && !isScroll && lstrcmpiW(cls, L"Button") != 0) continue;   // the number displays
        (isCombo ? ComboBoxSubclass::Install : isScroll ? ScrollBarSubclass::Install : ButtonSubclass::Install)(c);
    }
    e.focus = GetDlgItem(main, IDC_CD_MARKBEG);
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(gui), FALSE);
    CreateDrawingTools();
    SendDlgItemMessageW(main, IDC_CD_POSITION, WM_SETFONT, reinterpret_cast<WPARAM>(e.statusFont), FALSE);
    SendDlgItemMessageW(main, IDC_CD_LENGTH, WM_SETFONT, reinterpret_cast<WPARAM>(e.statusFont), FALSE);
}

}  // namespace clipdesk
