// The editors' file dialogs and save questions under Wine, driven as a user drives them: the file-type box lists
// the document formats with the slot's own selected, the file and format chosen go into the slot and load or
// save the document; the question before a close saves through the frame, lets the changes go or stops it.
#include "editor/docwindows/win/DocumentWindows.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/docwindows/tests/DocumentWindowTest.h"
#include "editor/mle/tests/MleTestWindow.h"
#include "editor/conv/core/TextDocument.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using edittest::EditorModule;
using edittest::ReadAll;

constexpr int kFileNameCombo = 0x47c, kFileNameEdit = 0x480, kFileTypeCombo = 0x470, kHelpButton = 0x40e;

void WaitGone(HWND window) {
    for (DWORD i = 0; i < ovtest::Bound(1000) && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
}

void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// What the file dialog showed, and the user's part: a file name typed, a file type chosen (0 keeps the one
// shown), the replace question answered with Yes when it comes, or Cancel.
struct FileDialogVisit {
    std::wstring titlePrefix, fileName;
    int pickType = 0;
    bool expectReplaceQuestion = false, cancel = false;
    std::wstring capture;

    std::wstring title{};
    std::vector<std::wstring> types{};
    int typeShown = -1;
    bool helpShown = false, replaceAsked = false;
};

std::thread VisitFileDialog(FileDialogVisit& v) {
    return std::thread([&v] {
        HWND dialog = ovtest::WaitForShownDialog(v.titlePrefix);
        if (!dialog) return;
        wchar_t text[256] = {};
        GetWindowTextW(dialog, text, 256);
        v.title = text;
        HWND types = GetDlgItem(dialog, kFileTypeCombo);
        const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            SendMessageW(types, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            v.types.push_back(text);
        }
        v.typeShown = int(SendMessageW(types, CB_GETCURSEL, 0, 0)) + 1;
        HWND help = GetDlgItem(dialog, kHelpButton);
        v.helpShown = help && IsWindowVisible(help);
        if (v.cancel) {
            Press(dialog, IDCANCEL);
            return;
        }
        if (v.pickType) {
            SendMessageW(types, CB_SETCURSEL, WPARAM(v.pickType - 1), 0);
            for (WORD notice : {CBN_SELENDOK, CBN_SELCHANGE})
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, notice), reinterpret_cast<LPARAM>(types));
        }
        HWND name = GetDlgItem(dialog, kFileNameCombo);
        if (!name) name = GetDlgItem(dialog, kFileNameEdit);
        SetWindowTextW(name, v.fileName.c_str());
        if (!v.capture.empty()) ovtest::CaptureWindow(dialog, v.capture);
        Press(dialog, IDOK);
        if (v.expectReplaceQuestion) {
            HWND question = edittest::WaitForShownBox(dialog);
            v.replaceAsked = question != nullptr;
            if (question) PostMessageW(question, WM_COMMAND, IDYES, 0);
        }
        WaitGone(dialog);
    });
}

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

using FileDialogs = edittest::DocumentWindowTest;

TEST_F(FileDialogs, SaveAndOpenThroughTheDialogsWithTheFormatChosen) {
    conv::ClearDocSlot(0);
    Mle_Replace(window, 0, 0, 0, 0, L"caf\u00e9 \u4e2d", 6, 0, nullptr, 0);

    // The first save asks for a name; the format box shows the slot's format and lists all eight. The file
    // is there already, so the dialog asks before replacing it.
    conv::GetDocSlot(0).format = conv::kFormatUtf8;
    const std::wstring saved = folder.File(L"saved.txt");
    ASSERT_TRUE(folder.Write(L"saved.txt", "old"));
    FileDialogVisit save{L"Save Active Window As", saved, conv::kFormatBom, true, false, L"file_dialog_save_formats"};
    std::thread user = VisitFileDialog(save);
    const int result = conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map);
    user.join();
    ASSERT_NE(result, 0);
    EXPECT_EQ(save.typeShown, int(conv::kFormatUtf8));
    EXPECT_EQ(save.types, (std::vector<std::wstring>{L"Unicode (OV 2.x)", L"Unicode (BOM)", L"Unicode (No-Header)",
                                                      L"Unicode (Byte Rev'd)", L"UTF-8", L"UTF-7", L"ANSI Text",
                                                      L"Other Conversion"}));
    EXPECT_TRUE(save.helpShown);
    EXPECT_TRUE(save.replaceAsked);
    EXPECT_EQ(conv::GetDocSlotFormat(0), conv::kFormatBom);
    EXPECT_EQ(Wide(conv::GetDocSlotPath(0)), saved);
    EXPECT_EQ(Wide(conv::GetDocSlotTitle(0)), L"saved.txt");
    EXPECT_EQ(ReadAll(saved), std::string("\xff\xfe" "c\0a\0f\0\xe9\0 \0\x2d\x4e", 14));
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_EQ(std::wstring(title), L"Document 1 : saved.txt");

    // Opening with the file's own format chosen in the box reads it so.
    const std::wstring utf8 = folder.File(L"greek.txt");
    ASSERT_TRUE(folder.Write(L"greek.txt", "\xce\xb1\xce\xb2\r\n"));
    FileDialogVisit open{L"Open File into Active Window", utf8, conv::kFormatUtf8, false, false,
                         L"file_dialog_open_formats"};
    user = VisitFileDialog(open);
    const int loaded = conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, nullptr);
    user.join();
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(open.typeShown, int(conv::kFormatBom));  // the slot's format from the save
    EXPECT_EQ(conv::GetDocSlotFormat(0), conv::kFormatUtf8);
    EXPECT_EQ(Mle_GetLnLen(window, 0), 2u);
    EXPECT_EQ(Mle_GetLnRec(window, 0)->cells[0].ch, 0x3b1u);

    // Cancelled: nothing is loaded or saved and the slot stays.
    FileDialogVisit cancel{L"Save Active Window As", L"", 0, false, true, L""};
    user = VisitFileDialog(cancel);
    EXPECT_EQ(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, true, map), 0);
    user.join();
    EXPECT_EQ(conv::GetDocSlotFormat(0), conv::kFormatUtf8);
    EXPECT_EQ(Wide(conv::GetDocSlotPath(0)), utf8);
}

TEST_F(FileDialogs, EachCommandHasItsTitleAndFilesAndTheLessonKeepsItsExtension) {
    conv::ClearDocSlot(2);
    conv::GetDocSlot(2).format = conv::kFormatUtf7;
    const struct {
        int command, slot;
        const wchar_t* title;
        const wchar_t* type;
        const wchar_t* name;
        std::wstring slotPath;  // after the dialog; the keyboard and character files leave the slot alone
    } cases[] = {
        {conv::kCmdSaveDocument, conv::kLessonSlot, L"Save Lesson Object File As", L"Lesson Object Files (*.ova)",
         L"lesson.zel", folder.File(L"lesson.OVA")},
        {conv::kCmdKeyboardFile, 2, L"Save Keyboard File As", L"Keyboard Files (*.ovk)", L"k.ovk", L""},
        {conv::kCmdCharInfoFile, 2, L"Save Global Information File As", L"Global Information Files (*.ogi)",
         L"g.ogi", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        FileDialogVisit visit{c.title, folder.File(c.name), 0, false, false, L""};
        std::thread user = VisitFileDialog(visit);
        const wchar_t* chosen = conv::RunFileDialog(module.Get(), nullptr, c.command, nullptr, c.slot);
        user.join();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::wstring(chosen), folder.File(c.name));
        EXPECT_EQ(visit.types, std::vector<std::wstring>{c.type});
        EXPECT_EQ(Wide(conv::GetDocSlotPath(c.slot)), c.slotPath);
    }
    EXPECT_EQ(conv::GetDocSlotFormat(2), conv::kFormatUtf7);
    EXPECT_EQ(conv::RunFileDialog(module.Get(), nullptr, 99, nullptr, 0), nullptr);

    // A buffer of the caller's receives the name.
    wchar_t buffer[MAX_PATH] = {};
    conv::SetFileDlgBuffer(buffer);
    FileDialogVisit visit{L"Save Keyboard File As", folder.File(L"mine.ovk"), 0, false, false, L""};
    std::thread user = VisitFileDialog(visit);
    EXPECT_EQ(conv::RunFileDialog(module.Get(), nullptr, conv::kCmdKeyboardFile, L"start.ovk", 0), buffer);
    user.join();
    conv::SetFileDlgBuffer(nullptr);
    EXPECT_EQ(std::wstring(buffer), folder.File(L"mine.ovk"));
}

namespace {

// A frame that records the save commands the question sends it and answers them as told: as the program's frame
// does, 0 when the save happened and 1 when it did not.
struct Frame {
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_COMMAND && (LOWORD(wp) == IDM_SAVE_AS || LOWORD(wp) == IDM_SAVE_SCRIPT_AS)) {
            commands.push_back({LOWORD(wp), lp});
            return saveResult;
        }
        return DefWindowProcW(w, msg, wp, lp);
    }
    struct Command {
        int id;
        LPARAM lp;
        bool operator==(const Command&) const = default;
    };
    static inline std::vector<Command> commands;
    static inline LRESULT saveResult = 0;
};

HWND MakeFrame() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Frame::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SavePromptFrame";
    RegisterClassW(&wc);
    return CreateWindowW(L"SavePromptFrame", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                         700, 500, nullptr, nullptr, wc.hInstance, nullptr);
}

HWND MakePane(HWND frame, int index) {
    HWND pane = mletest::CreateTestEditWindow(0, 0, 300, 100, L"Document");
    SetWindowLongPtrW(pane, GWL_STYLE, (GetWindowLongPtrW(pane, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(pane, frame);
    Mle_GetData(pane)->paneIndex = index;
    return pane;
}

// Answers the three-button warnings in turn and keeps their texts.
std::thread AnswerInTurn(std::vector<int> answers, std::vector<std::wstring>& texts) {
    return std::thread([answers, &texts] {
        for (int answer : answers) {
            HWND box = ovtest::WaitForShownDialog(L"");
            if (!box) return;
            wchar_t text[256] = {};
            GetDlgItemTextW(box, IDC_TRIWARN_TEXT, text, 256);
            texts.push_back(text);
            Press(box, answer);
            WaitGone(box);
        }
    });
}

}  // namespace

TEST(SavePrompts, AWindowsChangesAreSavedLetGoOrTheCloseStops) {
    EditorModule module;
    ASSERT_NE(module.Get(), nullptr);
    HWND frame = MakeFrame();
    HWND pane = MakePane(frame, 0);
    const struct {
        bool modified;
        int answer;  // 0: no question expected
        LRESULT saveResult;
        int expected;
        bool saveSent;
    } cases[] = {
        {false, 0, 0, conv::kSaveNothingModified, false},
        {true, IDC_TRIWARN_SECOND, 0, conv::kSaveDeclined, false},
        {true, IDCANCEL, 0, conv::kSaveCancelled, false},
        {true, IDC_TRIWARN_FIRST, 0, conv::kSaveDone, true},
        {true, IDC_TRIWARN_FIRST, 1, conv::kSaveCancelled, true},  // a failed save keeps the window open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Mle_SetModified(pane, c.modified);
        Frame::commands.clear();
        Frame::saveResult = c.saveResult;
        std::vector<std::wstring> texts;
        std::thread user = AnswerInTurn(c.answer ? std::vector<int>{c.answer} : std::vector<int>{}, texts);
        EXPECT_EQ(conv::AskSaveChangesEx(module.Get(), pane, IDS_SAVE_PANE1_PROMPT, false), c.expected);
        user.join();
        EXPECT_EQ(texts, c.answer ? std::vector<std::wstring>{L"Save contents of Document 1 window?"}
                                  : std::vector<std::wstring>{});
        const std::vector<Frame::Command> sent = {{IDM_SAVE_AS, LPARAM(pane)}};
        EXPECT_EQ(Frame::commands, c.saveSent ? sent : std::vector<Frame::Command>{});
    }
    DestroyWindow(frame);
}

TEST(SavePrompts, TheLessonIsSavedThenTheSixthPaneIsAskedOnItsOwn) {
    EditorModule module;
    ASSERT_NE(module.Get(), nullptr);
    HWND frame = MakeFrame();
    HWND lessonPane = MakePane(frame, 1);
    HWND sixth = MakePane(frame, 5);
    Frame::commands.clear();
    Frame::saveResult = 0;

    // Nothing changed: no question.
    EXPECT_EQ(conv::AskSaveChangesEx(module.Get(), frame, IDS_EXIT_PROMPT, true), conv::kSaveNothingModified);

    Mle_SetModified(lessonPane, 1);
    Mle_SetModified(sixth, 1);
    std::vector<std::wstring> texts;
    std::thread user = AnswerInTurn({IDC_TRIWARN_FIRST, IDCANCEL}, texts);
    EXPECT_EQ(conv::AskSaveChanges(module.Get(), frame, IDS_EXIT_PROMPT, true), 0);  // the sixth pane cancels
    user.join();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], L"Save contents of Document 6 window?");
    EXPECT_EQ(Frame::commands, (std::vector<Frame::Command>{{IDM_SAVE_SCRIPT_AS, 0}}));
    EXPECT_EQ(Mle_GetModified(lessonPane), 0);
    EXPECT_EQ(Mle_GetModified(sixth), 1);

    // The program that keeps the lesson says whether it changed.
    conv::SetLessonModifiedQuery([] { return true; });
    Frame::commands.clear();
    texts.clear();
    user = AnswerInTurn({IDC_TRIWARN_SECOND}, texts);
    EXPECT_EQ(conv::AskSaveChangesEx(module.Get(), frame, IDS_EXIT_PROMPT, true), conv::kSaveDeclined);
    user.join();
    conv::SetLessonModifiedQuery(nullptr);
    EXPECT_TRUE(Frame::commands.empty());
    DestroyWindow(frame);
}
