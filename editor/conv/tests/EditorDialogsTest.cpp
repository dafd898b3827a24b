// The three-button warning and the conversion choice under Wine, from an editor module's resources: each answer
// and what it returns, the texts the warning takes from its strings, and pictures of both dialogs.
#include "EditorDialogs.h"
#include "EditorSetIds.h"
#include "wintest/WinTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// An editor module: the resource module that holds the editor set.
class EditorModule {
public:
    EditorModule() : module_(LoadLibraryW(L"ovcrc.dll")) {}
    ~EditorModule() {
        if (module_) FreeLibrary(module_);
    }
    HINSTANCE Get() const { return module_; }

private:
    HINSTANCE module_;
};

// The shown dialog of this process, found within a few seconds.
HWND FindShownDialog() {
    HWND found = nullptr;
    for (int tries = 0; tries < 500 && !found; ++tries) {
        EnumWindows(
            [](HWND w, LPARAM lp) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::wstring(cls) == L"#32770") {
                    *reinterpret_cast<HWND*>(lp) = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found) Sleep(10);
    }
    return found;
}

// Acts on the next shown dialog of this process from a second thread.
std::thread OnShownDialog(std::function<void(HWND)> act) {
    return std::thread([act] {
        if (HWND box = FindShownDialog()) act(box);
    });
}

}  // namespace

TEST(EditorDialogs, TriWarnAnswers) {
    EditorModule module;
    ASSERT_NE(module.Get(), nullptr);
    const struct {
        int button;
        int answer;
    } cases[] = {{IDC_TRIWARN_FIRST, 1000}, {IDC_TRIWARN_SECOND, 1002}, {IDCANCEL, 2}};
    for (const auto& c : cases) {
        ovtest::DialogWatcher watcher(c.button);
        EXPECT_EQ(conv::ShowTriWarn(module.Get(), nullptr, IDS_WARN_OURS_AS_OTHER), c.answer);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_NE(watcher.Text().find(L"which you are opening as a non-WinOrvan/Versedit file"), std::wstring::npos)
            << watcher.Text();
        EXPECT_TRUE(watcher.Unfitting().empty()) << watcher.Unfitting();
    }

    // A picture of warning 320 with its two answers on the buttons.
    std::wstring first;
    std::thread picture = OnShownDialog([&](HWND box) {
        wchar_t text[128] = {};
        GetDlgItemTextW(box, IDC_TRIWARN_FIRST, text, 128);
        first = text;
        ovtest::CaptureWindow(box, L"editor_triwarn_320");
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(conv::ShowTriWarn(module.Get(), nullptr, IDS_WARN_NO_HEADER), 2);
    picture.join();
    EXPECT_EQ(first, L"&Open file and convert from ASCII/ANSI text");
}

TEST(EditorDialogs, ConversionChoice) {
    EditorModule module;
    ASSERT_NE(module.Get(), nullptr);
    {
        ovtest::DialogWatcher watcher(IDCANCEL);
        EXPECT_EQ(conv::ChooseConversion(module.Get(), nullptr, true), -1);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(watcher.Caption(), L"Convert from");
    }
    // OK with nothing selected keeps the dialog; with Shift-JIS selected it returns 62.
    std::wstring caption, item;
    bool stayed = false;
    std::thread chooser = OnShownDialog([&](HWND box) {
        wchar_t text[128] = {};
        GetWindowTextW(box, text, 128);
        caption = text;
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        stayed = IsWindow(box) && IsWindowVisible(box);
        HWND list = GetDlgItem(box, IDC_CONVERSION_LIST);
        SendMessageW(list, LB_SETCURSEL, 62, 0);
        SendMessageW(list, LB_GETTEXT, 62, reinterpret_cast<LPARAM>(text));
        item = text;
        ovtest::CaptureWindow(box, L"editor_conversions");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(conv::ChooseConversion(module.Get(), nullptr, false), 62);
    chooser.join();
    EXPECT_EQ(caption, L"Convert to");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(item, L"Japanese Shift-JIS");
}
