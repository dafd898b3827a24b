// The lesson selection window: the player's window between lessons. The student browses folders, sees the
// description of the selected lesson, filters the list by kind of lesson file and starts a lesson; the main
// window shows it again when the lesson ends.
//
// The file list shows the folders and lesson files of one folder of the shell's namespace, in the folder's own
// order, and polls that folder for changes every 1.5 seconds; the combo box shows the chain of folders from the
// desktop down. Both keep the shell's item-id lists (the helpers that build them are in the player's core).
// Names are kept in UTF-16 throughout; a folder path that the 8-bit lesson functions cannot spell goes to them
// in its short form, a lesson path never: the lesson's own files would be named after the short form.
#include "player/app/win/Player.h"

#include "base/core/AnsiText.h"
#include "base/core/FileIO.h"
#include "compat/win/Guards.h"
#include "player/app/win/WinorvanIds.h"
#include "player/app/core/ProgramStart.h"
#include "player/session/core/IdList.h"
#include "player/lesson/win/LessonFiles.h"
#include "player/session/core/LessonSelection.h"
#include "base/core/PathNames.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "suite/ovtxt/TextServices.h"
#include "compat/zip/core/Unpack.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"
#include "suite/ovrtw/ovrtw.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

constexpr UINT kIdExit = 1, kIdList = 2, kIdCombo = 7, kIdRun = 8, kIdDownload = 10, kIdUp = 1099;
constexpr UINT kIdWindowDefaults = 100, kIdDownloadMenu = 101, kIdAbout = 555;
constexpr UINT kMsgUpdate = WM_USER + 10, kMsgListEnter = WM_USER + 13, kMsgComboChosen = WM_USER + 100;
constexpr UINT kMsgListPending = WM_USER + 101;  // the window is about to show: list a folder left for then
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 1500;
constexpr int kIndent = 10;
constexpr size_t kMaxLogBytes = size_t(1) << 20;  // a compiler's log read for the box about a failed compile
constexpr size_t kShownLogBytes = 2000;           // and the part of it the box shows
constexpr size_t kLongestPath = 32768;            // the longest path the system takes, terminator included

int g_filter = player::kKindAll;
// The window's first showing waits for the lesson named on the command line: it shows only when that one does
// not start.
bool g_showAfterRunRequest = false;

// The shell's task allocator: the shell's item-id lists are freed with it, and ours come from it too.
class ShellAllocator final : public player::IdListAllocator {
public:
    ShellAllocator() {
        if (FAILED(SHGetMalloc(&malloc_))) malloc_ = nullptr;
    }
    ~ShellAllocator() override {
        if (malloc_) malloc_->Release();
    }
    ShellAllocator(const ShellAllocator&) = delete;
    ShellAllocator& operator=(const ShellAllocator&) = delete;
    void* Allocate(size_t bytes) override { return malloc_ ? malloc_->Alloc(bytes) : nullptr; }
    void Free(void* block) override {
        if (block && malloc_) malloc_->Free(block);
    }

private:
    IMalloc* malloc_ = nullptr;
};

// An item-id list that its holder owns, freed with the allocator it came from.
class IdList {
public:
    IdList() = default;
    IdList(player::IdListAllocator& alloc, void* list) : alloc_(&alloc), list_(list) {}
    IdList(IdList&& o) noexcept : alloc_(o.alloc_), list_(std::exchange(o.list_, nullptr)) {}
    IdList& operator=(IdList&& o) noexcept {
        if (this != &o) {
            Reset();
            alloc_ = o.alloc_;
            list_ = std::exchange(o.list_, nullptr);
        }
        return *this;
    }
    ~IdList() { Reset(); }
    void Reset() {
        if (list_ && alloc_) alloc_->Free(list_);
        list_ = nullptr;
    }
    explicit operator bool() const { return list_ != nullptr; }
    LPITEMIDLIST Get() const { return static_cast<LPITEMIDLIST>(list_); }

private:
    player::IdListAllocator* alloc_ = nullptr;
    void* list_ = nullptr;
};

// A COM interface pointer released when it goes.
template <class T>
class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { Reset(); }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T** Out() {
        Reset();
        return &p_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A name the shell gives back in one of its three forms: a wide string (freed here), an offset into the item's
// list, or 8-bit text.
std::wstring FromStrRet(STRRET& s, LPCITEMIDLIST item, player::IdListAllocator& alloc) {
    switch (s.uType) {
    case STRRET_WSTR: {
        std::wstring out = s.pOleStr ? s.pOleStr : L"";
        alloc.Free(s.pOleStr);
        return out;
    }
    case STRRET_OFFSET: return base::WidenAnsi(reinterpret_cast<const char*>(item) + s.uOffset);
    case STRRET_CSTR: return base::WidenAnsi(std::string(s.cStr, strnlen(s.cStr, sizeof s.cStr)));
    default: return {};
    }
}

// The shell's display name and small-icon index of an absolute item-id list.
struct ShellInfo {
    std::wstring name;
    int icon = 0;
};
ShellInfo InfoOf(LPCITEMIDLIST absolute) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof info,
                        SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        return {};
    return {info.szDisplayName, info.iIcon};
}

// The file-system path of an absolute item-id list; empty for a virtual folder.
std::wstring PathOf(LPCITEMIDLIST absolute) {
    wchar_t path[MAX_PATH] = {};
    return absolute && SHGetPathFromIDListW(absolute, path) ? std::wstring(path) : std::wstring();
}

struct Item {
    std::wstring name;
    bool folder = false;
    int icon = 0;
    IdList id;  // relative to the list's folder
};

struct ChainEntry {
    IdList id;  // absolute
    int depth = 0;
    int icon = 0;
};

std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// A path for the 8-bit lesson functions: as it is when the code page spells it, else its short form; empty
// when neither is held. The pane that previews a folder then shows nothing of it.
std::string AnsiPath(const std::wstring& path) {
    std::string out;
    base::NarrowAnsiPathOrShortForm(path, &out);
    return out;
}

// A lesson's path for the 8-bit lesson functions, exactly as it is written; empty when the code page cannot
// spell it. Its short form would not do: a script compiled under it leaves its compiled lesson and log under
// that mangled name.
std::string LessonPath(const std::wstring& path) {
    std::string out;
    base::NarrowAnsiPath(path, &out);
    return out;
}

std::wstring WidenUtf8(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
    return out;
}

// A resource string with its %1 and %2 filled in.
std::wstring Formatted(UINT id, const std::wstring& first, const std::wstring& second) {
    const std::wstring format = player::ResourceString(id);
    const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(first.c_str()), reinterpret_cast<DWORD_PTR>(second.c_str())};
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                   format.c_str(), 0, 0, reinterpret_cast<wchar_t*>(&text), 0,
                                   reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args)));
    std::wstring out = n && text ? std::wstring(text, n) : first + L"\n" + second;
    if (text) LocalFree(text);
    return out;
}

// Whether 8-bit text reads as UTF-8 (ASCII does too).
bool IsUtf8(const std::string& s) {
    return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0) > 0;
}

// Empties a pane, the caret at line 1, column 1.
void ClearPane(HWND pane) {
    Wnd_MoveCaret(pane, 1, 1, true);
    Wnd_Clear(pane, 0);
}

// A pane and its rich text drawn again.
void Repaint(HWND pane) { RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

HIMAGELIST SystemImages(bool small) {
    SHFILEINFOW info{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : 0)));
}

// The file list takes Enter and Backspace itself: Enter runs a file or opens a folder, Backspace goes up.
LRESULT CALLBACK ListKeys(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR owner) {
    if (msg == WM_GETDLGCODE && lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN && wp == VK_RETURN)
        return DLGC_WANTALLKEYS;
    if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_BACK)) {
        if (wp == VK_RETURN) SendMessageW(reinterpret_cast<HWND>(owner), kMsgListEnter, 0, 0);
        else SendMessageW(reinterpret_cast<HWND>(owner), WM_COMMAND, kIdUp, 0);
        return 0;
    }
    if (msg == WM_CHAR && (wp == L'\r' || wp == L'\b')) return 0;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

class SelectWindow {
public:
    explicit SelectWindow(HWND hwnd) : hwnd_(hwnd) {}
    ~SelectWindow() {
        if (change_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change_);
        if (font_) DeleteObject(font_);
    }

    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_CREATE: return OnCreate();
        case WM_SIZE:
            if (wp == SIZE_RESTORED || wp == SIZE_MAXIMIZED) Layout();
            return 0;
        case WM_GETMINMAXINFO: {
            const int h = DefaultFontHeight();
            reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {36 * h, 24 * h};
            return 0;
        }
        case WM_SETFOCUS: if (list_) SetFocus(list_); return 0;
        case WM_PAINT: return OnPaint();
        case WM_COMMAND: return OnCommand(LOWORD(wp), HIWORD(wp));
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<NMHDR*>(lp));
        case WM_DRAWITEM: return DrawComboItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = ItemHeight(); return TRUE;
        case WM_TIMER:
            if (wp == kPollTimer && FolderChanged()) {
                ListFolder(IdList(), Notify::Both);
                FindNextChangeNotification(change_);
            }
            return 0;
        case kMsgUpdate: pending_ = false; ShowLessonDescription(); return 0;
        case kMsgComboChosen: OnComboChosen(); return 0;
        case kMsgListPending: ListPending(); return 0;
        case kMsgListEnter: {   // a folder opens, a file runs
            const int n = Selected();
            if (n >= 0 && size_t(n) < items_.size()) {
                if (items_[size_t(n)].folder) OpenSelectedFolder();
                else OpenSelectedLesson(SelectedFile());
            }
            return 0;
        }
        case WM_USER: return 0x534B0008;
        case WM_ACTIVATE: OnActivate(LOWORD(wp) != WA_INACTIVE); return 0;
        case WM_CLOSE:
            Player().selectionShown = false;
            SendMessageW(Player().main, WM_CLOSE, 0, 0);
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd_, kPollTimer);
            if (Player().selection == hwnd_) Player().selection = nullptr;
            Player().selectionShown = false;
            return 0;
        default: return DefWindowProcW(hwnd_, msg, wp, lp);
        }
    }

private:
    LRESULT OnCreate() {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        font_ = CreateFontIndirectW(&metrics.lfMessageFont);
        {
            ovw::WindowDC dc(hwnd_);
            ovw::SelectGuard keep(dc, font_);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            hw_ = std::max<int>(1, tm.tmMaxCharWidth / 2);
            hh_ = std::max<int>(1, tm.tmHeight / 2);
        }
        HINSTANCE inst = Player().instance;
        auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, UINT id, DWORD ex = 0) {
            HWND w = CreateWindowExW(ex, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), inst, nullptr);
            if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
            return w;
        };
        // Both panes are lesson windows of the Text kind, outside the lesson's own windows.
        HMENU textKind = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextWindow));
        description_ = CreateWindowExW(0, kOrvanWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 10, 10,
                                       hwnd_, textKind, inst, nullptr);
        folderPane_ = CreateWindowExW(0, kOrvanWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 10, 10,
                                      hwnd_, textKind, inst, nullptr);
        combo_ = child(WC_COMBOBOXW, L"", WS_BORDER | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                              CBS_HASSTRINGS, kIdCombo);
        list_ = child(WC_LISTVIEWW, L"", WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                             LVS_SHAREIMAGELISTS | LVS_ALIGNLEFT, kIdList, WS_EX_CLIENTEDGE);
        run_ = child(WC_BUTTONW, player::ResourceString(IDS_RUN_BUTTON), WS_TABSTOP | BS_DEFPUSHBUTTON, kIdRun);
        exit_ = child(WC_BUTTONW, player::ResourceString(IDS_EXIT_BUTTON), WS_TABSTOP | BS_PUSHBUTTON, kIdExit);
        download_ = child(WC_BUTTONW, player::ResourceString(IDS_DOWNLOAD_BUTTON), WS_TABSTOP, kIdDownload);
        up_ = child(WC_BUTTONW, L"", WS_TABSTOP | BS_ICON | BS_CENTER | BS_VCENTER, kIdUp);
        if (!description_ || !folderPane_ || !combo_ || !list_ || !run_ || !exit_ || !download_ || !up_) {
            PlayerMessageBox(hwnd_, MAKEINTRESOURCEA(IDS_CANNOT_CREATE_CHILD), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONSTOP);
            return -1;
        }
        if (HANDLE icon = LoadImageW(inst, MAKEINTRESOURCEW(IDI_SELECT_UP), IMAGE_ICON, 16, 16, 0))
            SendMessageW(up_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        else
            SetWindowTextW(up_, L"\x2191");   // the program carries no icon of its own: an arrow says the same
        SendMessageW(combo_, CB_SETEXTENDEDUI, TRUE, 0);
        SendMessageW(combo_, CB_SETITEMHEIGHT, WPARAM(-1), ItemHeight());
        SendMessageW(combo_, CB_SETITEMHEIGHT, 0, ItemHeight());
        ListView_SetImageList(list_, SystemImages(true), LVSIL_SMALL);
        ListView_SetImageList(list_, SystemImages(false), LVSIL_NORMAL);
        SetWindowSubclass(list_, ListKeys, 1, reinterpret_cast<DWORD_PTR>(hwnd_));
        SetTimer(hwnd_, kPollTimer, kPollMs, nullptr);
        ShowWelcome();
        wchar_t current[MAX_PATH] = {};
        const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
        ListPath(n > 0 && n < MAX_PATH ? std::wstring(current, n) : L"C:\\");
        return 0;
    }

    int DefaultFontHeight() {
        ovw::WindowDC dc(hwnd_);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return std::max<int>(8, tm.tmHeight);
    }

    int ItemHeight() {
        ovw::WindowDC dc(hwnd_);
        ovw::SelectGuard keep(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return std::max<int>(GetSystemMetrics(SM_CYSMICON), tm.tmHeight + 2);
    }

    void Layout() {
        RECT c{};
        GetClientRect(hwnd_, &c);
        const player::SelectLayout l = player::ComputeSelectLayout(c.right, c.bottom, hw_, hh_);
        HDWP batch = BeginDeferWindowPos(7);
        auto put = [&](HWND w, const player::SelectRect& r) {
            if (batch) batch = DeferWindowPos(batch, w, nullptr, r.x, r.y, std::max(r.width, 0), std::max(r.height, 0),
                                              SWP_NOZORDER | SWP_NOACTIVATE);
        };
        put(combo_, l.combo);
        put(up_, l.up);
        put(download_, l.download);
        put(list_, l.list);
        put(folderPane_, l.folderPane);
        put(run_, l.run);
        put(exit_, l.exit);
        if (batch) EndDeferWindowPos(batch);
        label_ = {l.labelX, l.labelY};
        top_ = l.top;
        FitDescription();
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // The description pane takes the size of its text, within the top area, centred in it.
    void FitDescription() {
        if (top_.width <= 0) return;
        const int lines = std::max(1, Wnd_GetLineCount(description_));
        int height = 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + 6;
        for (int i = 1; i <= lines; ++i) height += std::max(0, Wnd_GetLineMetric(description_, i));
        // The widest line as the pane's rich text measures it (fonts, sizes and pictures of every cell).
        int width = RTW_GetTextWidth(Wnd_GetRichText(description_), 1000) + 2 * GetSystemMetrics(SM_CXFIXEDFRAME) + 6;
        if (height > top_.height) width += GetSystemMetrics(SM_CXVSCROLL);
        width = std::min(width, top_.width);
        height = std::min(std::max(height, 4 * hh_), top_.height);
        MoveWindow(description_, top_.x + (top_.width - width) / 2, top_.y + (top_.height - height) / 2, width, height, TRUE);
        Repaint(description_);
    }

    LRESULT OnPaint() {
        ovw::PaintDC dc(hwnd_);
        ovw::SelectGuard keep(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        const std::wstring text = player::ResourceString(IDS_LOOK_IN);
        TextOutW(dc, label_.x, label_.y, text.c_str(), int(text.size()));
        return 0;
    }

    // ---- The file list
    // Who hears of a listing: the combo box and the folder pane, the pane alone (the combo box chose the
    // folder), or neither (the filter changed).
    enum class Notify { None, PaneOnly, Both };

    // Shows the folder a path names, as the desktop's parser reads it; a path it cannot read leaves the list.
    void ListPath(const std::wstring& path) {
        Com<IShellFolder> desktop;
        if (FAILED(SHGetDesktopFolder(desktop.Out()))) return;
        LPITEMIDLIST list = nullptr;
        std::wstring name = path;
        if (FAILED(desktop->ParseDisplayName(hwnd_, nullptr, name.data(), nullptr, &list, nullptr)) || !list) return;
        ListFolder(IdList(alloc_, list), Notify::Both);
    }

    // Shows a folder (`given`), or fills the list again from the folder shown (an empty `given`). Folders and
    // file-system ancestors are always listed, files when the filter takes their extension, in the folder's own
    // order.
    void ListFolder(IdList given, Notify notify) {
        const bool newFolder = bool(given);
        const int was = Selected();
        const std::wstring keep = !newFolder && was >= 0 && size_t(was) < items_.size() ? items_[size_t(was)].name : std::wstring();
        if (newFolder) {
            if (change_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change_);
            change_ = INVALID_HANDLE_VALUE;
            folder_.Reset();
            folderId_ = std::move(given);
            folderPath_.clear();
        }
        SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(list_);
        items_.clear();
        if (folderId_ && !folder_) {
            Com<IShellFolder> desktop;
            if (SUCCEEDED(SHGetDesktopFolder(desktop.Out()))) {
                if (player::IdListCount(folderId_.Get()) == 0) {
                    desktop->QueryInterface(IID_IShellFolder, folder_.OutVoid());
                } else if (FAILED(desktop->BindToObject(folderId_.Get(), nullptr, IID_IShellFolder, folder_.OutVoid()))) {
                    folder_.Reset();
                }
            }
        }
        std::vector<Item> items;
        // The files' own names (with their extensions), by position in `items`; empty for a folder.
        std::vector<std::u16string> fileNames;
        Com<IEnumIDList> found;
        if (folder_ && folder_->EnumObjects(hwnd_, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, found.Out()) == S_OK && found) {
            LPITEMIDLIST child = nullptr;
            ULONG got = 0;
            while (found->Next(1, &child, &got) == S_OK && got == 1 && child) {
                IdList id(alloc_, child);
                LPCITEMIDLIST one = child;
                SFGAOF attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE;
                if (FAILED(folder_->GetAttributesOf(1, &one, &attributes))) continue;
                if (!(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) continue;
                const bool isFolder = (attributes & (SFGAO_FOLDER | SFGAO_FILESYSANCESTOR)) != 0;
                std::u16string fileName;
                if (!isFolder) {
                    STRRET parsing{};
                    if (FAILED(folder_->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &parsing))) continue;
                    fileName = U16(FromStrRet(parsing, child, alloc_));
                    if (fileName.empty()) continue;
                }
                IdList full(alloc_, player::IdListConcat(alloc_, folderId_.Get(), child));
                ShellInfo info = InfoOf(full.Get());
                items.push_back({std::move(info.name), isFolder, info.icon, std::move(id)});
                fileNames.push_back(std::move(fileName));
            }
        }
        // Files the filter takes, each lesson once; folders always.
        const std::vector<bool> listed = player::ListedFiles(fileNames, player::FilterText(g_filter));
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].folder && !listed[i]) continue;
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
        items.resize(kept);
        if (folder_) {
            IShellFolder* f = folder_.Get();
            std::sort(items.begin(), items.end(), [f](const Item& a, const Item& b) {
                return short(HRESULT_CODE(f->CompareIDs(0, a.id.Get(), b.id.Get()))) < 0;
            });
        }
        if (newFolder) {
            folderPath_ = PathOf(folderId_.Get());
            // A virtual folder has no path: no changes to watch, the current directory stays.
            if (!folderPath_.empty()) {
                change_ = FindFirstChangeNotificationW(folderPath_.c_str(), FALSE,
                                                       FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
                SetCurrentDirectoryW(folderPath_.c_str());
            }
        }
        items_ = std::move(items);
        int select = items_.empty() ? -1 : 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            LVITEMW it{};
            it.mask = LVIF_TEXT | LVIF_IMAGE;
            it.iItem = int(i);
            it.pszText = const_cast<wchar_t*>(items_[i].name.c_str());
            it.iImage = items_[i].icon;
            ListView_InsertItem(list_, &it);
            if (!keep.empty() && items_[i].name == keep) select = int(i);
        }
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        if (select >= 0) Select(select);
        if (notify == Notify::Both) ShowFolderChain();
        if (notify != Notify::None) {
            ShowFolderInfo();
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        listedSinceActivation_ = true;
        RequestUpdate();
    }

    // The folder shown has changed (a file or folder made, removed or renamed) since it was listed; the change is
    // left for the poll timer's refill.
    bool FolderChanged() const {
        return change_ != INVALID_HANDLE_VALUE && WaitForSingleObject(change_, 0) == WAIT_OBJECT_0;
    }

    int Selected() const { return int(SendMessageW(list_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
    void Select(int n) {
        ListView_SetItemState(list_, n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, n, FALSE);
    }
    // The absolute item-id list of list item n.
    IdList ItemId(int n) {
        if (n < 0 || size_t(n) >= items_.size()) return {};
        return IdList(alloc_, player::IdListConcat(alloc_, folderId_.Get(), items_[size_t(n)].id.Get()));
    }
    // The selected file's path; empty for a folder, nothing selected or an item with no file-system path.
    std::wstring SelectedFile() {
        const int n = Selected();
        if (n < 0 || size_t(n) >= items_.size() || items_[size_t(n)].folder) return {};
        return PathOf(ItemId(n).Get());
    }
    void OpenSelectedFolder() {
        const int n = Selected();
        if (n >= 0 && size_t(n) < items_.size() && items_[size_t(n)].folder) {
            if (IdList id = ItemId(n)) ListFolder(std::move(id), Notify::Both);
        }
    }
    // One folder up: the folder's list without its last item; the desktop has none above it.
    void GoUp() {
        const size_t count = player::IdListCount(folderId_.Get());
        if (count == 0) return;
        if (IdList up{alloc_, player::IdListCopyFirst(alloc_, folderId_.Get(), count - 1)}) ListFolder(std::move(up), Notify::Both);
    }

    void RequestUpdate() {
        if (pending_) return;
        pending_ = true;
        PostMessageW(hwnd_, kMsgUpdate, 0, 0);
    }

    // ---- The folder combo box: the chain of folders from the desktop down to the current folder, each entry
    // indented by its depth.
    void ShowFolderChain() {
        SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
        chain_.clear();
        const size_t count = player::IdListCount(folderId_.Get());
        for (size_t depth = 0; depth <= count && folderId_; ++depth) {
            IdList id(alloc_, player::IdListCopyFirst(alloc_, folderId_.Get(), depth));
            if (!id) break;
            ShellInfo info = InfoOf(id.Get());
            const LRESULT at = SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info.name.c_str()));
            if (at < 0) break;
            if (size_t(at) >= chain_.size()) chain_.resize(size_t(at) + 1);
            chain_[size_t(at)] = {std::move(id), int(depth), info.icon};
        }
        comboIndex_ = int(chain_.size()) - 1;
        SendMessageW(combo_, CB_SETCURSEL, WPARAM(comboIndex_), 0);
    }
    void OnComboChosen() {
        const int n = int(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
        if (n < 0 || n == comboIndex_ || size_t(n) >= chain_.size() || SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0)) return;
        comboIndex_ = n;
        if (IdList id{alloc_, player::IdListClone(alloc_, chain_[size_t(n)].id.Get())}) ListFolder(std::move(id), Notify::PaneOnly);
    }
    LRESULT DrawComboItem(const DRAWITEMSTRUCT& d) {
        if (d.CtlID != kIdCombo || d.itemID == UINT(-1) || d.itemID >= chain_.size()) return TRUE;
        const bool selected = d.itemState & ODS_SELECTED;
        const int indent = (d.itemState & ODS_COMBOBOXEDIT) ? 0 : chain_[d.itemID].depth * kIndent;
        FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const int iconX = d.rcItem.left + indent + 3;
        const int cy = GetSystemMetrics(SM_CYSMICON), cx = GetSystemMetrics(SM_CXSMICON);
        ImageList_Draw(SystemImages(true), chain_[d.itemID].icon, d.hDC, iconX,
                       d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - cy) / 2,
                       ILD_TRANSPARENT | (selected ? ILD_BLEND50 : 0) | ((d.itemState & ODS_FOCUS) ? ILD_BLEND25 : 0));
        wchar_t text[MAX_PATH] = {};
        SendMessageW(combo_, CB_GETLBTEXT, d.itemID, reinterpret_cast<LPARAM>(text));
        SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkMode(d.hDC, TRANSPARENT);
        RECT r = d.rcItem;
        r.left = iconX + cx + 3;
        ovw::SelectGuard keep(d.hDC, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(d.hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
        return TRUE;
    }

    // ---- The panes
    void ShowWelcome() {
        ClearPane(description_);
        Wnd_SetSizeClass(description_, 6);
        if (const std::u16string* t = Fb_Text(14); t && !t->empty()) Wnd_InsertText(description_, reinterpret_cast<const wchar_t*>(t->c_str()));
        else Wnd_InsertText(description_, player::ResourceString(IDS_WELCOME).c_str());
        welcomeShown_ = true;
        FitDescription();
    }

    void ShowFolderInfo() {
        ClearPane(folderPane_);
        Wnd_ApplyKindStyle(folderPane_, player::StyleKind::Text);
        const std::wstring dir = base::JoinPath(folderPath_, L"winorvan.dir");
        bool shown = false;
        const std::string dirPath = !folderPath_.empty() && Exists(dir) ? AnsiPath(dir) : std::string();
        if (!dirPath.empty() && lzelCompileInclude(dirPath.c_str(), 0)) {
            HWND before = Lsn_GetCurrentWindow();
            Lsn_SetCurrentWindow(folderPane_);
            shown = Lsn_LoadInclude(AnsiPath(base::JoinPath(folderPath_, L"winorvan.ovi")).c_str(), lessonfile::NameSource::Lesson,
                                    Lsn_LessonHost()) != 0;
            Lsn_SetCurrentWindow(before);
        }
        if (!shown) {
            // A folder without a description shows the picture that lies beside the settings file.
            const std::wstring ini = base::WidenAnsi(Player().iniPath);
            const std::wstring picture = base::JoinPath(base::FolderOf(ini), L"winorvan.bmp");
            RTW_InsertBitmap(Wnd_GetRichText(folderPane_), AnsiPath(picture).c_str(), "");
        }
        Repaint(folderPane_);
    }

    void ShowLessonDescription() {
        const std::wstring file = SelectedFile();
        EnableWindow(run_, !file.empty());
        if (file.empty()) {
            if (!welcomeShown_) ShowWelcome();
            return;
        }
        const int kind = player::LessonKindOfName(U16(file));
        std::wstring compiled = file;
        if (kind == player::kKindScript || kind == player::kKindArchive) {
            compiled = W(player::WithExtension(U16(file), u".ovl"));
            // A script is compiled to be described; an archive is only ever unpacked by Run.
            if (kind == player::kKindScript && !Exists(compiled))
                if (const std::string script = LessonPath(file); !script.empty()) lzelCompileLesson(script.c_str());
        }
        Wnd_ApplyKindStyle(description_, player::StyleKind::Tutorial);
        HGLOBAL block = Exists(compiled) ? Lsn_ReadDescription(compiled, Lsn_LessonHost()) : nullptr;
        const BYTE* bytes = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
        if (bytes && GlobalSize(block) > 0 && bytes[0] != 0) {
            ClearPane(description_);
            HWND before = Lsn_GetCurrentWindow();
            Lsn_SetCurrentWindow(description_);
            Lsn_RunTaskBody(player::ByteSpan(bytes, GlobalSize(block)));
            Lsn_SetCurrentWindow(before);
            welcomeShown_ = false;
        } else if (!welcomeShown_) {
            ShowWelcome();
        }
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
        FitDescription();
    }

    // ---- Commands
    LRESULT OnCommand(UINT id, UINT code) {
        PlayerState& p = Player();
        switch (id) {
        case kIdRun: OpenSelectedLesson(SelectedFile()); return 0;
        case kSelectRunRequest: {
            const bool started = OpenRunRequest();
            if (g_showAfterRunRequest) {
                g_showAfterRunRequest = false;
                if (!started) SelectWindow_Show();
            }
            return 0;
        }
        case kIdExit:
            p.selectionShown = false;
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return 0;
        case kIdUp: GoUp(); return 0;
        case kIdCombo:
            if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) PostMessageW(hwnd_, kMsgComboChosen, 0, 0);
            return 0;
        case player::kKindCompiled: case player::kKindScript: case player::kKindArchive: case player::kKindAll:
            SetFileFilter(int(id), false);
            return 0;
        case kIdAbout: Player_About(hwnd_); return 0;
        case kIdDownload: case kIdDownloadMenu: Player_Download(hwnd_); return 0;
        case IDM_SEL_HELP_INDEX: p.helpUsed = true; PlayerHelp(hwnd_, nullptr, HELP_CONTENTS, 200); return 0;
        case IDM_SEL_HELP_SELECTION: p.helpUsed = true; PlayerHelp(hwnd_, nullptr, HELP_CONTEXT, 203); return 0;
        case IDM_SEL_HELP_CONVERSION: p.helpUsed = true; PlayerHelp(hwnd_, nullptr, HELP_CONTEXT, 202); return 0;
        default: return 0;
        }
    }

    LRESULT OnNotify(const NMHDR& n) {
        if (n.idFrom != kIdList) return 0;
        if (n.code == LVN_ITEMCHANGED) {
            const auto& lv = reinterpret_cast<const NMLISTVIEW&>(n);
            if ((lv.uChanged & LVIF_STATE) && ((lv.uNewState ^ lv.uOldState) & LVIS_SELECTED)) RequestUpdate();
        } else if (n.code == NM_DBLCLK) {
            const int sel = Selected();
            if (sel >= 0 && size_t(sel) < items_.size()) {
                if (items_[size_t(sel)].folder) OpenSelectedFolder();
                else PostMessageW(hwnd_, WM_COMMAND, kIdRun, 0);
            }
        }
        return 0;
    }

    void SetFileFilter(int filter, bool always) {
        if (filter == g_filter && !always) return;
        HMENU menu = GetMenu(hwnd_);
        CheckMenuItem(menu, UINT(g_filter), MF_BYCOMMAND | MF_UNCHECKED);
        g_filter = filter;
        CheckMenuItem(menu, UINT(g_filter), MF_BYCOMMAND | MF_CHECKED);
        ListFolder(IdList(), Notify::None);
        if (!items_.empty()) Select(0);
    }

    void OnActivate(bool active) {
        // Until the first deactivation an activation fills the list again. A list filled since the last change
        // of activation, from a folder that has not changed since, already is what the filling would give: it is
        // kept rather than read twice (reading a folder costs a tenth of a second under some systems).
        const bool current = listedSinceActivation_ && !FolderChanged();
        if (active && !deactivated_ && !current) SetFileFilter(g_filter, true);
        if (!active) deactivated_ = true;
        listedSinceActivation_ = false;
        ProfileIni settings(Player().iniPath);
        const std::string value = player::WindowDefaults(settings);
        EnableMenuItem(GetMenu(hwnd_), kIdWindowDefaults,
                       MF_BYCOMMAND | (value[0] == 'D' || value[0] == 'd' ? MF_GRAYED : MF_ENABLED));
        if (active) SetFocus(list_);
    }

    // The lesson handed over from the command line or by the author's run request; true when it runs. Its
    // folder becomes the current directory and the list's folder; the path is made whole first, so that a path
    // relative to the old current directory still names the same file.
    bool OpenRunRequest() {
        const std::wstring& given = Player().runRequest;
        if (given.empty()) return false;
        // Made whole at any length: a path too long for the player is told by OpenSelectedLesson.
        std::wstring full(kLongestPath, L'\0');
        const DWORD n = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
        const std::wstring path = n > 0 && n < full.size() ? full.substr(0, n) : given;
        const std::wstring folder(base::FolderOf(path));
        // The lesson runs in its folder at once. Nobody sees the list while it runs: the folder is listed when
        // the window shows again, or now when the lesson does not start and the window stays.
        if (!folder.empty() && folder != folderPath_) {
            if (SetCurrentDirectoryW(folder.c_str())) pendingFolder_ = folder;
            else ListPath(folder);
        }
        const bool started = OpenSelectedLesson(path);
        if (Player().selectionShown) ListPending();
        return started;
    }

    // Lists the folder whose listing waits for the window to show.
    void ListPending() {
        if (pendingFolder_.empty()) return;
        const std::wstring folder = std::move(pendingFolder_);
        pendingFolder_.clear();
        ListPath(folder);
    }

    // Starts the lesson of `path`: a script is compiled first, an archive unpacked into its folder first; the
    // main window runs the compiled lesson. A script that does not compile or an archive that does not unpack
    // starts nothing (the student has been told why). True when the main window runs it.
    bool OpenSelectedLesson(std::wstring path) {
        if (path.empty()) return false;
        ovw::WaitCursor wait;
        PlayerState& p = Player();
        const int kind = player::LessonKindOfName(U16(path));
        if (kind == player::kKindScript) {
            // The compiler takes the script's path in 8 bits, exactly as it is written.
            const std::string script = LessonPath(path);
            if (script.empty()) {
                Refuse(IDS_PLAYER_PATH_BEYOND_CODE_PAGE, path);
                return false;
            }
            if (!lzelCompileLesson(script.c_str())) {
                TellNotCompiled(path);
                return false;
            }
            path = W(player::WithExtension(U16(path), u".OVL"));
        } else if (kind == player::kKindArchive) {
            if (!Unpack(path)) return false;
            path = W(player::WithExtension(U16(path), u".ovl"));
        }
        // The system opens a path of fewer than MAX_PATH units.
        if (path.size() >= MAX_PATH) {
            Refuse(IDS_LESSON_PATH_TOO_LONG, path);
            return false;
        }
        p.selectionShown = false;
        ShowWindow(hwnd_, SW_HIDE);
        ShowWindow(p.main, (GetWindowLongW(p.main, GWL_STYLE) & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
        UpdateWindow(p.main);
        Player_RunLesson(path);
        return true;
    }

    // A lesson that cannot be opened: the box names it and says why.
    void Refuse(UINT why, const std::wstring& path) {
        PlayerBoxW(hwnd_, ovw::FillIn<wchar_t>(player::ResourceString(why), {path}),
                   player::ResourceString(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
    }

    // A script that did not compile: the compiler's log beside it says why (its first lines; the rest stay in
    // the log), or, without a log, that the script could not be read.
    void TellNotCompiled(const std::wstring& script) {
        const std::wstring log = W(player::WithExtension(U16(script), u".log"));
        std::vector<uint8_t> bytes;
        std::wstring why;
        if (base::ReadFileBytes(std::filesystem::path(log), kMaxLogBytes, &bytes)) {
            const std::string text(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), kShownLogBytes)));
            why = IsUtf8(text) ? WidenUtf8(text) : base::WidenAnsi(text);
            if (bytes.size() > kShownLogBytes) why += L"\u2026";
        }
        PlayerBoxW(hwnd_, Formatted(IDS_LESSON_NOT_COMPILED, script, why), player::ResourceString(IDS_PLAYER_TITLE),
                   MB_OK | MB_ICONEXCLAMATION);
    }

    // Unpacks an archive into its own folder. Files it would change are replaced only when the student agrees;
    // a failure is told and nothing is run.
    bool Unpack(const std::wstring& archive) {
        const std::filesystem::path zipPath(archive);
        zip::UnpackResult r = zip::UnpackArchive(zipPath, zipPath.parent_path(), zip::Existing::Refuse);
        const std::wstring name = zipPath.filename().wstring();
        if (!r.ok && !r.changed.empty()) {
            std::wstring names;
            for (const std::string& n : r.changed) names += L"\n" + WidenUtf8(n);
            if (PlayerBoxW(hwnd_, Formatted(IDS_UNPACK_REPLACE, name, names), player::ResourceString(IDS_PLAYER_TITLE),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            r = zip::UnpackArchive(zipPath, zipPath.parent_path(), zip::Existing::Replace);
        }
        if (!r.ok) {
            PlayerBoxW(hwnd_, Formatted(IDS_UNPACK_FAILED, name, WidenUtf8(r.error)),
                       player::ResourceString(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }

    HWND hwnd_;
    HFONT font_ = nullptr;
    HWND description_ = nullptr, folderPane_ = nullptr, combo_ = nullptr, list_ = nullptr;
    HWND run_ = nullptr, exit_ = nullptr, download_ = nullptr, up_ = nullptr;
    int hw_ = 4, hh_ = 8;
    POINT label_{};
    player::SelectRect top_;
    ShellAllocator alloc_;  // first: the lists below are freed with it
    IdList folderId_;       // the folder shown
    Com<IShellFolder> folder_;
    std::wstring folderPath_;  // its file-system path; empty for a virtual folder
    std::vector<Item> items_;
    std::vector<ChainEntry> chain_;
    int comboIndex_ = -1;
    HANDLE change_ = INVALID_HANDLE_VALUE;
    bool pending_ = false, welcomeShown_ = false, deactivated_ = false;
    bool listedSinceActivation_ = false;  // the list was filled after the last change of activation
    std::wstring pendingFolder_;          // a lesson's folder, listed when the window shows again
};

}  // namespace

LRESULT CALLBACK SelectWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::WindowProc<SelectWindow, 0>(hwnd, msg, wp, lp);
}

bool SelectWindow_Create(int sizeMode, long listBoxDisplay) {
    PlayerState& p = Player();
    g_filter = player::FilterOfListBoxDisplay(listBoxDisplay);
    ovw::WindowClass c;
    c.name = kSelectClass;
    c.procedure = SelectWndProc;
    c.instance = p.instance;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.extraBytes = sizeof(LONG_PTR);
    c.icon = LoadIconW(p.instance, L"WinOrvan");
    c.cursor = ovw::SystemCursor(IDC_ARROW);
    c.background = ovw::SystemColourBackground(COLOR_APPWORKSPACE);
    if (!ovw::EnsureWindowClass(c)) return false;
    HMENU menu = OVRES_LoadMenu(MAKEINTRESOURCEA(IDR_SELECTION_MENU));
    if (menu) CheckMenuItem(menu, UINT(g_filter), MF_BYCOMMAND | MF_CHECKED);
    p.selectionAccelerators = OVRES_LoadAccelerators(MAKEINTRESOURCEA(IDA_SELECTION_KEYS));
    // The main window's size: the two take each other's place.
    const player::MainWindowSize size = player::MainWindowSizeFor(sizeMode);
    const int place = size.maximized ? CW_USEDEFAULT : 0;
    p.selection = CreateWindowExW(WS_EX_CONTROLPARENT, kSelectClass, player::ResourceString(IDS_PLAYER_TITLE).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place, place,
                                  size.width ? size.width : CW_USEDEFAULT, size.height ? size.height : CW_USEDEFAULT,
                                  nullptr, menu, p.instance, nullptr);
    if (!p.selection) {
        if (menu) DestroyMenu(menu);
        return false;
    }
    return true;
}

void SelectWindow_Show() {
    PlayerState& p = Player();
    if (!p.selection) return;
    // At the start a lesson named on the command line already waits for the window: shown now, it would hide
    // again at once. It shows after that lesson has been handed on, and only when the lesson does not start.
    MSG waiting{};
    if (PeekMessageW(&waiting, p.selection, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
        waiting.wParam == kSelectRunRequest) {
        g_showAfterRunRequest = true;
        return;
    }
    RECT r{};
    GetWindowRect(p.main, &r);
    SendMessageW(p.selection, kMsgListPending, 0, 0);
    ShowWindow(p.selection, (GetWindowLongW(p.main, GWL_STYLE) & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    UpdateWindow(p.selection);
    SetForegroundWindow(p.selection);
    p.selectionShown = true;
}
