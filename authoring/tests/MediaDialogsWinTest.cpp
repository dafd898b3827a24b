// A teacher attaches media and speech commands to a lesson in the authoring program under Wine: the audio clip
// dialog lists the clips of the lesson's clip file and inserts the clip's command on a line of its own, the
// video dialog's sub-dialogs shape its command and its new clip leaves no trace, the speech dialog writes the
// ticked commands. The lesson is saved, its script compiled; the lesson folder is left for the player's test
// that plays it (OV_AUTHORED_MEDIA).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "editor/shell/win/AuthorApp.h"
#include "editor/host/win/AuthorHost.h"
#include "editor/shell/win/ShellState.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "authoring/core/MediaCommands.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleHost.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/win/TaskPanes.h"
#include "authoring/win/ZelauthShell.h"
#include "authoring/tests/ZelauthStart.h"
#include "testing/paths/TestPaths.h"
#include "testing/wintest/WinTest.h"

namespace {

namespace fs = std::filesystem;
using namespace ovauthor;
namespace ss = ovscript::ss;

CAuthorApp* g_app = nullptr;
ovtest::TempFolder* g_data = nullptr;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
std::wstring W(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring K(uint16_t id) { return W(ScriptOutput(KeywordTableStrings()).KeywordText(id)); }

// Clicks a dialog's button as the author does: a radio button or check box changes, then its command.
void Click(HWND dialog, int id, bool check = true) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// Runs `command` of the frame while a second thread acts in the dialog it opens, titled `caption`; the thread
// ends the dialog itself. The frame's answer.
LRESULT WithDialog(UINT command, const wchar_t* caption, const std::function<void(HWND)>& act) {
    std::thread author([&] {
        HWND dialog = ovtest::WaitForShownDialog(caption, 8000);
        if (!dialog) {
            ADD_FAILURE() << "no dialog " << Narrow(caption);
            return;
        }
        act(dialog);
    });
    const LRESULT r = FrameCommand(command);
    author.join();
    return r;
}

// Presses a button of a dialog from the author's thread and waits until the dialog is gone.
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    for (DWORD i = 0; i < ovtest::Bound(500) && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(10);
}

std::wstring ComboItem(HWND dialog, int id, int item) {
    wchar_t text[64] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
    return text;
}

class ZelauthMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_data = MakeZelauthData();
        g_app = StartZelauth(g_data->Path());
    }
    static void TearDownTestSuite() {
        DropLessonChanges();
        StopZelauth(g_app);
        delete g_data;
    }
    void SetUp() override { ASSERT_TRUE(g_app); }

    // The lesson folder the teacher works in: the lesson is named unit1 there, beside its clip file and the
    // media it names.
    static fs::path Lesson() {
        static const fs::path folder = [] {
            const fs::path f = fs::path(ovtest::EnvPath(L"OV_AUTHORED_MEDIA"));
            fs::remove_all(f);
            fs::create_directories(f);
            fs::copy_file(ovtest::DataPath(L"lessons\\listen.wav"), f / L"listen.wav");
            fs::copy_file(ovtest::DataPath(L"lessons\\green.png"), f / L"green.png");
            std::ofstream(f / L"unit1.mmd", std::ios::binary) << "[listen.wav]\r\ngreeting=0, 1700\r\n"
                                                                  "[film.avi]\r\nscene=0, 25\r\n";
            return f;
        }();
        return folder / L"unit1.ova";
    }
};

TEST_F(ZelauthMedia, AnUnsavedLessonOffersNoClips) {
    ASSERT_TRUE(ZelauthLesson().fileName.empty());
    ActivatePane(kPaneMainText);
    int listed = -1;
    WithDialog(IDM_AUDIO_CLIP, L"Audio Clip", [&](HWND d) {
        listed = int(SendDlgItemMessageW(d, IDC_CLIP_NAME, CB_GETCOUNT, 0, 0));
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(listed, 0);
    // Cancel takes back the clip the dialog made.
    EXPECT_FALSE(FirstChildOfType(GetPaneNode(GetPaneWnd(kPaneMainText)), kAudioClip));
}

TEST_F(ZelauthMedia, TheAudioClipIsChosenFromTheClipFileAndItsCommandStartsALine) {
    ZelauthLesson().fileName = Lesson();
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    mletest::Load(pane, L"Listen to the greeting.");
    SendMessageW(pane, WM_KEYDOWN, VK_END, 0);
    std::vector<std::wstring> clips;
    WithDialog(IDM_AUDIO_CLIP, L"Audio Clip", [&](HWND d) {
        const int n = int(SendDlgItemMessageW(d, IDC_CLIP_NAME, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) clips.push_back(ComboItem(d, IDC_CLIP_NAME, i));
        SetDlgItemTextW(d, IDC_CLIP_NAME, L"greeting");
        Click(d, 1200, false);
        Click(d, 1202);
        ovtest::CaptureWindow(d, L"zelauth-audio-clip");
        Press(d, IDOK);
    });
    // Only the sound's clips: the video file's clip is not offered.
    EXPECT_EQ(clips, std::vector<std::wstring>{L"greeting"});
    EXPECT_EQ(mletest::Text(pane), L"Listen to the greeting.\r\n" + K(ss::SoundChannelSoundBoth) +
                                       K(ss::PlaysClipNameFollow) + L"greeting" + K(ss::ClosesCommandOpenedKeyword));
    // The command is the clip's record: no clip node stays behind, and the title names none.
    EXPECT_FALSE(FirstChildOfType(GetPaneNode(pane), kAudioClip));
    EXPECT_EQ(WindowTitle(pane), L"Document1 : 1 *");
    ovtest::CaptureWindow(Shell().frame, L"zelauth-audio-inserted");
}

TEST_F(ZelauthMedia, TheVideoDialogsSizeShapesTheCommandAndItsNewClipLeavesNoTrace) {
    ActivatePane(kPaneTaskText);
    HWND pane = GetPaneWnd(kPaneTaskText);
    mletest::Load(pane, L"");
    std::vector<std::wstring> clips;
    WithDialog(IDM_VIDEO_CLIP, L"Video Clip", [&](HWND d) {
        const int n = int(SendDlgItemMessageW(d, IDC_CLIP_NAME, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) clips.push_back(ComboItem(d, IDC_CLIP_NAME, i));
        // The customised size: 10, 10, 50, 50 takes the place of the size and place buttons.
        std::thread size([] {
            HWND r = ovtest::WaitForShownDialog(L"Rectangle", 8000);
            if (!r) return;
            for (int i = 0; i < 4; ++i) SetDlgItemInt(r, IDC_FIELD_1 + i, i < 2 ? 10 : 50, FALSE);
            Press(r, IDOK);
        });
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_VIDEO_CUSTOMISE, BN_CLICKED), 0);
        size.join();
        SetDlgItemTextW(d, IDC_CLIP_NAME, L"scene");
        ovtest::CaptureWindow(d, L"zelauth-video-clip");
        Press(d, IDOK);
    });
    // The film's clip, not the sound's.
    EXPECT_EQ(clips, std::vector<std::wstring>{L"scene"});
    const std::wstring sep = K(ss::OperandSeparator), close = K(ss::ClosesCommandOpenedKeyword);
    const std::wstring rect =
        K(ss::VideoRectangleFourNumbersFollow) + L"10" + sep + L"10" + sep + L"50" + sep + L"50" + close;
    EXPECT_EQ(mletest::Text(pane), rect + K(ss::PlaysVideoClipNameFollow) + L"scene" + close +
                                       K(ss::VideoSoundVideoMute) + K(ss::ShowsMediaControls));
    EXPECT_FALSE(FirstChildOfType(GetPaneNode(pane), kVideoClip));
    mletest::Load(pane, L"");
}

// A text that has clips already (a lesson from an earlier version): the audio dialog shows the clip's settings,
// and emptied it takes the audio clip away and leaves the video clip.
TEST_F(ZelauthMedia, AnEmptiedAudioClipGoesAndTheVideoClipStays) {
    ActivatePane(kPaneTaskText);
    HWND pane = GetPaneWnd(kPaneTaskText);
    LessonNode* text = GetPaneNode(pane);
    ASSERT_TRUE(text);
    LessonNode& audio = NewAudioClip(*text, LessonStrings{});
    audio.SetText8At(audio::kName, kClipNameCapacity, "greeting");
    audio.SetU16At(audio::kMode, 0x02);
    NewVideoClip(*text).SetText8At(video::kName, kClipNameCapacity, "scene");
    mletest::Load(pane, L"");
    std::wstring shown;
    bool rightChecked = false, fileFieldEnabled = true;
    WithDialog(IDM_AUDIO_CLIP, L"Audio Clip", [&](HWND d) {
        wchar_t name[32] = {};
        GetDlgItemTextW(d, IDC_CLIP_NAME, name, 32);
        shown = name;
        rightChecked = IsDlgButtonChecked(d, 1201) == BST_CHECKED;
        fileFieldEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FIELD_5));
        SetDlgItemTextW(d, IDC_CLIP_NAME, L"");
        Press(d, IDOK);
    });
    EXPECT_EQ(shown, L"greeting");
    EXPECT_TRUE(rightChecked);
    EXPECT_FALSE(fileFieldEnabled);
    EXPECT_FALSE(FirstChildOfType(text, kAudioClip));
    ASSERT_TRUE(FirstChildOfType(text, kVideoClip));
    EXPECT_EQ(mletest::Text(pane), L"");
    NodeDetachNthOfType(*text, 0, kVideoClip);
}

TEST_F(ZelauthMedia, TickedSpeechCommandsGoEachOnALineInTheirOrder) {
    ActivatePane(kPaneDirections);
    HWND pane = GetPaneWnd(kPaneDirections);
    mletest::Load(pane, L"Say the word after the sound.");
    SendMessageW(pane, WM_KEYDOWN, VK_END, 0);
    WithDialog(IDM_SPEECH_COMMAND, L"Speech Commands", [&](HWND d) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_FIELD_1)));
        Click(d, IDC_SPEECH_PLAY);
        SetDlgItemTextW(d, IDC_FIELD_7, L"listen.wav");
        Click(d, IDC_SPEECH_CONFIG);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_FIELD_1)));
        SetDlgItemTextW(d, IDC_FIELD_1, L"spoken.cfg");
        Click(d, IDC_SPEECH_SUBST);
        SendDlgItemMessageW(d, IDC_SPEECH_SUBSTS, CB_SETCURSEL, 3, 0);
        ovtest::CaptureWindow(d, L"zelauth-speech-commands");
        Press(d, IDOK);
    });
    EXPECT_EQ(mletest::Text(pane),
              L"Say the word after the sound.\r\n<VOICE: CONFIG spoken.cfg>\r\n<VOICE: PLAY listen.wav>\r\n<SUBST: ALL$>");
}

// The picture dialog inserts the picture on a line of its own; its hot area becomes the task's answer, shown in
// the dialog's lower part, which opens only then; the task is no longer the last empty one.
TEST_F(ZelauthMedia, APictureWithAHotAreaBecomesTheTasksAnswer) {
    ASSERT_EQ(CountTasks(*ZelauthLesson().root), 1u);
    // The teacher works in the lesson's folder, where the picture list finds the pictures.
    SetCurrentDirectoryW(Lesson().parent_path().c_str());
    ActivatePane(kPaneMainText);
    HWND pane = GetPaneWnd(kPaneMainText);
    const std::wstring before = mletest::Text(pane);
    SendMessageW(pane, WM_KEYDOWN, VK_END, 0);
    SendMessageW(pane, WM_CHAR, 13, 0);
    std::vector<std::wstring> pictures;
    std::wstring areaName, areaShown;
    LONG heightBefore = 0, heightAfter = 0;
    WithDialog(IDM_GRAPHIC_COMMAND, L"Picture", [&](HWND d) {
        const int n = int(SendDlgItemMessageW(d, 100, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) pictures.push_back(ComboItem(d, 100, i));
        SendDlgItemMessageW(d, 100, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(L"green.png"));
        RECT r{};
        GetWindowRect(d, &r);
        heightBefore = r.bottom - r.top;
        std::thread area([&] {
            HWND a = ovtest::WaitForShownDialog(L"Hot Area", 8000);
            if (!a) return;
            wchar_t name[64] = {};
            GetDlgItemTextW(a, IDC_GRAPHIC_PAIR_1, name, 64);
            areaName = name;
            SendDlgItemMessageW(a, IDC_GRAPHIC_AREA_TEXT, EM_REPLACESEL, TRUE,
                                reinterpret_cast<LPARAM>(L"Right: the field is green."));
            ovtest::CaptureWindow(a, L"zelauth-hot-area");
            Press(a, IDOK);
        });
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_GRAPHIC_HOT_AREA, BN_CLICKED), 0);
        area.join();
        GetWindowRect(d, &r);
        heightAfter = r.bottom - r.top;
        areaShown = mletest::Text(GetDlgItem(d, IDC_GRAPHIC_AREA_TEXT));
        ovtest::CaptureWindow(d, L"zelauth-picture");
        Press(d, IDOK);
    });
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), L"green.png"), pictures.end());
    EXPECT_EQ(areaName, L"green");
    EXPECT_EQ(heightAfter - heightBefore, 63);
    const std::wstring area = L"<HOTSPOT green, 0, 0, 100, 100>";
    EXPECT_EQ(areaShown, L"+" + area + L";Right: the field is green.");
    LessonNode& root = *ZelauthLesson().root;
    ASSERT_EQ(CountTasks(root), 2u);
    LessonNode& task = *NthTask(root, 0);
    // The panes show the new empty task; the first keeps the text with the picture on a line of its own.
    EXPECT_EQ(GetCurrentTaskIndex(root), 1u);
    EXPECT_EQ(W(TaskPane(task, kMainTextNode).Text().value_or(u"")),
              before + L"\r\n<PICTURE green.png, green><CUR: +10,1>\r\n");
    EXPECT_EQ(task.Word(1), kTaskFree);
    ASSERT_EQ(CountTaskAnswers(task), 1u);
    const LessonNode* answer = NodeNthChildOfType(&task, 0, kAnswerNode);
    EXPECT_EQ(answer->Word(0), 0);
    EXPECT_EQ(W(answer->Text().value_or(u"")), area);
    EXPECT_EQ(W(AnswerFeedback(const_cast<LessonNode&>(*answer)).Text().value_or(u"")), L"Right: the field is green.");
}

TEST_F(ZelauthMedia, TheLessonSavesAndItsScriptCompiles) {
    ASSERT_EQ(ZelauthLesson().fileName, Lesson());
    std::vector<std::wstring> boxes;
    {
        ovtest::BoxAnswerer answerer;
        FrameCommand(IDM_SAVE_SCRIPT);
        boxes = answerer.Texts();
    }
    for (const std::wstring& b : boxes) EXPECT_EQ(b.find(L"not"), std::wstring::npos) << Narrow(b);
    const fs::path script = fs::path(Lesson()).replace_extension(L".ZEL");
    ASSERT_TRUE(fs::exists(script));
    std::ifstream in(script, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string errors;
    for (const ovscript::Diagnostic& d : ovscript::CompileLesson(bytes).errors)
        errors += std::to_string(d.line) + ": " + d.message + "\n";
    EXPECT_EQ(errors, "");
}

}  // namespace
