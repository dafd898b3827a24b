// The resource modules under Wine: loaders bound by ordinal, per-locale variants with English fallback,
// modal and modeless dialogs, menus and accelerator tables.
#include "base/core/AnsiText.h"
#include "resources/common/core/TextArg.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using LoadStringFn = int(WINAPI*)(UINT, LPSTR, int);
using DialogBoxFn = INT_PTR(WINAPI*)(LPCSTR, HWND, DLGPROC);
using DialogBoxParamFn = INT_PTR(WINAPI*)(LPCSTR, HWND, DLGPROC, LPARAM);
using CreateDialogParamFn = HWND(WINAPI*)(LPCSTR, HWND, DLGPROC, LPARAM);
using LoadAcceleratorsFn = HACCEL(WINAPI*)(LPCSTR);
using LoadMenuFn = HMENU(WINAPI*)(LPCSTR);

constexpr LANGID kEnglish = 1033, kSpanish = 1034, kFrench = 1036, kItalian = 1040, kDutch = 1043;

// One module with its six loaders bound by ordinal, as the suite's programs bind them.
struct Module {
    // The handle and the six pointers stay null when the library cannot be loaded, so a test must
    // assert the handle before it calls a loader.
    HMODULE handle = nullptr;
    LoadStringFn loadString = nullptr;
    DialogBoxFn dialogBox = nullptr;
    DialogBoxParamFn dialogBoxParam = nullptr;
    CreateDialogParamFn createDialogParam = nullptr;
    LoadAcceleratorsFn loadAccelerators = nullptr;
    LoadMenuFn loadMenu = nullptr;

    Module(const wchar_t* file, const char* prefix, int firstOrdinal) {
        handle = LoadLibraryW(file);
        if (!handle) return;
        // The order is that of the ordinals: name i belongs to firstOrdinal + i. With a first
        // ordinal of 2, LoadString is 2 and LoadMenu is 7.
        const char* names[] = {"LoadString", "DialogBox", "DialogBoxParam", "CreateDialogParam",
                               "LoadAccelerators", "LoadMenu"};
        FARPROC procs[6] = {};
        for (int i = 0; i < 6; ++i) {
            // An ordinal goes to GetProcAddress as a small integer in place of the name pointer.
            procs[i] = GetProcAddress(handle, MAKEINTRESOURCEA(firstOrdinal + i));
            const std::string name = std::string(prefix) + "_" + names[i];
            // EXPECT and not ASSERT, since the fatal macros return from the function and cannot be
            // used in a constructor. The lookup by name must give the same address, which ties
            // each ordinal to its export.
            EXPECT_NE(procs[i], nullptr) << "ordinal " << firstOrdinal + i;
            EXPECT_EQ(procs[i], GetProcAddress(handle, name.c_str())) << name;
        }
        // A module that starts at 2 must leave ordinal 1 unexported.
        if (firstOrdinal > 1) {
            EXPECT_EQ(GetProcAddress(handle, MAKEINTRESOURCEA(1)), nullptr);
        }
        // The step through void* avoids the compiler's warning about casts between unlike function
        // types.
        loadString = reinterpret_cast<LoadStringFn>(reinterpret_cast<void*>(procs[0]));
        dialogBox = reinterpret_cast<DialogBoxFn>(reinterpret_cast<void*>(procs[1]));
        dialogBoxParam = reinterpret_cast<DialogBoxParamFn>(reinterpret_cast<void*>(procs[2]));
        createDialogParam = reinterpret_cast<CreateDialogParamFn>(reinterpret_cast<void*>(procs[3]));
        loadAccelerators = reinterpret_cast<LoadAcceleratorsFn>(reinterpret_cast<void*>(procs[4]));
        loadMenu = reinterpret_cast<LoadMenuFn>(reinterpret_cast<void*>(procs[5]));
    }
    // Each Module gives up one reference to the library when it ends, so hand it on by reference,
    // as ControlsOf takes it.
    ~Module() {
        if (handle) FreeLibrary(handle);
    }

    std::string String(UINT id, int size = 512) const {
        // At least one byte, so that data() points to real storage even for size 0. The 0x7f
        // filling makes a loader show up that reports characters it did not write.
        std::vector<char> buf(size_t(std::max(size, 1)), '\x7f');
        const int n = loadString(id, buf.data(), size);
        EXPECT_GE(n, 0);
        // The length is the loader's return value, not the place of the terminator, so a wrong
        // count fails the comparison with the expected text.
        return std::string(buf.data(), size_t(std::max(n, 0)));
    }
};

// Makes the calling thread use another locale for the length of a scope.
class ThreadLocale {
public:
    // The old locale is saved before the body changes it. Locale and UI language are both set, so
    // that a resource lookup going by either one finds the same language.
    explicit ThreadLocale(LANGID lang) : old_(GetThreadLocale()) {
        SetThreadLocale(MAKELCID(lang, SORT_DEFAULT));
        SetThreadUILanguage(lang);
    }
    // Scopes may nest: when the Spanish scope inside LoadsTheEditorSet ends, the thread is back at
    // English.
    ~ThreadLocale() {
        SetThreadLocale(old_);
        SetThreadUILanguage(LANGIDFROMLCID(old_));
    }

private:
    LCID old_;
};

// A dialog procedure that remembers its creation parameter and ends with the id of any command it receives.
LPARAM g_initParam = -1;
// The value given to EndDialog becomes the return value of the modal call. The low word of wp is
// the command id; the high word can hold a notification code and is cut off.
INT_PTR CALLBACK EndOnCommand(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: g_initParam = lp; return TRUE;
    case WM_COMMAND: EndDialog(dlg, LOWORD(wp)); return TRUE;
    default: return FALSE;
    }
}

// Takes no commands, so the window stays until the test destroys it.
INT_PTR CALLBACK Modeless(HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) g_initParam = lp;
    return msg == WM_INITDIALOG;
}

// Adds one piece such as "1:Button " for each child window; TRUE keeps the enumeration going.
BOOL CALLBACK AddControl(HWND w, LPARAM lp) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    *reinterpret_cast<std::wstring*>(lp) += std::to_wstring(GetDlgCtrlID(w)) + L":" + cls + L" ";
    return TRUE;
}

// The ids and classes of the controls of a module's dialog, in creation order.
std::wstring ControlsOf(const Module& m, int id) {
    HWND dlg = m.createDialogParam(MAKEINTRESOURCEA(id), nullptr, Modeless, 0);
    std::wstring controls;
    // A dialog that cannot be created gives an empty text, which callers have to tell apart from a
    // match.
    if (!dlg) return controls;
    EnumChildWindows(dlg, AddControl, reinterpret_cast<LPARAM>(&controls));
    DestroyWindow(dlg);
    return controls;
}

class OvresTest : public testing::Test {
protected:
    // The framework builds a new fixture for each test, so each one loads the module again and
    // repeats the export checks of the constructor.
    Module ovres{L"ovres.dll", "OVRES", 1};
};

TEST_F(OvresTest, StringsInEnglishAndTheEnglishOnlyIniKeys) {
    ASSERT_NE(ovres.handle, nullptr);
    // Fixes the language, so the result does not depend on the locale of the machine.
    ThreadLocale english(kEnglish);
    EXPECT_EQ(ovres.String(10006), "Lesson Completed");
    EXPECT_EQ(ovres.String(10014), "You have already used this answer");
    EXPECT_EQ(ovres.String(13503), "Fontsize");
    EXPECT_EQ(ovres.String(13521), "KeyboardFont");
    EXPECT_EQ(ovres.String(9999), "");  // missing id: 0 characters, empty text
}

TEST_F(OvresTest, EachLocaleGetsItsOwnTextAndEnglishOnlyIdsFallBack) {
    ASSERT_NE(ovres.handle, nullptr);
    std::string english;
    {
        ThreadLocale l(kEnglish);
        english = ovres.String(10006);
    }
    for (LANGID lang : {kSpanish, kFrench, kItalian, kDutch}) {
        ThreadLocale l(lang);
        const std::string local = ovres.String(10006);
        // Needed beside the next check: an empty text would also differ from the English one and
        // pass it.
        EXPECT_FALSE(local.empty()) << lang;
        EXPECT_NE(local, english) << lang;
        // The system looks up whole blocks of 16 strings, not single ids. 13503 is the last entry
        // of block 844 (13488 to 13503), so a translated language must not hold a copy of that
        // block: its empty entry would be found in place of the English text.
        EXPECT_EQ(ovres.String(13503), "Fontsize") << lang;  // INI key names are never translated
        EXPECT_EQ(ovres.String(13510), "LanguageID") << lang;
    }
    ThreadLocale spanish(kSpanish);
    // The loader returns 8-bit text, which is widened before it is compared with the accented
    // letter.
    EXPECT_EQ(base::WidenAnsi(ovres.String(10006)), L"Lecci\u00f3n terminada");
}

TEST_F(OvresTest, BufferSizesCutAndTerminate) {
    ASSERT_NE(ovres.handle, nullptr);
    ThreadLocale english(kEnglish);
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Size 5 leaves room for four characters and the terminator: "Less" fills buf[0] to buf[3],
    // the zero goes to buf[4], and buf[5] must keep its filling.
    EXPECT_EQ(ovres.loadString(10006, buf, 5), 4);
    EXPECT_STREQ(buf, "Less");
    EXPECT_EQ(buf[5], 'x');  // nothing written past the size given
    // Size 0 and a null buffer are both answered with 0 before the system is called.
    EXPECT_EQ(ovres.loadString(10006, buf, 0), 0);
    EXPECT_EQ(ovres.loadString(10006, nullptr, 10), 0);
    // A buffer larger than 16 bits can count is used up to 65535 bytes, never turned into a size of 0.
    EXPECT_EQ(ovres.String(10006, 65536), "Lesson Completed");
    // Cut to 16 bits, 70000 would still leave 4464 and enough room, while 65536 would leave 0; the
    // check above is the one that shows a cut size.
    EXPECT_EQ(ovres.String(10006, 70000), "Lesson Completed");
}

TEST_F(OvresTest, TextArgumentsBelow0x10000AreStringIds) {
    ASSERT_NE(ovres.handle, nullptr);
    ThreadLocale english(kEnglish);
    // The same parameter carries either an id or a text pointer: an id goes through the loader, a
    // real pointer gives its own text, and a missing id gives an empty text.
    EXPECT_EQ(ov::ResolveText(MAKEINTRESOURCEA(10006), ovres.loadString), "Lesson Completed");
    EXPECT_EQ(ov::ResolveText("plain text", ovres.loadString), "plain text");
    EXPECT_EQ(ov::ResolveText(MAKEINTRESOURCEA(9999), ovres.loadString), "");
}

TEST_F(OvresTest, ModalDialogEndsWithTheChosenResult) {
    ASSERT_NE(ovres.handle, nullptr);
    {
        // The watcher must exist before the dialog opens, because the modal call does not return
        // until EndDialog. Its 4321 comes back as the result by way of EndOnCommand.
        ovtest::DialogWatcher watcher(4321);
        g_initParam = -1;
        EXPECT_EQ(ovres.dialogBoxParam(MAKEINTRESOURCEA(104), nullptr, EndOnCommand, 77), 4321);
        EXPECT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(g_initParam, 77);
    }
    {
        ovtest::DialogWatcher watcher(IDCANCEL);
        // Reset, so that the 77 of the block above cannot remain. dialogBox takes no parameter,
        // and the dialog procedure must then see 0.
        g_initParam = -1;
        EXPECT_EQ(ovres.dialogBox(MAKEINTRESOURCEA(104), nullptr, EndOnCommand), IDCANCEL);
        EXPECT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(g_initParam, 0);
    }
    // No watcher here: without a template no dialog opens and the call returns at once.
    EXPECT_EQ(ovres.dialogBoxParam(MAKEINTRESOURCEA(9999), nullptr, EndOnCommand, 0), -1);
}

TEST_F(OvresTest, ModelessDialogStaysOpenUntilDestroyed) {
    ASSERT_NE(ovres.handle, nullptr);
    g_initParam = -1;
    HWND dlg = ovres.createDialogParam(MAKEINTRESOURCEA(104), nullptr, Modeless, 5);
    ASSERT_NE(dlg, nullptr);
    // WM_INITDIALOG is sent during creation, so the parameter has arrived by the time the call
    // returns.
    EXPECT_EQ(g_initParam, 5);
    ShowWindow(dlg, SW_SHOW);
    // A modeless dialog has no message loop of its own, so the test has to pump messages.
    EXPECT_TRUE(ovtest::PumpUntil([&] { return IsWindowVisible(dlg) != FALSE; }));
    EXPECT_TRUE(IsWindowUnicode(dlg));
    EXPECT_FALSE(ovtest::CaptureWindow(dlg, L"ovres-about").empty());
    DestroyWindow(dlg);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(ovres.createDialogParam(MAKEINTRESOURCEA(9999), nullptr, Modeless, 0), nullptr);
}

TEST_F(OvresTest, MenusAndAcceleratorTables) {
    ASSERT_NE(ovres.handle, nullptr);
    HMENU lesson = ovres.loadMenu(MAKEINTRESOURCEA(103));
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(GetMenuItemCount(lesson), 5);  // Lesson, Options, Tutorials, Tools, Help
    // A menu that belongs to no window is not freed by the system, so the test destroys it.
    DestroyMenu(lesson);
    EXPECT_EQ(ovres.loadMenu(MAKEINTRESOURCEA(9999)), nullptr);

    HACCEL keys = ovres.loadAccelerators(MAKEINTRESOURCEA(101));
    ASSERT_NE(keys, nullptr);
    ACCEL table[64];
    const int n = CopyAcceleratorTableW(keys, table, 64);
    bool tutorial1 = false;
    // The table's order does not matter; one entry with F1, the Shift flag and command 1537 is
    // enough.
    for (int i = 0; i < n; ++i) tutorial1 |= table[i].key == VK_F1 && (table[i].fVirt & FSHIFT) && table[i].cmd == 1537;
    EXPECT_TRUE(tutorial1) << "Shift+F1 opens tutorial window 1";
    DestroyAcceleratorTable(keys);
    EXPECT_EQ(ovres.loadAccelerators(MAKEINTRESOURCEA(9999)), nullptr);
}

// The editor modules share one shape: ordinals 2 to 7 and the editor set under the same ids.
class EditorModuleTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(EditorModuleTest, LoadsTheEditorSet) {
    Module m(GetParam(), "OVARC", 2);
    ASSERT_NE(m.handle, nullptr);
    ThreadLocale english(kEnglish);
    EXPECT_EQ(m.String(2), "Document1");
    EXPECT_EQ(m.String(7), "Document6");
    {
        // An inner scope, so that the dialog, menu and key checks below run in English again.
        ThreadLocale spanish(kSpanish);
        EXPECT_FALSE(m.String(1).empty());
    }
    {
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(m.dialogBoxParam(MAKEINTRESOURCEA(20), nullptr, EndOnCommand, 3), IDOK);
        EXPECT_TRUE(watcher.WaitHandled());
    }
    HWND dlg = m.createDialogParam(MAKEINTRESOURCEA(20), nullptr, Modeless, 0);
    EXPECT_NE(dlg, nullptr);
    DestroyWindow(dlg);
    // Id 1 names a string, a menu and an accelerator table in the same module: ids need to be
    // unique only within one resource type.
    HMENU menu = m.loadMenu(MAKEINTRESOURCEA(1));
    EXPECT_NE(menu, nullptr);
    EXPECT_GT(GetMenuItemCount(menu), 3);
    DestroyMenu(menu);
    HACCEL keys = m.loadAccelerators(MAKEINTRESOURCEA(1));
    EXPECT_NE(keys, nullptr);
    DestroyAcceleratorTable(keys);
}

INSTANTIATE_TEST_SUITE_P(Modules, EditorModuleTest,
                         testing::Values(L"ovcrc.dll", L"ovcrcdic.dll", L"ovarc.dll", L"ovurc.dll"));

TEST(EditorModules, CompositionAndDictionaryEditorsHoldTheSameDialog) {
    Module crc(L"ovcrc.dll", "OVARC", 2), dic(L"ovcrcdic.dll", "OVARC", 2);
    ASSERT_TRUE(crc.handle && dic.handle);
    // The cast gives the list a single element type, without which the loop would not compile.
    for (LANGID lang : {kEnglish, kSpanish, LANGID(1041)}) {
        ThreadLocale l(lang);
        const std::wstring a = ControlsOf(crc, 20), b = ControlsOf(dic, 20);
        // Two dialogs that both failed to open would give equal empty texts, so this check has to
        // stand beside the comparison.
        EXPECT_FALSE(a.empty()) << lang;
        EXPECT_EQ(a, b) << lang;  // the same controls; only the program's name differs in the texts
    }
}

// Run in a process whose user locale is Spanish of Spain (3082, not the traditional sort 1034; the
// resources_spanish_locale test): the system's lookup finds the Spanish texts, menus and editor set.
TEST(SpanishLocale, FindsTheSpanishResources) {
    // No ThreadLocale in this test: it is about what the process's own locale finds.
    const LANGID user = LANGIDFROMLCID(GetUserDefaultLCID());
    if (PRIMARYLANGID(user) != LANG_SPANISH) GTEST_SKIP() << "needs a Spanish user locale";
    // The skip above compares only the primary language, which 1034 and 3082 share, so a process
    // started with 1034 gets this far and fails here.
    EXPECT_EQ(user, 3082);
    Module ovres(L"ovres.dll", "OVRES", 1), editor(L"ovcrc.dll", "OVARC", 2);
    ASSERT_TRUE(ovres.handle && editor.handle);
    EXPECT_EQ(base::WidenAnsi(ovres.String(10006)), L"Lecci\u00f3n terminada");
    HMENU menu = ovres.loadMenu(MAKEINTRESOURCEA(103));
    ASSERT_NE(menu, nullptr);
    wchar_t first[64] = {};
    GetMenuStringW(menu, 0, first, 64, MF_BYPOSITION);
    EXPECT_STREQ(first, L"&Lecci\u00f3n");
    DestroyMenu(menu);
    EXPECT_EQ(editor.String(2), "Documento1");
}

}  // namespace
