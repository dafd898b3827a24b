// The three-button warning and the conversion choice under Wine, from an editor module's resources: each answer
// and what it returns, the texts the warning takes from its strings, and pictures of both dialogs.
#include "editor/conv/win/DocumentFiles.h"
#include "editor/conv/win/EditorDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/conv/tests/EditorTestSupport.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using edittest::EditorModule;

// Acts on the next shown dialog of this process from a second thread.
std::thread OnShownDialog(std::function<void(HWND)> act) {
    return std::thread([act] {
        if (HWND box = edittest::WaitForShownBox()) act(box);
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

// In a folder named as users name theirs, and in one whose name only the wide calls reach.
TEST(DocumentFiles, WarningsOpenErrorsAndSafeSaves) {
    EditorModule module;
    ASSERT_NE(module.Get(), nullptr);
    for (const auto kind : {ovtest::TempFolder::Name::kWestern, ovtest::TempFolder::Name::kBeyondCodePage}) {
        ovtest::TempFolder folder(kind);
        SCOPED_TRACE(folder.Path());
        const std::wstring native = folder.Path() + L"\\native.txt";
        std::ofstream(std::filesystem::path(native), std::ios::binary) << std::string("\xff\xfeO\0V\0h\0i\0", 10);
        const conv::ConvTable none;
        conv::SurrogateMap map;
        conv::ClearSurrogateMap(map);

        // A native file opened as no-header: the first button reads it as native, the second as it was asked,
        // Cancel reads nothing.
        const struct {
            int button;
            bool read;
            uint32_t format;
            std::u16string text;
        } answers[] = {{IDC_TRIWARN_FIRST, true, 1, u"hi"},
                       {IDC_TRIWARN_SECOND, true, 3, u"\ufeffOVhi"},
                       {IDCANCEL, false, 3, u""}};
        for (const auto& a : answers) {
            ovtest::DialogWatcher watcher(a.button);
            uint32_t format = 3;
            conv::DocText doc;
            EXPECT_EQ(conv::ReadDocumentFile(module.Get(), nullptr, native, &format, none, map, &doc), a.read);
            ASSERT_TRUE(watcher.WaitHandled());
            EXPECT_EQ(format, a.format);
            if (a.read) {
                ASSERT_FALSE(doc.lines.empty());
                EXPECT_EQ(doc.LineText(0), a.text);
            }
        }

        // A file in use, a folder and a missing file: messages 303, 304 and the system's reason.
        uint32_t format = 7;
        conv::DocText doc;
        {
            HANDLE locked =
                CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(locked, INVALID_HANDLE_VALUE);
            ovtest::DialogWatcher watcher(IDOK);
            EXPECT_FALSE(conv::ReadDocumentFile(module.Get(), nullptr, native, &format, none, map, &doc));
            ASSERT_TRUE(watcher.WaitHandled());
            EXPECT_EQ(watcher.Text().rfind(L"Sharing Violation.", 0), 0u) << watcher.Text();
            CloseHandle(locked);
        }
        {
            ovtest::DialogWatcher watcher(IDOK);
            EXPECT_FALSE(conv::ReadDocumentFile(module.Get(), nullptr, folder.Path(), &format, none, map, &doc));
            ASSERT_TRUE(watcher.WaitHandled());
            EXPECT_EQ(watcher.Text().rfind(L"Access denied.", 0), 0u) << watcher.Text();
        }
        {
            ovtest::DialogWatcher watcher(IDOK);
            const std::wstring missing = folder.Path() + L"\\missing.txt";
            EXPECT_FALSE(conv::ReadDocumentFile(module.Get(), nullptr, missing, &format, none, map, &doc));
            ASSERT_TRUE(watcher.WaitHandled());
            EXPECT_EQ(watcher.Text().rfind(L"Could not open\nfile '" + missing + L"'\n", 0), 0u) << watcher.Text();
        }

        // A save over a read-only file fails, says so and leaves the file as it was; a save elsewhere writes the
        // format's bytes, a soft wrap without a line end.
        ASSERT_TRUE(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
        const std::vector<conv::DocLine> text = {{u"soft ", false}, {u"caf\u00e9", true}, {u"", false}};
        {
            ovtest::DialogWatcher watcher(IDOK);
            EXPECT_FALSE(conv::WriteDocumentFile(module.Get(), nullptr, native, 5, text, none, map));
            ASSERT_TRUE(watcher.WaitHandled());
            EXPECT_EQ(watcher.Text(), L"Could not open " + native);
        }
        std::ifstream kept(std::filesystem::path(native), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string("\xff\xfeO\0V\0h\0i\0", 10));
        SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
        const std::wstring utf8 = folder.Path() + L"\\new.txt";
        EXPECT_TRUE(conv::WriteDocumentFile(module.Get(), nullptr, utf8, 5, text, none, map));
        std::ifstream written(std::filesystem::path(utf8), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "soft caf\xc3\xa9\r\n");
    }
}
