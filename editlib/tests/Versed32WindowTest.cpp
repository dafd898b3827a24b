// The edit-window library as another program uses it under Wine: loaded by name, its exports bound by ordinal
// and checked against their names, its windows placed in a dialog of the program's own, typed into in several
// languages through the keyboard, their text read back, selected, copied and pasted through its menus.
#include "editlib/versed32.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kParentNotice = 154;

// The exports an outside program binds, each the function its ordinal names.
struct Versed {
    ovtest::Library lib{L"versed32.dll"};
    decltype(&InitializeUniDLL) init = lib.At<decltype(InitializeUniDLL)>(11, "InitializeUniDLL");
    decltype(&CreateVerseditWindow) create = lib.At<decltype(CreateVerseditWindow)>(5, "CreateVerseditWindow");
    decltype(&DestroyVerseditWindow) destroy = lib.At<decltype(DestroyVerseditWindow)>(6, "DestroyVerseditWindow");
    decltype(&SaveToBuffer) save = lib.At<decltype(SaveToBuffer)>(14, "SaveToBuffer");
    decltype(&LoadFromBuffer) load = lib.At<decltype(LoadFromBuffer)>(12, "LoadFromBuffer");
    decltype(&ChangeLanguage) language = lib.At<decltype(ChangeLanguage)>(2, "ChangeLanguage");
    decltype(&GetReadOnly) getReadOnly = lib.At<decltype(GetReadOnly)>(10, "GetReadOnly");
    decltype(&SetReadOnly) setReadOnly = lib.At<decltype(SetReadOnly)>(15, "SetReadOnly");
    decltype(&EnumLanguages) enumLanguages = lib.At<decltype(EnumLanguages)>(8, "EnumLanguages");
    decltype(&VerseditGetInterface) getInterface = lib.At<decltype(VerseditGetInterface)>(27, "VerseditGetInterface");
    decltype(&VerseditSetMaxCharacters) setMax =
        lib.At<decltype(VerseditSetMaxCharacters)>(33, "_VerseditSetMaxCharacters@8");
    decltype(&VerseditGetMaxCharacters) getMax =
        lib.At<decltype(VerseditGetMaxCharacters)>(32, "_VerseditGetMaxCharacters@4");

    bool Bound() const {
        return init && create && destroy && save && load && language && getReadOnly && setReadOnly && enumLanguages &&
               getInterface && setMax && getMax;
    }
    std::wstring Text(HWND w, DWORD capacity = 200) {
        std::wstring out(capacity, L'#');
        const int n = save(w, capacity, out.data());
        return n < 0 ? L"<" + std::to_wstring(n) + L">" : out.substr(0, size_t(n));
    }
};

// A modeless dialog of the test program's own, from a template in memory, that keeps the WM_COMMAND notices
// its children send it.
class HostDialog {
public:
    HostDialog() {
        struct {
            DLGTEMPLATE t;
            WORD menu = 0, cls = 0, title = 0;
        } templ{};
        templ.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        templ.t.x = 10;
        templ.t.y = 10;
        templ.t.cx = 300;
        templ.t.cy = 220;
        window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &templ.t, nullptr, Proc,
                                             reinterpret_cast<LPARAM>(this));
        SetWindowTextW(window_, L"Two edit windows of versed32.dll");
        SetForegroundWindow(window_);
        ovtest::PumpPending();
    }
    ~HostDialog() { DestroyWindow(window_); }
    HWND Window() const { return window_; }
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    // The notices of clicks and closed context menus (the windows' change notices left out).
    std::vector<LPARAM> Clicks() const {
        std::vector<LPARAM> clicks;
        for (const auto& [wp, lp] : notices)
            if (wp == kParentNotice) clicks.push_back(lp);
        return clicks;
    }

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lp);
        auto* self = reinterpret_cast<HostDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (msg == WM_COMMAND && self) self->notices.emplace_back(wp, lp);
        return msg == WM_INITDIALOG;
    }
    HWND window_ = nullptr;
};

UINT CurrentLanguage() { return GetLangID(LangCurrent, 0); }

// Types through the keyboard into the window that has the focus: each key pressed and released as a person
// would, through the message loop's translation.
void TypeKeys(const std::wstring& keys) {
    for (wchar_t c : keys) {
        const SHORT scan = VkKeyScanW(c);
        ASSERT_NE(scan, -1) << "no key for " << int(c);
        INPUT in[4] = {};
        int n = 0;
        const bool shift = (scan & 0x100) != 0;
        auto key = [&](WORD vk, bool up) {
            in[n].type = INPUT_KEYBOARD;
            in[n].ki.wVk = vk;
            in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            ++n;
        };
        if (shift) key(VK_SHIFT, false);
        key(LOBYTE(scan), false);
        key(LOBYTE(scan), true);
        if (shift) key(VK_SHIFT, true);
        ASSERT_EQ(SendInput(UINT(n), in, sizeof(INPUT)), UINT(n));
        ovtest::PumpPending();
    }
}

}  // namespace

TEST(Versed32Windows, EveryExportAtItsOrdinal) {
    ovtest::Library lib(L"versed32.dll");
    ASSERT_NE(lib.Module(), nullptr);
    const char* const names[] = {
        "ChangeLanguage", "ConvertFromUCS2", "ConvertToUCS2", "CreateVerseditWindow", "DestroyVerseditWindow",
        "DoThis", "EnumLanguages", "FindUStr", "GetReadOnly", "InitializeUniDLL", "LoadFromBuffer", "ReplaceUStr",
        "SaveToBuffer", "SetReadOnly", "ShowKeyboardHelp", "VerseditGetChineseSearchMode",
        "VerseditSetChineseSearchMode", "VerseditSetEnableStdPopup", "VerseditSetEnableCtrlPopup",
        "VerseditShowChineseSearchModeDialog", "UnicodeBrowser", "VerseditSetBrowserClient",
        "VerseditUnsetBrowserClient", "VerseditSetBrowserCloseClient", "VerseditCreateEx", "VerseditGetInterface",
        "VerseditGetConversionChoice", "VerseditSetDataFolder", "VerseditSetHelpCallback",
        "VerseditGetDefaultHelpCallback", "_VerseditGetMaxCharacters@4", "_VerseditSetMaxCharacters@8"};
    int ordinal = 2;
    for (const char* name : names) {
        EXPECT_TRUE(lib.At<void()>(ordinal, name)) << name << " is not at ordinal " << ordinal;
        ++ordinal;
    }
    EXPECT_FALSE(lib.At<void()>(1)) << "there is no ordinal 1";
    EXPECT_FALSE(lib.At<void()>(34));
    auto doThis = lib.At<decltype(DoThis)>(7, "DoThis");
    ASSERT_TRUE(doThis);
    EXPECT_EQ(doThis(41), 42);
}

TEST(Versed32Windows, TextInAndOutAndTheChecksOfTheCallersArguments) {
    Versed v;
    ASSERT_TRUE(v.Bound());
    ASSERT_EQ(v.init(nullptr), 1);
    HostDialog host;
    EXPECT_EQ(v.create(nullptr, nullptr, nullptr, 0, 0, 10, 10, 200, 100), nullptr) << "no parent, no window";
    HWND w = v.create(nullptr, host.Window(), nullptr, 0, 0, 10, 10, 300, 120);
    ASSERT_NE(w, nullptr);
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    EXPECT_STREQ(cls, L"UniDllWndClass");
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & 0x54C41000, 0x54C41000) << "the default style";
    EXPECT_EQ(GetDlgCtrlID(w), 1);
    EXPECT_NE(v.getInterface(w), nullptr);

    EXPECT_EQ(v.load(w, 4, L"x\r\ny"), 4);
    EXPECT_EQ(v.Text(w), L"x\r\ny");
    EXPECT_EQ(v.load(w, 5, L"ab\r\nc"), 5) << "inserted at the caret, behind the y";
    EXPECT_EQ(v.Text(w), L"x\r\nyab\r\nc");
    EXPECT_EQ(v.Text(w, 6), L"x\r\nya") << "cut to the room, a terminator kept";
    EXPECT_EQ(v.Text(w, 3), L"xy") << "no room for a line break: the next line goes on";

    // A read-only window takes no text and says so.
    EXPECT_EQ(v.getReadOnly(w), 0);
    v.setReadOnly(w, 1);
    EXPECT_EQ(v.getReadOnly(w), 1);
    EXPECT_EQ(v.load(w, 1, L"z"), 0);
    EXPECT_EQ(v.Text(w), L"x\r\nyab\r\nc");
    v.setReadOnly(w, 0);

    EXPECT_EQ(v.getMax(w), -1) << "no limit";
    EXPECT_EQ(v.setMax(w, -5), 0);
    EXPECT_EQ(v.setMax(w, 80), 1);
    EXPECT_EQ(v.getMax(w), 80);

    // Handles that are no window, windows of another class and buffers that cannot take the text.
    wchar_t buffer[16] = {};
    EXPECT_EQ(v.save(nullptr, 16, buffer), -1);
    EXPECT_EQ(v.save(reinterpret_cast<HWND>(0x4321), 16, buffer), -1);
    EXPECT_EQ(v.save(host.Window(), 16, buffer), -2);
    EXPECT_EQ(v.load(host.Window(), 1, L"z"), -2);
    EXPECT_EQ(v.save(w, 16, nullptr), -3);
    SYSTEM_INFO si{};
    GetSystemInfo(&si);
    auto* page = static_cast<char*>(VirtualAlloc(nullptr, si.dwPageSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(page, nullptr);
    auto* last8 = reinterpret_cast<wchar_t*>(page + si.dwPageSize - 16);  // room for 8 units before the page ends
    EXPECT_EQ(v.save(w, 9, last8), -3);
    EXPECT_EQ(v.save(w, 8, last8), 7);
    EXPECT_EQ(v.load(w, 9, last8), -3);
    // Languages: 75 bytes each, and nothing unless all of them fit.
    const size_t languages = LanguageCount();
    ASSERT_GT(languages, 1u);
    char* records = page + si.dwPageSize - languages * 75;
    EXPECT_EQ(v.enumLanguages(records + 1, 0), 0);
    EXPECT_EQ(v.enumLanguages(records, 0), 1);
    EXPECT_STREQ(records, "Western European");
    EXPECT_STREQ(records + 75, "Greek");
    VirtualFree(page, 0, MEM_RELEASE);

    // A window of another program's class answers nothing through the forwards, and is left alone.
    EXPECT_EQ(v.getReadOnly(host.Window()), 0);
    EXPECT_EQ(v.getMax(host.Window()), 0);
    EXPECT_EQ(v.getInterface(host.Window()), nullptr);
    EXPECT_EQ(v.language(host.Window(), "Greek"), 0);

    v.destroy(w);
    EXPECT_FALSE(IsWindow(w)) << "WM_CLOSE destroys an edit window";
}

// Two edit windows in one dialog, each with its own language: the focus makes a window's language current,
// typing goes through that language's keyboard, and the text comes back as typed.
TEST(Versed32Windows, TwoWindowsTypedInTheirOwnLanguages) {
    Versed v;
    ASSERT_TRUE(v.Bound());
    ASSERT_EQ(v.init(nullptr), 1);
    HostDialog host;
    HWND latin = v.create(L"Latin", host.Window(), nullptr, 0, 0, 10, 10, 420, 140);
    HWND other = v.create(L"Greek and Arabic", host.Window(), nullptr, 0, 0, 10, 160, 420, 180);
    ASSERT_TRUE(latin && other);
    const UINT western = GetLangID(LangByName, reinterpret_cast<LONG_PTR>("Western European"));
    const UINT greek = GetLangID(LangByName, reinterpret_cast<LONG_PTR>("Greek"));
    const UINT arabic = GetLangID(LangByName, reinterpret_cast<LONG_PTR>("Arabic"));

    EXPECT_EQ(v.language(other, "Greek"), 1);
    EXPECT_EQ(v.language(other, "Klingon"), 0) << "no such language: nothing changes";
    SetFocus(latin);
    EXPECT_EQ(CurrentLanguage(), western) << "the focus brings the window's own language back";
    TypeKeys(L"Hello, world");
    ASSERT_TRUE(ovtest::PumpUntil([&] { return v.Text(latin).size() == 12; }));

    SetFocus(other);
    EXPECT_EQ(CurrentLanguage(), greek);
    TypeKeys(L"kalhmera\r");
    ASSERT_TRUE(ovtest::PumpUntil([&] { return v.Text(other).size() >= 10; }));
    // Arabic from the window's language menu: the items count from 2001 in the languages' order.
    char name[75] = {};
    int index = 0;
    while (GetLangName(name, LangByIndex, index) && std::string(name) != "Arabic") ++index;
    SendMessageW(other, WM_COMMAND, 2001 + index, 0);
    EXPECT_EQ(CurrentLanguage(), arabic);
    TypeKeys(L"fff");
    ASSERT_TRUE(ovtest::PumpUntil([&] { return v.Text(other).size() >= 13; }));

    SetFocus(latin);
    EXPECT_EQ(CurrentLanguage(), western);
    TypeKeys(L"!");
    ASSERT_TRUE(ovtest::PumpUntil([&] { return v.Text(latin).size() == 13; }));
    EXPECT_EQ(v.Text(latin), L"Hello, world!");
    // One Enter typed, one line end: the last line has none.
    // The window shows the three behs joined behind an embedding; the caller's buffer gets the letters typed.
    EXPECT_EQ(v.Text(other), L"\x03BA\x03B1\x03BB\x03B7\x03BC\x03B5\x03C1\x03B1\r\n\x0628\x0628\x0628");
    SetFocus(other);
    EXPECT_EQ(CurrentLanguage(), arabic);
    ovtest::CaptureWindow(host.Window(), L"versed32_two_windows");
}

// Shift+F1 in a window opens the key help of the word at the caret; with no help file installed (none in the
// data folder or beside the library) the user is told so.
TEST(Versed32Windows, ShiftF1SaysWhenTheHelpIsNotInstalled) {
    Versed v;
    ASSERT_TRUE(v.Bound());
    ASSERT_EQ(v.init(nullptr), 1);
    HostDialog host;
    HWND edit = v.create(L"Key help", host.Window(), nullptr, 0, 0, 10, 10, 420, 140);
    ASSERT_TRUE(edit);
    v.load(edit, 10, L"alpha beta");
    SetFocus(edit);
    ovtest::DialogWatcher box(IDOK, 10000, L"Versedit");   // not the host's own dialog
    INPUT in[4] = {};
    const WORD keys[] = {VK_SHIFT, VK_F1, VK_F1, VK_SHIFT};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(SendInput(4, in, sizeof(INPUT)), 4u);
    ovtest::PumpUntil([&] { return box.Window() != nullptr; });
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_EQ(box.Text(), L"The help file is not installed.");
    EXPECT_EQ(box.Caption(), L"Versedit");
    v.destroy(edit);
}

// What the parent hears and what the shared menus do for one window.
TEST(Versed32Windows, ParentNoticesMenuStatesAndCommands) {
    Versed v;
    ASSERT_TRUE(v.Bound());
    ASSERT_EQ(v.init(nullptr), 1);
    HostDialog host;
    HWND w = v.create(nullptr, host.Window(), nullptr, 0, 0, 10, 10, 300, 120);
    ASSERT_NE(w, nullptr);
    v.load(w, 5, L"alpha");

    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(host.Clicks(), std::vector<LPARAM>{reinterpret_cast<LPARAM>(w)});

    // Select All and Copy from the menu's commands, then Paste at the end: the text doubles.
    SendMessageW(w, WM_COMMAND, 1203, 0);
    SendMessageW(w, WM_COMMAND, 1205, 0);
    ASSERT_TRUE(ovtest::PumpUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; }));
    SendMessageW(w, WM_KEYDOWN, VK_END, 0);
    SendMessageW(w, WM_COMMAND, 1206, 0);
    EXPECT_EQ(v.Text(w), L"alphaalpha");
    SendMessageW(w, WM_COMMAND, 1218, 0);
    EXPECT_EQ(v.Text(w), L"alphaalpha") << "Paste as inserts nothing here";
    SendMessageW(w, WM_COMMAND, 1582, 0);
    EXPECT_EQ(v.Text(w), L"alphaalpha\x200B");
    SendMessageW(w, WM_COMMAND, 1201, 0);
    EXPECT_EQ(v.Text(w), L"alphaalpha") << "Undo";
    SendMessageW(w, WM_COMMAND, 1213, 0);  // the editors' line jump: nothing here
    EXPECT_EQ(v.Text(w), L"alphaalpha");

    // Ctrl+right click on a read-only window with a selection: the Edit menu shows Copy, but not Cut, Delete
    // or Unicode Input; closing it tells the parent.
    SendMessageW(w, WM_COMMAND, 1203, 0);
    v.setReadOnly(w, 1);
    struct Seen {
        UINT cut = 0, copy = 0, del = 0, unicodeInput = 0;
        bool shown = false;
    };
    static Seen seen;
    seen = {};
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (!popup) return;
        KillTimer(nullptr, id);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        seen.shown = menu != nullptr;
        seen.cut = GetMenuState(menu, 1204, MF_BYCOMMAND);
        seen.copy = GetMenuState(menu, 1205, MF_BYCOMMAND);
        seen.del = GetMenuState(menu, 1207, MF_BYCOMMAND);
        seen.unicodeInput = GetMenuState(menu, 1212, MF_BYCOMMAND);
        ovtest::SaveCapture(ovtest::ScreenContents(GetAncestor(GetFocus(), GA_ROOT)), L"versed32_edit_menu");
        EndMenu();
    });
    host.notices.clear();
    SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(20, 20));
    ASSERT_TRUE(seen.shown) << "the Edit menu was not shown";
    EXPECT_TRUE(seen.cut & MF_GRAYED);
    EXPECT_FALSE(seen.copy & MF_GRAYED);
    EXPECT_TRUE(seen.del & MF_GRAYED);
    EXPECT_TRUE(seen.unicodeInput & MF_GRAYED);
    EXPECT_EQ(host.Clicks(), std::vector<LPARAM>{reinterpret_cast<LPARAM>(w)});

    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

// The conversion choice from the library's resource module, titled by its direction; Cancel gives -1.
TEST(Versed32Windows, ConversionChoiceAndReplaceInAWindow) {
    Versed v;
    auto choose = v.lib.At<decltype(VerseditGetConversionChoice)>(28, "VerseditGetConversionChoice");
    auto replace = v.lib.At<decltype(ReplaceUStr)>(13, "ReplaceUStr");
    ASSERT_TRUE(v.Bound() && choose && replace);
    ASSERT_EQ(v.init(nullptr), 1);
    HostDialog host;
    const std::pair<int, const wchar_t*> directions[] = {{0, L"Convert from"}, {1, L"Convert to"}};
    for (const auto& [direction, caption] : directions) {
        ovtest::DialogWatcher watcher(IDCANCEL, 10000, caption);
        EXPECT_EQ(choose(host.Window(), 0, direction), -1);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(watcher.Caption(), caption);
    }

    HWND w = v.create(nullptr, host.Window(), nullptr, 0, 0, 10, 10, 300, 120);
    ASSERT_NE(w, nullptr);
    const std::wstring text = L"\x03B1\x03B2 ab\r\nab \x03B1\x03B2";
    v.load(w, int(text.size()), text.c_str());
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));  // the caret to the start
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    wchar_t find[] = L"\x03B1\x03B2", with[] = L"ok";
    FINDREPLACEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = w;
    record.hInstance = reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr));
    record.Flags = FR_DOWN | FR_REPLACEALL;
    record.lpstrFindWhat = find;
    record.lpstrReplaceWith = with;
    record.wFindWhatLen = record.wReplaceWithLen = 3;
    ovtest::BoxAnswerer answerer(host.Window());  // the end of the text is told
    EXPECT_EQ(replace(&record), 1);
    EXPECT_EQ(v.Text(w), L"ok ab\r\nab ok");
}
