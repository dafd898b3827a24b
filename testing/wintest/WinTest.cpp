// Window-test helpers; see WinTest.h.
#include "testing/wintest/WinTest.h"

#include <commdlg.h>

#include "compat/win/TextFit.h"

#include "testing/paths/TestPaths.h"
#include "testing/png/PngWriter.h"
#include "base/core/FileIO.h"
#include "compat/win/Guards.h"
#include "compat/win/WindowClass.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace ovtest {

// Helps tests drive and inspect windows: it pumps messages, answers dialogs, checks their texts
// and access keys, copies pixels and prepares files. DialogWatcher and BoxAnswerer poll from a
// thread of their own, read a dialog's texts and then post the command that answers it, keeping
// what they read under a mutex. The layout checks walk the child windows and return one line for
// each problem, so an empty text means none was found. Captures pass from CopyPixels as
// WindowPixels to SaveCapture, which writes a PNG. PumpFor keeps its length, while the time-outs
// of the other waits are scaled by Bound.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + Bound(timeoutMs);
    for (;;) {
        PumpPending();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        // Asks once more at the end, since the condition may have come true after the last look.
        if (now >= end) return done();
        // Wakes for a message, but after 20 ms at the latest, so that a condition changed by
        // another thread without any message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
    }
}

// Lets real time pass while the windows stay alive, so the length is not scaled. Messages that
// arrive during the last wait are handled by the final PumpPending.
void PumpFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        PumpPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 20)), QS_ALLINPUT);
    }
    PumpPending();
}

// The characters go straight to the field's window procedure, past the message loop, so the
// field's own limits and filters apply. The text returned is what the field kept, which can differ
// from what was typed.
std::wstring TypeInto(HWND field, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(field, WM_CHAR, c, 1);
    const int length = GetWindowTextLengthW(field);
    // One place more than the length, because GetWindowTextW also writes a terminating null; the
    // resize then cuts the string to the characters really copied.
    std::wstring typed(size_t(length) + 1, L'\0');
    typed.resize(size_t(GetWindowTextW(field, typed.data(), length + 1)));
    return typed;
}

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

// For a window of this process the text is asked of the window's thread by a message, so a call
// from another thread waits until that thread handles it.
std::wstring WindowText(HWND w) {
    const int n = GetWindowTextLengthW(w);
    std::wstring s(size_t(n) + 1, L'\0');
    s.resize(size_t(GetWindowTextW(w, s.data(), n + 1)));
    return s;
}

std::wstring ClassName(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

// What FindDialog looks for. An empty caption accepts any dialog; `caption` is only pointed to and
// must outlive the enumeration.
struct Search {
    DWORD pid;
    const std::wstring* caption;
    HWND found;
    HWND except = nullptr;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // #32770 is the system's class for dialogs and message boxes. The process is compared first,
    // so captions are read only from this process's windows.
    if (pid != s->pid || w == s->except || !IsWindowVisible(w) || ClassName(w) != L"#32770") return TRUE;
    if (!s->caption->empty() && WindowText(w) != *s->caption) return TRUE;
    s->found = w;
    return FALSE;
}

// Joins the non-empty static texts with line breaks between them: "A", an icon without text and
// "B" give "A", a break and "B".
BOOL CALLBACK CollectStatics(HWND w, LPARAM lp) {
    auto* text = reinterpret_cast<std::wstring*>(lp);
    if (_wcsicmp(ClassName(w).c_str(), L"Static") == 0) {
        std::wstring t = WindowText(w);
        if (!t.empty()) {
            if (!text->empty()) *text += L"\n";
            *text += t;
        }
    }
    return TRUE;
}

BOOL CALLBACK CollectUnfitting(HWND w, LPARAM lp) {
    auto* out = reinterpret_cast<std::wstring*>(lp);
    if (_wcsicmp(ClassName(w).c_str(), L"Static") != 0 || !IsWindowVisible(w)) return TRUE;
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    const LONG kind = style & SS_TYPEMASK;
    // Only the kinds that draw plain text are measured; icons, bitmaps, frames and owner-drawn
    // statics are passed over.
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP) return TRUE;
    const std::wstring text = WindowText(w);
    if (text.empty()) return TRUE;
    RECT client{};
    GetClientRect(w, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
    RECT need = client;
    // With word breaks DrawTextW keeps the width and grows the height, widening only for a word
    // that is too long. Without them the width itself grows.
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | (kind == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK);
    // Where the static shows "&" as it stands, the measuring must count it as well; otherwise it
    // is taken as the mark of an access key and has no width.
    if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
    int ink = 0;
    {
        ovw::WindowDC dc(w);
        ovw::SelectGuard keep(dc, font);  // no font: the DC's own stays
        DrawTextW(dc, text.c_str(), int(text.size()), &need, flags);
        // What the drawing covers, which can be wider than what was measured.
        ink = ovw::InkWidth(dc, text, flags & ~UINT(DT_CALCRECT), client.right);
    }
    const int needW = std::max(int(need.right - need.left), ink), needH = need.bottom - need.top;
    // A text that needs 120x30 in a control of 100x40 is listed because of its width alone.
    if (needW > client.right || needH > client.bottom) {
        *out += L"\"" + text + L"\" needs " + std::to_wstring(needW) + L"x" + std::to_wstring(needH) + L", has " +
                std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom) + L"\n";
    }
    return TRUE;
}

}  // namespace

std::wstring UnfittingTexts(HWND box) {
    std::wstring out;
    EnumChildWindows(box, CollectUnfitting, reinterpret_cast<LPARAM>(&out));
    return out;
}

namespace {

// The system cuts the text of a button, check box, radio button or group box at the control's edge: the text and
// the room the control keeps beside it (the button's edges, the box, the frame's corner) must fit its width.
BOOL CALLBACK CollectCutButtons(HWND child, LPARAM param) {
    if (_wcsicmp(ClassName(child).c_str(), L"Button") != 0) return TRUE;
    int room = 0;
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared as a whole.
    switch (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: room = 6; break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: room = 17; break;
    case BS_GROUPBOX: room = 16; break;
    default: return TRUE;  // drawn by the dialog
    }
    const std::wstring text = WindowText(child);
    if (text.empty()) return TRUE;
    RECT client{};
    GetClientRect(child, &client);
    int ink = 0;
    {
        ovw::WindowDC dc(child);
        ovw::SelectGuard keep(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        ink = ovw::InkWidth(dc, text, DT_SINGLELINE, 4 * client.right);
    }
    // A push button 80 wide whose text covers 76 needs 76 + 6 = 82 and is listed; with a text of
    // 74 it just fits.
    if (ink + room > client.right)
        *reinterpret_cast<std::wstring*>(param) += L"\"" + text + L"\" needs " + std::to_wstring(ink + room) +
                                                   L", has " + std::to_wstring(client.right) + L"\n";
    return TRUE;
}

struct Outside {
    RECT client;
    std::wstring found;
};

BOOL CALLBACK CollectOutside(HWND child, LPARAM param) {
    auto& o = *reinterpret_cast<Outside*>(param);
    if (GetParent(child) != GetAncestor(child, GA_ROOT)) return TRUE;  // parts of a control
    RECT r;
    GetWindowRect(child, &r);
    // The rectangle is handed over as two points and turned from screen coordinates into the
    // dialog's client coordinates, those of `client`.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    // Right and bottom are exclusive, so a control that ends exactly at the client edge is inside.
    if (r.left < o.client.left || r.top < o.client.top || r.right > o.client.right || r.bottom > o.client.bottom)
        o.found += L"control " + std::to_wstring(GetDlgCtrlID(child)) + L" ends at " + std::to_wstring(r.right) +
                   L"," + std::to_wstring(r.bottom) + L"\n";
    return TRUE;
}

// The access key of a control's or a menu item's text, upper-cased: the letter after its first single "&" ("&&"
// shows an ampersand); 0 when it has none.
wchar_t AccessKeyOf(const std::wstring& text) {
    // In "Save && &Quit" the pair is skipped and the next "&" gives Q. A lone "&" at the very end
    // has no letter after it and gives no key.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        wchar_t key = text[i + 1];
        CharUpperBuffW(&key, 1);
        return key;
    }
    return 0;
}

using KeyTexts = std::map<wchar_t, std::vector<std::wstring>>;

// The keys of `keys` that more than one text has, a line each after `where`.
std::wstring Clashes(const KeyTexts& keys, const std::wstring& where) {
    std::wstring out;
    for (const auto& [key, texts] : keys) {
        // A key of one text is no clash. "&Open" and "&Options" share O and give one line with the
        // key followed by both texts in quotes.
        if (texts.size() < 2) continue;
        out += where + std::wstring(1, key) + L":";
        for (const std::wstring& t : texts) out += L" \"" + t + L"\"";
        out += L"\n";
    }
    return out;
}

BOOL CALLBACK CollectAccessKeys(HWND child, LPARAM param) {
    if (GetParent(child) != GetAncestor(child, GA_ROOT)) return TRUE;  // parts of a control
    const std::wstring text = WindowText(child);
    // The style bit means "no prefix" only for a static control; in other classes the same bit has
    // another meaning, so the class is tested with it.
    if (GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX && _wcsicmp(ClassName(child).c_str(), L"Static") == 0)
        return TRUE;
    // An edit field's text is its content, so an "&" in it marks no key.
    if (_wcsicmp(ClassName(child).c_str(), L"Edit") == 0) return TRUE;
    if (const wchar_t key = AccessKeyOf(text)) (*reinterpret_cast<KeyTexts*>(param))[key].push_back(text);
    return TRUE;
}

// Each menu has a key map of its own, since a key has to be unique only among the items shown
// together. The recursion passes the path down, as in "&File > &Recent", and a menu's own clashes
// come before those of its submenus.
std::wstring MenuClashes(HMENU menu, const std::wstring& path) {
    KeyTexts keys;
    std::wstring below;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        wchar_t text[256]{};
        GetMenuStringW(menu, UINT(i), text, int(std::size(text)), MF_BYPOSITION);
        const std::wstring item = text;
        if (HMENU sub = GetSubMenu(menu, i)) below += MenuClashes(sub, path.empty() ? item : path + L" > " + item);
        // A separator has an empty text and so adds no key.
        if (const wchar_t key = AccessKeyOf(item)) keys[key].push_back(item);
    }
    return Clashes(keys, (path.empty() ? L"menu bar" : path) + L": ") + below;
}

}  // namespace

std::wstring CutButtonTexts(HWND dialog) {
    std::wstring out;
    EnumChildWindows(dialog, CollectCutButtons, reinterpret_cast<LPARAM>(&out));
    return out;
}

std::wstring ControlsOutside(HWND dialog) {
    Outside outside{};
    GetClientRect(dialog, &outside.client);
    EnumChildWindows(dialog, CollectOutside, reinterpret_cast<LPARAM>(&outside));
    return outside.found;
}

std::wstring RepeatedAccessKeys(HWND dialog) {
    KeyTexts keys;
    EnumChildWindows(dialog, CollectAccessKeys, reinterpret_cast<LPARAM>(&keys));
    // With an empty prefix each line begins with the key itself.
    return Clashes(keys, L"");
}

std::wstring RepeatedMenuAccessKeys(HMENU menu) { return MenuClashes(menu, L""); }

std::string Utf8(const std::wstring& text) {
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted, and an empty text gives 0 and skips the second call.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The time-out starts here, not when the dialog opens. Create the watcher before the call that
// opens a modal dialog, because that call does not return until the dialog is closed.
DialogWatcher::DialogWatcher(int command, DWORD timeoutMs, std::wstring caption)
    : command_(command), timeoutMs_(timeoutMs), wantedCaption_(std::move(caption)), pid_(GetCurrentProcessId()) {
    // Started in the body, once the members it reads are set.
    thread_ = std::thread([this] { Watch(); });
}

DialogWatcher::~DialogWatcher() {
    // The thread uses this object's members, so it must end first. If no dialog came, this takes
    // the rest of the time-out.
    if (thread_.joinable()) thread_.join();
}

void DialogWatcher::Watch() {
    const ULONGLONG end = GetTickCount64() + Bound(timeoutMs_);
    while (GetTickCount64() < end) {
        Search s{pid_, &wantedCaption_, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            std::wstring text;
            EnumChildWindows(s.found, CollectStatics, reinterpret_cast<LPARAM>(&text));
            // All reading comes before the command is posted, since the dialog may be gone right
            // after it.
            const std::wstring unfitting = UnfittingTexts(s.found);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                caption_ = WindowText(s.found);
                text_ = text;
                unfitting_ = unfitting;
                window_ = s.found;
            }
            // Posted rather than sent, so the watcher does not wait for the dialog's handler,
            // which may open another dialog. `handled_` therefore says that the command was
            // posted, not that the dialog has closed.
            PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(command_, BN_CLICKED), 0);
            handled_ = true;
            return;
        }
        Sleep(10);  // polling another thread's windows; the test thread itself never sleeps
    }
}

// Joining makes the answer final, but it pumps no messages: for a dialog on the calling thread,
// call this after the dialog has returned. False means no matching dialog came in time.
bool DialogWatcher::WaitHandled() {
    if (thread_.joinable()) thread_.join();
    return handled_;
}

std::wstring DialogWatcher::Caption() {
    std::lock_guard<std::mutex> lock(mutex_);
    return caption_;
}

std::wstring DialogWatcher::Text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

std::wstring DialogWatcher::Unfitting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return unfitting_;
}

// Null until a dialog was found. Afterwards the handle may belong to a window that is already
// destroyed.
HWND DialogWatcher::Window() {
    std::lock_guard<std::mutex> lock(mutex_);
    return window_;
}

namespace {
std::mutex g_fillMutex;
struct Fill {
    std::vector<std::pair<int, std::wstring>> fields;
    std::wstring capture;
};
// Shared by all BoxAnswerers of the process and keyed by the exact caption; an entry stays until
// it is replaced or erased.
std::map<std::wstring, Fill> g_fills;
}  // namespace

void BoxAnswerer::FillBeforeAnswering(const std::wstring& caption, std::vector<std::pair<int, std::wstring>> fields,
                                      const std::wstring& capture) {
    std::lock_guard<std::mutex> lock(g_fillMutex);
    // Empty fields remove the entry for this caption, even when a capture name is given.
    if (fields.empty()) g_fills.erase(caption);
    else g_fills[caption] = Fill{std::move(fields), capture};
}

// Answers every dialog of the process that it finds, one after another, until it is destroyed;
// `except` is the one window it leaves alone.
BoxAnswerer::BoxAnswerer(HWND except) : pid_(GetCurrentProcessId()), except_(except) {
    thread_ = std::thread([this] { Watch(); });
}

BoxAnswerer::~BoxAnswerer() {
    // The loop looks at this flag between its steps and in its waits, so the join below returns
    // soon after.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void BoxAnswerer::Watch() {
    // Empty, so FindDialog accepts any caption. It lives as long as the loop because the search
    // keeps a pointer to it.
    const std::wstring anyCaption;
    while (!stop_) {
        Search s{pid_, &anyCaption, nullptr, except_};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        shown_ = s.found != nullptr;
        if (!s.found) {
            Sleep(10);  // polling another thread's windows; the test thread itself never sleeps
            continue;
        }
        // Copied under the lock, so the fields are filled and the picture is taken after it is
        // released.
        Fill fill;
        {
            std::lock_guard<std::mutex> lock(g_fillMutex);
            const auto f = g_fills.find(WindowText(s.found));
            if (f != g_fills.end()) fill = f->second;
        }
        for (const auto& [id, value] : fill.fields) SetDlgItemTextW(s.found, id, value.c_str());
        // Comes after the fields are filled, so the picture shows their values.
        if (!fill.capture.empty()) CaptureWindow(s.found, fill.capture);
        std::wstring text, capture;
        EnumChildWindows(s.found, CollectStatics, reinterpret_cast<LPARAM>(&text));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(text);
            captions_.push_back(WindowText(s.found));
            // The text must begin with the prefix; an empty prefix fits any box. The swap empties
            // the stored name, so only the first fitting box is captured until CaptureFirst is
            // called again.
            if (!captureName_.empty() && text.rfind(capturePrefix_, 0) == 0) capture.swap(captureName_);
        }
        if (!capture.empty()) CaptureWindow(s.found, capture);
        // Yes is chosen only when it is wanted and the box has such a button; otherwise the
        // command is OK.
        const int answer = yes_ && GetDlgItem(s.found, IDYES) ? IDYES : IDOK;
        // The wait that follows lasts up to 500 rounds of 10 ms, about 5 s at a scale of 1. A box
        // still shown after that is found, recorded and answered again.
        PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        // The same box is not counted twice: wait until it has gone.
        for (DWORD i = 0; i < Bound(500) && !stop_ && IsWindow(s.found) && IsWindowVisible(s.found); ++i) Sleep(10);
    }
}

std::vector<std::wstring> BoxAnswerer::Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<std::wstring> BoxAnswerer::Captions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return captions_;
}

// The state at the latest search. It stays true while an answered box is closing, until the next
// search finds none.
bool BoxAnswerer::BoxShown() { return shown_; }

void BoxAnswerer::CaptureFirst(const std::wstring& prefix, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    capturePrefix_ = prefix;
    captureName_ = name;
}

// The folder's name has a space, letters outside ASCII and a dot, so every path below it has them
// too.
TempFolder::TempFolder(Name kind) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    static unsigned serial = 0;
    const wchar_t* const suffix = kind == Name::kWestern ? L" Lecci\u00F3n de Jos\u00E9.v2"
                                                         : L" \u039C\u03AC\u03B8\u03B7\u03BC\u03B1 \u65E5\u672C.v2";
    for (;;) {
        // The process id keeps programs running at once apart, and the serial number the folders
        // of one program. If ovtest-1234-1 is left over from an earlier process with the same id,
        // the next round tries ovtest-1234-2.
        path_ = std::wstring(base) + L"ovtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial) + suffix;
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        // Only a name already taken is worth another try; with any other error the loop would
        // never end.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be deleted does not
    // end the program from within a destructor.
    std::filesystem::remove_all(std::filesystem::path(path_), ec);
}

bool TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
    // Binary mode writes the bytes as given, without turning line feeds into pairs. If the file
    // cannot be opened, the stream stays failed, the write does nothing and the result is false.
    std::ofstream out(std::filesystem::path(File(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

namespace {

// The w-by-h pixels of `source` from (x, y); empty when they cannot be read.
WindowPixels CopyPixels(HDC source, int x, int y, int w, int h) {
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    int rows = 0;
    {
        ovw::MemoryDC mem(source);
        ovw::Bitmap bmp(CreateCompatibleBitmap(source, w, h));
        BOOL copied = FALSE;
        {
            // The guard's block ends before GetDIBits, which requires that the bitmap is not
            // selected into a device context.
            ovw::SelectGuard keep(mem, bmp);
            copied = BitBlt(mem, 0, 0, w, h, source, x, y, SRCCOPY);
        }
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;  // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        if (copied) rows = GetDIBits(mem, bmp, 0, UINT(h), bgra.data(), &bi, DIB_RGB_COLORS);
    }
    // GetDIBits returns the number of rows it copied; 0 or a partial copy gives an empty picture.
    if (rows != h) return {};

    WindowPixels out;
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        // Windows stores blue first: the bytes 10, 20, 30, 0 become 30, 20, 10, and the fourth is
        // dropped.
        out.rgb[i * 3] = bgra[i * 4 + 2];
        out.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        out.rgb[i * 3 + 2] = bgra[i * 4];
    }
    return out;
}

// The window's rectangle on the screen once what waits to be painted is painted; false when it has none.
bool PaintedRect(HWND window, RECT* r) {
    if (!IsWindow(window) || !GetWindowRect(window, r)) return false;
    // Nothing else is drawn again, so that the pixels are those the window shows, a part it failed to paint
    // included.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    return r->right > r->left && r->bottom > r->top;
}

}  // namespace

WindowPixels WindowContents(HWND window) {
    RECT r{};
    if (!PaintedRect(window, &r)) return {};
    // Copied from the window's own device context, not from the screen: a top-level window keeps its pixels
    // (frame, client area and child windows) in its own surface, so a window of another test that lies over it
    // on the shared display does not show in the copy.
    ovw::WindowDC source(window, ovw::WindowDC::Whole);
    if (!source) return {};
    // The device context starts at the window's own corner, so the copy begins at 0, 0 and not at
    // its place on the screen.
    return CopyPixels(source, 0, 0, r.right - r.left, r.bottom - r.top);
}

ClientPixels::ClientPixels(HWND window, HWND child) : px(WindowContents(window)) {
    if (!child) child = window;
    RECT outer{};
    GetWindowRect(window, &outer);
    GetClientRect(child, &client);
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    // The picture begins at the window's outer corner. With the window at (100, 100) and the
    // child's client area at (108, 131), the offset is 8, 31, and client pixel (x, y) is found at
    // (8 + x, 31 + y).
    ox = origin.x - outer.left;
    oy = origin.y - outer.top;
}

// Unlike WindowContents, this copies from the display, so another window lying over this one shows
// in the picture.
WindowPixels ScreenContents(HWND window) {
    // Taken as the display shows it now, from any thread: nothing is painted first, since the window's own thread
    // may be the one waiting for this copy.
    RECT r{};
    if (!IsWindow(window) || !GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return {};
    ovw::WindowDC screen(nullptr);
    if (!screen) return {};
    return CopyPixels(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::wstring SaveCapture(const WindowPixels& pixels, const std::wstring& name) {
    if (pixels.rgb.empty()) return {};
    const std::vector<uint8_t> png = EncodePngRgb(pixels.rgb, uint32_t(pixels.width), uint32_t(pixels.height));
    if (png.empty()) return {};

    const std::filesystem::path dir = std::filesystem::path(EnvPath(L"OV_CAPTURE_DIR"));
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the write below fails and an
    // empty path is returned.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / (name + L".png");
    if (!base::WriteFileReplacing(file, png)) return {};
    return file.wstring();
}

std::wstring CaptureWindow(HWND window, const std::wstring& name) { return SaveCapture(WindowContents(window), name); }

std::wstring SourcePath(const std::wstring& relative) {
    std::wstring p = EnvPath(L"OV_SOURCE_DIR");
    p += L"\\";
    p += relative;
    return p;
}

// Finds a visible top-level window of this process whose title begins with `prefix`, so "Sav"
// finds "Save As". An empty prefix fits any title, and a null class name any class.
HWND FindShownWindow(const std::wstring& prefix, const wchar_t* className) {
    struct Find {
        std::wstring prefix;
        const wchar_t* className;
        HWND found = nullptr;
    } find{prefix, className};
    EnumWindows(
        [](HWND w, LPARAM lp) CALLBACK -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t title[256] = {}, cls[32] = {};
            GetClassNameW(w, cls, 32);
            // A dialog's title is asked of its thread, which answers once it has made the dialog whole (a box
            // being taken down is not taken for the next); another window's is read without asking, since its
            // thread may be busy.
            if (f->className && _wcsicmp(f->className, L"#32770") == 0) GetWindowTextW(w, title, 256);
            else InternalGetWindowText(w, title, 256);
            if (pid == GetCurrentProcessId() && (!f->className || _wcsicmp(cls, f->className) == 0) &&
                std::wstring(title).rfind(f->prefix, 0) == 0 && IsWindowVisible(w)) {
                f->found = w;
                return FALSE;
            }
            return TRUE;
        },
        LPARAM(&find));
    return find.found;
}

HWND FindShownDialog(const std::wstring& prefix) { return FindShownWindow(prefix, L"#32770"); }

// Sleeps without pumping messages, so the dialog must belong to another thread that can go on
// working meanwhile.
HWND WaitForShownDialog(const std::wstring& prefix, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    HWND dialog = FindShownDialog(prefix);
    const DWORD bound = Bound(timeoutMs);
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    while (!dialog && GetTickCount() - start < bound) {
        Sleep(20);
        dialog = FindShownDialog(prefix);
    }
    return dialog;
}

bool ShowFolderInChooser(HWND chooser, const std::wstring& folder, DWORD timeoutMs) {
    constexpr int kNameCombo = 0x47c, kNameEdit = 0x480;   // the chooser's name field, in either of its forms
    HWND name = GetDlgItem(chooser, kNameCombo);
    if (!name) name = GetDlgItem(chooser, kNameEdit);
    if (!name) return false;
    const auto shown = [&] {
        wchar_t current[MAX_PATH] = {};
        if (SendMessageW(chooser, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(current)) <= 0) return false;
        std::error_code error;
        // Compares the folders themselves, not their spelling, so case or a short name makes no
        // difference. If either cannot be opened, the error is taken as "not yet".
        return std::filesystem::equivalent(std::filesystem::path(current), std::filesystem::path(folder), error);
    };
    // A folder typed as the name makes the chooser go there on OK instead of closing. The text is
    // sent, so it is in place before OK is posted.
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
    const ULONGLONG end = GetTickCount64() + Bound(timeoutMs);
    while (!shown()) {
        if (GetTickCount64() >= end || !IsWindow(chooser)) return false;
        Sleep(20);  // polling another thread's window
    }
    return true;
}

std::wstring DataPath(const std::wstring& relative) {
    std::wstring p = EnvPath(L"OV_DATA_DIR");
    p += L"\\";
    p += relative;
    return p;
}

MessageRecorder::MessageRecorder(UINT message) : message_(message) {
    // A window class can be registered only once under its name in a process, so the recorders
    // share one registration and its result.
    static const bool registered = [] {
        return ovw::RegisterWindowClass({.name = L"OvTestMessageRecorder", .procedure = Proc}) != 0;
    }();
    if (!registered) return;
    window_ = CreateWindowW(L"OvTestMessageRecorder", L"client", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // Set once the window exists, so messages sent while it is being created find no recorder and
    // are not kept.
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageRecorder::~MessageRecorder() {
    // Messages sent during the destruction still reach Proc with this object, whose members live
    // until the destructor's body has ended.
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK MessageRecorder::Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<MessageRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Only the two raw values are kept. If one was a pointer, what it pointed to may be gone when
    // the test looks; a `message_` of 0 records nothing.
    if (self && self->message_ && msg == self->message_) self->got_.push_back({wp, lp});
    return DefWindowProcW(window, msg, wp, lp);
}

void CopyDataFiles(const TempFolder& to, std::initializer_list<const wchar_t*> patterns) {
    // An empty name gives the data folder with its trailing backslash, ready to be put before a
    // pattern or a file name.
    const std::wstring data = DataPath(L"");
    for (const wchar_t* pattern : patterns) {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((data + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            // The search gives bare file names, so the folder is put before each again. FALSE lets
            // a copy replace a file of the same name, as when two patterns match it.
            CopyFileW((data + found.cFileName).c_str(), to.File(found.cFileName).c_str(), FALSE);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
}

}  // namespace ovtest
