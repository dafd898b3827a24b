// The Cangjie input window: a tool window in which the user builds a Cangjie code of up to five letters, by
// typing or with the 26 radical keys, sees every character whose code begins with it and sends the chosen one
// to the language library's browser client. One window per thread, remembered by the language library with its
// last position; while it is shown, a message hook passes the thread's keys for it through the dialog keys
// (Tab, Enter, arrows, Escape).
#include "scripts/chinese/core/CangjieTable.h"
#include "scripts/chinese/win/Internal.h"
#include "scripts/chinese/OvchnIds.h"

#include "base/core/AnsiText.h"
#include "scripts/dictionary/win/DictSelection.h"
#include "base/core/FileIO.h"
#include "compat/win/Guards.h"
#include "resources/ovres/OvresIds.h"
#include "compat/win/WindowProc.h"
#include "compat/win/WindowClass.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

#include <memory>
#include <new>
#include <string>

namespace ovchn {
namespace {

// Offers characters by Cangjie code in a tool window that belongs to the top-level window of an
// edit control. CangjieStartup has to register the window class before ChnFocusCangjieInput can
// create, show or move the window. Each change of the code field ends in LookUp, which stores the
// matching range in g_match and fills the list with offsets into it; drawing and selecting turn an
// offset back into a character through g_table. Hiding is posted as a message, so that it is
// decided after the focus has settled.
constexpr wchar_t kCangjieClass[] = L"CangjieWindow";
constexpr wchar_t kKeyClass[] = L"OVCHN_BUTTON";
// Private messages above WM_USER. kLookUpAgain and kSetClient are sent and act at once; kMaybeHide
// is posted, because its handler asks where the focus ended up.
constexpr UINT kLookUpAgain = 1074, kMaybeHide = 1075, kSetClient = 1076;
constexpr int kKeys = 26;
constexpr int kHelpTopic = 5;
constexpr int kColumnWidth = 28, kItemWidth = 50, kItemHeight = 28;

// Shared by the windows of the process: filled when the first one is created, and dropped by
// CangjieShutdown together with g_match, whose numbers mean nothing without it.
std::unique_ptr<CangjieTable> g_table;
CangjieTable::Match g_match;  // the characters the list shows: records first .. first + count - 1
bool g_classRegistered = false;
bool g_keyClassRegistered = false;
int g_keyBitmapOffset = 0;  // where a key button keeps its picture among its window bytes

int MessageBoxText(HWND owner, const std::string& text) {
    return ChnMessageBox(owner, text.c_str(), "ovchn.dll", MB_OK | MB_ICONEXCLAMATION);
}

// The code table, read from the data folder once; a box says why when it cannot be.
bool LoadTable(HWND owner) {
    if (g_table) return true;
    char path[MAX_PATH] = {};
    FindDataFile("unicj.inx", 0, path, MAX_PATH);
    base::Bytes bytes;
    // An empty path counts as a failure just like an unreadable file. g_table then stays null, so
    // the next window tries again.
    if (!path[0] || !base::ReadFileBytes(base::PathFromAnsi(path), SIZE_MAX, &bytes)) {
        MessageBoxText(owner, std::string("Could not open the file \"") + path + "\".");
        return false;
    }
    auto table = std::unique_ptr<CangjieTable>(new (std::nothrow) CangjieTable);
    if (!table) {
        MessageBoxText(owner, "LoadIndex GlobalAlloc 2 failed");
        return false;
    }
    // The table is loaded into a local pointer and published only when complete: if memory runs
    // out, the partial table is freed and g_table stays null.
    try {
        table->Load(bytes);
    } catch (const std::bad_alloc&) {
        MessageBoxText(owner, "LoadIndex GlobalAlloc 2 failed");
        return false;
    }
    g_table = std::move(table);
    return true;
}

// The window at the top of `w`'s chain of child windows.
HWND TopLevelOf(HWND w) {
    while (w && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
    // Null when `w` was null or the chain of parents ran out. A popup has no WS_CHILD style, so
    // the walk stops there and does not go on to its owner.
    return w;
}

// The radical keys' class: the system's button with room for the key's picture.
bool RegisterKeyClass() {
    if (g_keyClassRegistered) return true;
    ovw::WindowClass key;
    if (!ovw::DescribeRegisteredClass(nullptr, L"BUTTON", &key)) return false;
    // The system button uses its own extra bytes first, so the picture's slot begins where they
    // end. If the button had 8 of them, the slot would be at offset 8 and a 64-bit build would ask
    // for 16 in all.
    g_keyBitmapOffset = key.extraBytes;
    key.extraBytes += int(sizeof(LONG_PTR));
    key.style &= ~UINT(CS_GLOBALCLASS);
    key.instance = Module();
    key.name = kKeyClass;
    g_keyClassRegistered = ovw::RegisterWindowClass(key) != 0;
    return g_keyClassRegistered;
}

// Declared ahead because Dispatch installs the hook, while the hook's body comes after the class.
LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp);

class CangjieWindow {
public:
    explicit CangjieWindow(HWND hwnd) : hwnd_(hwnd) {}
    ~CangjieWindow() {
        RemoveHook();
        for (HBITMAP& b : bitmaps_) {
            if (b) DeleteObject(b);
            b = nullptr;
        }
    }
    // The object owns the hook and the bitmaps; a copy would release them a second time.
    CangjieWindow(const CangjieWindow&) = delete;
    CangjieWindow& operator=(const CangjieWindow&) = delete;

    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE: return OnCreate();
        case WM_SHOWWINDOW:
            if (wp) {
                SetWindowTextW(code_, L"");
                LookUp("");
                // Installed only when there is none, since a second hook would overwrite the first
                // one's handle and leave it installed for good.
                if (!hook_) hook_ = SetWindowsHookExW(WH_GETMESSAGE, KeyHook, nullptr, GetCurrentThreadId());
            } else {
                RemoveHook();
            }
            break;
        case WM_ACTIVATE:
            // Posted, because the focus is still moving while this message is handled. client_
            // goes along as the window that lost the focus, so the request lapses if another
            // client is set in the meantime.
            if (LOWORD(wp) == WA_INACTIVE) PostMessageW(hwnd_, kMaybeHide, WPARAM(client_), lp);
            break;
        case WM_SETFOCUS: SetFocus(code_); return 0;
        case WM_CLOSE: DestroyWindow(hwnd_); return 0;
        case WM_DESTROY: OnDestroy(); return 0;
        // The list asks for this while it is still being created, so list_ is not set yet and must
        // not be used here.
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            m->itemWidth = kItemWidth;
            m->itemHeight = kItemHeight;
            return TRUE;
        }
        case WM_DRAWITEM: return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        case WM_CHARTOITEM:
            if (reinterpret_cast<HWND>(lp) == list_) return ovdct::DigitToItem(list_, LOWORD(wp));
            // Leaves the key to the list box's default handling.
            return -1;
        case WM_COMMAND: OnCommand(LOWORD(wp), HIWORD(wp)); return 0;
        case kLookUpAgain: {
            char text[8] = {};
            // The count includes the terminating null, hence one more than the letters: five
            // letters take 6 of the 8 bytes.
            GetWindowTextA(code_, text, int(kCangjieCodeLetters) + 1);
            LookUp(text);
            return 0;
        }
        case kMaybeHide: OnMaybeHide(reinterpret_cast<HWND>(wp), reinterpret_cast<HWND>(lp)); return 0;
        // ChnFocusCangjieInput hands this 1 to its caller as the sign of success. A null client is
        // valid and means that the window serves nobody.
        case kSetClient: client_ = reinterpret_cast<HWND>(wp); return 1;
        default: break;
        }
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }

private:
    LRESULT OnCreate() {
        ovw::WaitCursor wait;
        // Returning -1 makes CreateWindowExW destroy the window and return null, which
        // ChnFocusCangjieInput reports as 0. The box belongs to the owner because this window is
        // not visible yet.
        if (!LoadTable(GetWindow(hwnd_, GW_OWNER))) return -1;
        KeySetCangjieInfo(hwnd_, nullptr);
        if (!CreateChildren()) {
            MessageBoxText(hwnd_, "Cannot Create Children");
            return -1;
        }
        KeyIsHelpTopicOK(hwnd_, kHelpTopic, IDC_CANGJIE_HELP);
        return 0;
    }

    HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
        // For a child window the menu argument carries the control's identifier, which comes back
        // in WM_COMMAND and WM_DRAWITEM.
        HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                                     reinterpret_cast<HMENU>(INT_PTR(id)), Module(), nullptr);
        if (child) SendMessageW(child, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return child;
    }

    bool CreateChildren() {
        if (!RegisterKeyClass()) return false;
        const int e = GetSystemMetrics(SM_CXEDGE), v = GetSystemMetrics(SM_CYVSCROLL);
        for (int k = 0; k < kKeys; ++k) {
            // With an edge of 2 the keys are 23 pixels apart and 19 wide, so Z runs from 580 to
            // 599. That is also the right end of the list, 5 + 594; change the two widths
            // together.
            const int x = 5 + k * (2 * e + 19);
            const wchar_t letter[2] = {wchar_t(L'A' + k), 0};
            if (!Child(L"STATIC", letter, SS_CENTER, x, 5, 15, 15, -1)) return false;
            HWND key = Child(kKeyClass, letter, BS_OWNERDRAW | WS_TABSTOP, x, 24, 2 * e + 15, 2 * e + 82,
                             IDC_CANGJIE_KEY_FIRST + k);
            if (!key) return false;
            bitmaps_[k] = static_cast<HBITMAP>(LoadImageW(Module(), MAKEINTRESOURCEW(IDB_CANGJIE_KEY_FIRST + k),
                                                          IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
            // The button only refers to the bitmap; bitmaps_ owns it. A picture that fails to load
            // is no error: the key is then drawn as a plain face.
            SetWindowLongPtrW(key, g_keyBitmapOffset, reinterpret_cast<LONG_PTR>(bitmaps_[k]));
        }
        // One row of characters above the scroll bar: the list keeps the height it is given.
        const int listY = 2 * e + 110, listH = v + 2 * e + 28;
        // Owner-drawn without LBS_HASSTRINGS, so the list stores the number LookUp passes instead
        // of a text. Without LBS_SORT the items keep the order of the table.
        list_ = Child(L"LISTBOX", L"",
                      LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT |
                          WS_BORDER | WS_HSCROLL | WS_TABSTOP,
                      5, listY, 52 * e + 490, listH, IDC_CANGJIE_LIST);
        // With an edge of 2 and a scroll bar of 17, the list runs from 114 to 163 and the code
        // field and buttons start at 167.
        const int y = listY + listH + 4;
        code_ = Child(L"EDIT", L"", ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, y, 78, 27,
                      IDC_CANGJIE_CODE);
        if (!list_ || !code_) return false;
        SendMessageW(code_, EM_LIMITTEXT, kCangjieCodeLetters, 0);
        struct Button {
            UINT text;
            int x, id;
            DWORD style;
        };
        const Button buttons[] = {{IDS_CHN_SELECT, 208, IDC_CANGJIE_SELECT, BS_DEFPUSHBUTTON},
                                  {IDS_CHN_CLEAR, 300, IDC_CANGJIE_CLEAR, BS_PUSHBUTTON},
                                  {IDS_CHN_HELP, 392, IDC_CANGJIE_HELP, BS_PUSHBUTTON}};
        for (const Button& b : buttons)
            if (!Child(L"BUTTON", ovdct::OvresString(b.text).c_str(), b.style | WS_TABSTOP, b.x, y, 58, 27, b.id))
                return false;
        return true;
    }

    void OnDestroy() {
        RemoveHook();
        // The next window of this thread opens where this one was.
        if (KeyGetCangjieInfo(nullptr) == hwnd_) {
            RECT r{};
            GetWindowRect(hwnd_, &r);
            const POINT at{r.left, r.top};
            KeySetCangjieInfo(nullptr, &at);
        }
    }

    void RemoveHook() {
        if (hook_) UnhookWindowsHookEx(hook_);
        // Cleared so that the destructor's call, after hiding or WM_DESTROY has already removed
        // the hook, does nothing.
        hook_ = nullptr;
    }

    LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) {
        HDC dc = item.hDC;
        const RECT& r = item.rcItem;
        if (item.CtlType == ODT_LISTBOX) {
            const bool selected = (item.itemState & ODS_SELECTED) != 0;
            FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            // An empty list asks for item -1 just to show the focus. The check against count keeps
            // an offset that does not belong to the current match from reading beyond it.
            if (item.itemID != UINT(-1) && g_table && item.itemData < g_match.count) {
                ovw::SavedDC saved(dc);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                CharFontSpec spec{};
                spec.sizeClass = CharSizeMedium;
                Fnt_DrawChar(dc, WCHAR(g_table->At(g_match.first + item.itemData).character), &spec, r.left + 2,
                             r.top + 2, nullptr);
            }
            if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
            return TRUE;
        }
        const int k = int(item.CtlID) - IDC_CANGJIE_KEY_FIRST;
        if (item.CtlType != ODT_BUTTON || k < 0 || k >= kKeys) return FALSE;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (HBITMAP picture = bitmaps_[k]) {
            ovw::MemoryDC memory(dc);
            if (memory) {
                ovw::SelectGuard keep(memory, picture);
                BITMAP info{};
                GetObjectW(picture, sizeof info, &info);
                BitBlt(dc, r.left, r.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            }
        }
        if ((item.itemState & ODS_FOCUS) && !(item.itemState & (ODS_SELECTED | ODS_DISABLED))) DrawFocusRect(dc, &r);
        return TRUE;
    }

    void OnCommand(int id, int notification) {
        if (id == IDC_CANGJIE_LIST) {
            if (notification == LBN_DBLCLK) Select();
        } else if (id == IDC_CANGJIE_CODE) {
            // Typing, the radical keys and clearing all refresh the list through this
            // notification, so the code that changes the field need not call LookUp.
            if (notification == EN_UPDATE) SendMessageW(hwnd_, kLookUpAgain, 0, 0);
        } else if (id >= IDC_CANGJIE_KEY_FIRST && id < IDC_CANGJIE_KEY_FIRST + kKeys) {
            AppendLetter(char(L'A' + (id - IDC_CANGJIE_KEY_FIRST)));
        } else if (id == IDC_CANGJIE_SELECT) {
            Select();
        } else if (id == IDC_CANGJIE_CLEAR) {
            SetWindowTextW(code_, L"");
        } else if (id == IDC_CANGJIE_HELP) {
            KeyShowHelpTopic(hwnd_, kHelpTopic, IDC_CANGJIE_HELP);
        }
    }

    // A radical key adds its letter to the code, which takes at most five.
    void AppendLetter(char letter) {
        const int length = GetWindowTextLengthW(code_);
        if (length < int(kCangjieCodeLetters)) {
            const wchar_t text[2] = {wchar_t(letter), 0};
            // Puts the caret at the end with nothing selected, so the letter is appended wherever
            // the user had left the caret.
            SendMessageW(code_, EM_SETSEL, WPARAM(length), LPARAM(length));
            SendMessageW(code_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        } else {
            MessageBeep(MB_OK);
        }
        // Clicking a key took the focus; giving it back lets the user go on typing.
        SetFocus(code_);
    }

    // The selected character goes to the thread's browser client, and the code starts afresh.
    void Select() {
        const LRESULT at = SendMessageW(list_, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR || !g_table) return;
        const LRESULT data = SendMessageW(list_, LB_GETITEMDATA, WPARAM(at), 0);
        if (data == LB_ERR || size_t(data) >= g_match.count) return;
        const WCHAR ch = WCHAR(g_table->At(g_match.first + size_t(data)).character);
        UINT message = 0;
        // The character was read beforehand because clearing the code replaces g_match. Without a
        // browser client it is dropped, and the code is cleared all the same.
        if (HWND client = KeyGetBrowserClient(&message)) SendMessageW(client, message, ch, 0);
        SetWindowTextW(code_, L"");
    }

    void LookUp(const char* code) {
        g_match = g_table ? g_table->Lookup(code) : CangjieTable::Match{};
        // Painting is off while the list is refilled, so that a long match is not redrawn for each
        // added item.
        SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list_, LB_RESETCONTENT, 0, 0);
        if (g_match.count) {
            SendMessageW(list_, LB_SETCOLUMNWIDTH, kColumnWidth, 0);
            // The item holds its offset in the match, not the record number: with first 120 and
            // count 4, the items hold 0 to 3 and stand for records 120 to 123.
            for (size_t i = 0; i < g_match.count; ++i) SendMessageW(list_, LB_ADDSTRING, 0, LPARAM(i));
        }
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
        // Selecting the first item lets Select work at once. On an empty list this fails, and
        // Select then finds LB_ERR and does nothing.
        SendMessageW(list_, LB_SETCURSEL, 0, 0);
    }

    // The client lost the focus: the window hides unless the focus came back to the client or went into
    // this window.
    void OnMaybeHide(HWND lost, HWND activated) {
        // A message posted for an earlier client is out of date once another has been set, and
        // must not hide the window from the new one.
        if (lost != client_ || GetFocus() == client_) return;
        if (activated && TopLevelOf(activated) == hwnd_) return;
        // Hiding brings WM_SHOWWINDOW, which removes the keyboard hook.
        ShowWindow(hwnd_, SW_HIDE);
        client_ = nullptr;
    }

    HWND hwnd_;
    HHOOK hook_ = nullptr;
    HWND code_ = nullptr, list_ = nullptr;
    // The edit control the window is shown for, used only to decide about hiding; Select asks
    // KeyGetBrowserClient where to send the character.
    HWND client_ = nullptr;
    HBITMAP bitmaps_[kKeys] = {};
};

// Every keyboard message of the thread passes the Cangjie window's dialog keys; those it handled are blanked.
LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    // Only messages being removed from the queue count; one merely peeked at comes round again and
    // would be handled twice.
    if (code == HC_ACTION && wp == PM_REMOVE) {
        auto* m = reinterpret_cast<MSG*>(lp);
        if (m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST) {
            HWND window = KeyGetCangjieInfo(nullptr);
            // IsDialogMessageW has already translated and dispatched a message it accepts; as
            // WM_NULL it does nothing more in the thread's own message loop.
            if (window && IsWindow(window) && IsDialogMessageW(window, m)) m->message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The thread's Cangjie window when it still exists.
HWND ThreadWindow(POINT* position) {
    HWND w = KeyGetCangjieInfo(position);
    return w && IsWindow(w) ? w : nullptr;
}

}  // namespace

bool CangjieStartup(HINSTANCE instance) {
    g_classRegistered = ovw::RegisterWindowClass({.name = kCangjieClass,
                                                  .procedure = CangWndProc,
                                                  .instance = instance,
                                                  .style = CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE,
                                                  .cursor = ovw::SystemCursor(IDC_ARROW),
                                                  .background = ovw::SystemColourBackground(COLOR_BTNFACE)}) != 0;
    return g_classRegistered;
}

void CangjieShutdown(bool unregister) {
    g_table.reset();
    g_match = {};
    if (unregister) {
        if (g_classRegistered) UnregisterClassW(kCangjieClass, Module());
        if (g_keyClassRegistered) UnregisterClassW(kKeyClass, Module());
    }
    // Cleared in either case, so that a later start registers both classes anew.
    g_classRegistered = g_keyClassRegistered = false;
}

}  // namespace ovchn

using namespace ovchn;

extern "C" LRESULT CALLBACK CangWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::WindowProc<CangjieWindow, GWLP_USERDATA>(hwnd, msg, wp, lp);
}

extern "C" HWND WINAPI CreateCangjieWindow(LPVOID) { return nullptr; }

extern "C" LRESULT WINAPI ChnFocusCangjieInput(HWND edit) {
    // Nothing may be thrown across the C interface, so any exception becomes the failure result 0.
    try {
        if (!edit || !IsWindow(edit)) return 0;
        POINT at{};
        HWND window = ThreadWindow(&at);
        HWND top = TopLevelOf(edit);
        if (window && GetWindow(window, GW_OWNER) == top) {
            // Shown without activation, so the edit control keeps the focus.
            if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNA);
            return SendMessageW(window, kSetClient, WPARAM(edit), 0);
        }
        // The window belongs to another top-level window, so it is rebuilt under the new owner.
        // Its position must be read before it is destroyed.
        if (window) {
            RECT r{};
            GetWindowRect(window, &r);
            at = {r.left, r.top};
            DestroyWindow(window);
        }
        // A position of 0, 0 stands for none remembered.
        if (at.x == 0 && at.y == 0) at = {50, 100};
        const int e = GetSystemMetrics(SM_CXEDGE), v = GetSystemMetrics(SM_CYVSCROLL);
        // The list's width with a margin of 5 on either side, plus the frame; it has to follow the
        // layout in CreateChildren.
        const int width = 52 * e + 490 + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 10;
        // With equal horizontal and vertical edges, the lowest controls end at 4 edges + v + 169,
        // so 174 leaves a margin of 5 below them.
        const int height = GetSystemMetrics(SM_CYSMCAPTION) + 4 * GetSystemMetrics(SM_CYEDGE) +
                           2 * GetSystemMetrics(SM_CYDLGFRAME) + v + 174;
        const std::wstring title = ovdct::OvresString(IDS_CHN_CANGJIE_TITLE);
        window = CreateWindowExW(WS_EX_TOOLWINDOW, L"CangjieWindow", title.c_str(), WS_POPUP | WS_CAPTION, at.x, at.y,
                                 width, height, top, nullptr, Module(), nullptr);
        if (!window) return 0;
        ShowWindow(window, SW_SHOWNA);
        return SendMessageW(window, kSetClient, WPARAM(edit), 0);
    } catch (...) {
        return 0;
    }
}

extern "C" BOOL WINAPI ChnUnfocusCangjieInput(HWND edit, HWND activated) {
    HWND window = ThreadWindow(nullptr);
    if (!window || !IsWindowVisible(window)) return FALSE;
    // Success means only that the request was posted; OnMaybeHide may still keep the window open.
    return PostMessageW(window, kMaybeHide, WPARAM(edit), LPARAM(activated));
}

extern "C" HWND WINAPI ChnResetCangjieState(HWND edit, int reopen) {
    HWND focus = GetFocus();
    // Does nothing unless `edit` has the focus; the window with the focus is returned either way.
    if (edit != focus) return focus;
    if (reopen) {
        ChnFocusCangjieInput(edit);
    } else if (HWND window = ThreadWindow(nullptr)) {
        // The client must be cleared before the posted message arrives: its null then equals
        // client_, and as the focus is still in the edit control, OnMaybeHide goes on to hide the
        // window.
        SendMessageW(window, kSetClient, 0, 0);
        PostMessageW(window, kMaybeHide, 0, 0);
    }
    return focus;
}
