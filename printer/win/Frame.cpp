// The frame window: its toolbar, status line, menu commands and layout.
#include "printer/win/PrynterInternal.h"

#include "compat/win/WindowClass.h"
#include "printer/PrynterIds.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace prynter {

// Builds the frame window and routes its messages and commands. On WM_CREATE the toolbar, status
// line and view are made and kept in the shared g, and LayoutFrame then divides the client area
// among them whenever the size, a bar or the preview changes. Menu and toolbar commands arrive as
// WM_COMMAND and go through Command, which hands them to the document, printing, preview and help
// routines. RegisterFrameClass has to run before the frame can be created.
void LayoutFrame() {
    RECT c;
    GetClientRect(g.frame, &c);
    int top = 0, bottom = c.bottom;
    const bool previewing = g.preview.window != nullptr;
    // During a preview top stays 0, so the preview window starts at the frame's upper edge and
    // takes the toolbar's strip.
    if (g.toolbar && IsWindowVisible(g.toolbar) && !previewing) {
        SendMessageW(g.toolbar, TB_AUTOSIZE, 0, 0);
        RECT t;
        GetWindowRect(g.toolbar, &t);
        top = t.bottom - t.top;
    }
    if (g.status && IsWindowVisible(g.status)) {
        // The status bar places itself along the parent's bottom edge on WM_SIZE, so its height is
        // read only afterwards.
        SendMessageW(g.status, WM_SIZE, 0, 0);
        RECT s;
        GetWindowRect(g.status, &s);
        bottom -= s.bottom - s.top;
        // These are right edges, not widths: a client 800 wide gives 680 and 740, and -1 runs the
        // last part to the border. A very narrow frame would give negative edges, hence the floor
        // of 0.
        const int parts[] = {std::max(0L, c.right - 120), std::max(0L, c.right - 60), -1};
        SendMessageW(g.status, SB_SETPARTS, 3, LPARAM(parts));
    }
    HWND main = previewing ? g.preview.window : g.view;
    if (main) MoveWindow(main, 0, top, c.right, std::max(0, bottom - top), TRUE);
}

void ShowStatusKeys() {
    if (!g.status) return;
    // The low bit of GetKeyState tells whether the key is toggled on, not whether it is held down.
    SendMessageW(g.status, SB_SETTEXTW, 1, LPARAM((GetKeyState(VK_CAPITAL) & 1) ? Text(IDS_CAP).c_str() : L""));
    SendMessageW(g.status, SB_SETTEXTW, 2, LPARAM((GetKeyState(VK_NUMLOCK) & 1) ? Text(IDS_NUM).c_str() : L""));
}

namespace {

// The first part of a command's prompt string (before its newline).
std::wstring Prompt(UINT id) {
    std::wstring s = Text(id);
    // Without a newline find returns npos and substr keeps the whole string.
    return s.substr(0, s.find(L'\n'));
}

void ShowHelp(UINT command) {
    WinHelpW(g.frame, HelpPath().c_str(), command == ID_HELP_USING ? HELP_HELPONHELP : HELP_FINDER, 0);
}

void CreateToolbar() {
    g.toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_TOP, 0, 0, 0, 0,
                                g.frame, nullptr, g.instance, nullptr);
    if (!g.toolbar) return;
    // The toolbar must know the structure size before any buttons are added.
    SendMessageW(g.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The common controls' own images; as the first bitmap added, they let the STD_ values below
    // serve directly as image indexes.
    TBADDBITMAP bitmaps{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageW(g.toolbar, TB_ADDBITMAP, 0, LPARAM(&bitmaps));
    const TBBUTTON buttons[] = {
        {STD_FILENEW, ID_FILE_NEW, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_FILEOPEN, ID_FILE_OPEN, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_PRINT, ID_FILE_PRINT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_PRINTPRE, ID_FILE_PRINT_PREVIEW, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {STD_HELP, ID_APP_ABOUT, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
        {STD_HELP, ID_CONTEXT_HELP, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
    };
    SendMessageW(g.toolbar, TB_ADDBUTTONSW, std::size(buttons), LPARAM(buttons));
}

bool Command(UINT id) {
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentCount) {
        const size_t i = id - ID_FILE_MRU_FILE1;
        if (i < g.recent.size()) {
            // A copy, because OpenDocument calls AddRecent and std::erase shifts the elements; a
            // reference into g.recent could change under either.
            const std::wstring path = g.recent[i];
            if (!OpenDocument(path)) {
                std::erase(g.recent, path);
                UpdateRecentMenu();
            }
        }
        // A slot without an entry still counts as handled.
        return true;
    }
    switch (id) {
    // The preview's page count belongs to the old lines, so the preview ends before they are
    // cleared.
    case ID_FILE_NEW: EndPreview(); NewDocument(); return true;
    case ID_FILE_OPEN: OpenWithDialog(); return true;
    case ID_FILE_PRINT: EndPreview(); PrintDocument(); return true;
    case ID_FILE_PRINT_PREVIEW: StartPreview(); return true;
    case ID_PREVIEW_CLOSE: EndPreview(); return true;
    case ID_FILE_PRINT_SETUP: ChoosePrinter(); return true;
    case ID_PRINT_SETTINGS: OnPrintSettings(); return true;
    case ID_APP_ABOUT: ShowAbout(); return true;
    // Posting WM_CLOSE makes Exit take the same way out as the window's close button.
    case ID_APP_EXIT: PostMessageW(g.frame, WM_CLOSE, 0, 0); return true;
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR: {
        HWND bar = id == ID_VIEW_TOOLBAR ? g.toolbar : g.status;
        if (bar) ShowWindow(bar, IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
        // Hiding or showing a bar does not resize the frame, so the space has to be shared out
        // again here.
        LayoutFrame();
        return true;
    }
    case ID_NEXT_PANE:
    case ID_PREV_PANE: SetFocus(g.view); return true;
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_CONTEXT_HELP: ShowHelp(id); return true;
    }
    // False sends the command on to DefWindowProcW.
    return false;
}

class Frame {
public:
    Frame(HWND w, const CREATESTRUCTW&) : w_(w) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE:
            // Set first, since CreateToolbar uses g.frame as the parent.
            g.frame = w_;
            CreateToolbar();
            g.status = CreateWindowExW(0, STATUSCLASSNAMEW, Text(IDS_READY).c_str(),
                                       WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, w_, nullptr, g.instance,
                                       nullptr);
            g.view = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                     0, 0, 0, 0, w_, nullptr, g.instance, nullptr);
            // Without its bars or its view the frame is not made.
            if (!g.toolbar || !g.status || !g.view) return -1;
            {
                // Keeps the text the File menu holds for the first recent entry, before
                // UpdateRecentMenu runs.
                HMENU file = GetSubMenu(GetMenu(w_), 0);
                wchar_t text[128] = {};
                GetMenuStringW(file, ID_FILE_MRU_FILE1, text, 128, MF_BYCOMMAND);
                g.recentPlaceholder = text;
            }
            UpdateRecentMenu();
            return 0;
        case WM_SIZE: LayoutFrame(); return 0;
        case WM_SETFOCUS: SetFocus(g.preview.window ? g.preview.window : g.view); return 0;
        case WM_COMMAND:
            if (Command(LOWORD(wp))) return 0;
            break;
        case WM_MENUSELECT:
            if (g.status) {
                const UINT id = LOWORD(wp);
                // Windows reports a closed menu with flags of 0xFFFF and a null menu handle. For a
                // popup the low word is a position rather than a command, so no prompt is looked
                // up for it.
                const bool closed = HIWORD(wp) == 0xFFFF && !lp;
                std::wstring text = closed || (HIWORD(wp) & MF_POPUP) ? Text(IDS_READY) : Prompt(id);
                if (text.empty()) text = Text(IDS_READY);
                SendMessageW(g.status, SB_SETTEXTW, 0, LPARAM(text.c_str()));
            }
            return 0;
        case WM_INITMENUPOPUP: {
            HMENU menu = HMENU(wp);
            CheckMenuItem(menu, ID_VIEW_TOOLBAR,
                          MF_BYCOMMAND | (g.toolbar && IsWindowVisible(g.toolbar) ? MF_CHECKED : MF_UNCHECKED));
            CheckMenuItem(menu, ID_VIEW_STATUS_BAR,
                          MF_BYCOMMAND | (g.status && IsWindowVisible(g.status) ? MF_CHECKED : MF_UNCHECKED));
            return 0;
        }
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->code == TTN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
                std::wstring s = Text(UINT(hdr->idFrom));
                const size_t nl = s.find(L'\n');
                // The tip is the part after the newline, the counterpart of Prompt: "Print the
                // document\nPrint" gives "Print". A string without a newline is used whole.
                tip_ = nl == std::wstring::npos ? s : s.substr(nl + 1);
                info->lpszText = tip_.data();
                return 0;
            }
            break;
        }
        // DestroyWindow brings on WM_DESTROY, where the recent list is saved and the message loop
        // told to quit.
        case WM_CLOSE: DestroyWindow(w_); return 0;
        case WM_DESTROY:
            SaveRecent();
            g.frame = nullptr;
            g.view = nullptr;
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(w_, msg, wp, lp);
    }

private:
    HWND w_;
    // Holds the tooltip text as a member because the tooltip reads lpszText after Dispatch has
    // returned; a local string would be gone by then.
    std::wstring tip_;
};

}  // namespace

bool RegisterFrameClass() {
    HICON icon = LoadIconW(g.instance, MAKEINTRESOURCEW(IDI_PRYNTER));
    ovw::WindowClass c;
    c.name = kFrameClass;
    c.instance = g.instance;
    c.cursor = ovw::SystemCursor(IDC_ARROW);
    c.background = ovw::SystemColourBackground(COLOR_APPWORKSPACE);
    c.icon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
    return ovw::RegisterServedClass<Frame, GWLP_USERDATA>(c) != 0;
}

}  // namespace prynter
