// The player's start-up and shutdown: the application object, the window classes, the main window and its
// menus, the splash, and the shared message-box and help helpers.
#include "player/app/win/Player.h"
#include "player/app/win/Records.h"

#include "player/app/core/ProgramStart.h"

#include "player/answers/win/Answers.h"
#include "player/flow/win/LessonFlow.h"
#include "player/media/win/Media.h"
#include "player/speech/win/Speech.h"
#include "scripts/dictionary/ovdct.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/common/win/ResourceModules.h"
#include "scripts/chinese/ovchn.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/Guards.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

#include <commctrl.h>

#include <cstring>

PlayerState& Player() {
    static PlayerState state;
    return state;
}

namespace {

// A class of the program's windows on a white background; a second start in one process takes it as it is.
bool RegisterPlayerClass(const wchar_t* name, WNDPROC proc, UINT style, HICON icon, HCURSOR cursor) {
    ovw::WindowClass c;
    c.name = name;
    c.procedure = proc;
    c.instance = Player().instance;
    c.style = style;
    c.icon = icon;
    c.cursor = cursor;
    c.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return ovw::EnsureWindowClass(c) != 0;
}

// The splash window: the program's title in the middle; it ends itself at WM_CLOSE.
class Splash {
public:
    explicit Splash(HWND hwnd) : hwnd_(hwnd) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_PAINT: return OnPaint();
        case WM_CLOSE: return OnClose();
        default: return DefWindowProcW(hwnd_, msg, wp, lp);
        }
    }

private:
    LRESULT OnPaint() {
        ovw::PaintDC dc(hwnd_);
        RECT r{};
        GetClientRect(hwnd_, &r);
        const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE);
        DrawTextW(dc, title.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 0;
    }
    LRESULT OnClose() {
        DestroyWindow(hwnd_);
        if (Player().splash == hwnd_) Player().splash = nullptr;
        return 0;
    }

    HWND hwnd_;
};

// The author's text of a section of the lesson's texts file; none when the lesson's texts have none.
std::optional<std::u16string> AuthorText(int section) {
    if (const std::u16string* t = Fb_Text(section)) return *t;
    return std::nullopt;
}

// At task changes and after an answer: a clip stops and hides, its end watch ends, a sound stops.
void StopMedia() {
    Clip_Halt();
    if (Player().main) KillTimer(Player().main, kTimerMedia);
    Media_PauseIfOpen();
}

// The lesson flow and the answers reach the main window's waits, the author's texts and the run range through its hooks.
void InstallLessonFlow() {
    FlowHooks hooks;
    hooks.waitPrompt = WaitPrompt;
    hooks.authorText = AuthorText;
    hooks.runRequestTasks = [] { return Player().runRange.Tasks(); };
    hooks.findResponse = Answers_FindResponse;
    hooks.showFeedback = Answers_ShowFeedback;
    hooks.showAnswers = Answers_ShowCorrect;
    hooks.questionShown = Answers_GreyAnswered;
    hooks.resetAnswer = Answers_Reset;
    hooks.stopMedia = StopMedia;
    hooks.raiseVideo = Clip_BringToTop;
    hooks.taskAsked = Player_TaskAsked;
    hooks.notice = [](const std::string& text) {
        PlayerMessageBox(Player().main, text.c_str(), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK);
    };
    // The score transcript gets a task's header with the texts of its windows that showed and its correct
    // answers; the transcript and the capture log each get the student's responses.
    hooks.taskHeader = [](uint16_t task, bool directions, bool text, bool question) {
        if (!WriteTaskHeader(task)) return;
        if (directions) WriteWindowSection(Wnd_FromNumber(kDirectionsWindow), L"\r\nDirections : \r\n", 0, 0, true);
        if (text) WriteWindowSection(Wnd_FromNumber(kTextWindow), L"\r\nText : \r\n", 0, 0, true);
        if (question) WriteWindowSection(Wnd_FromNumber(kQuestionWindow), L"\r\nQuestion : \r\n", 0, 0, true);
        WriteCorrectResponses(Answers_CorrectTexts(task));
    };
    hooks.studentResponse = [](const std::u16string& text, uint32_t number) { WriteStudentResponse(text, number); };
    hooks.captureLine = [](uint16_t task, uint16_t verdict, const std::u16string& action) {
        WriteCaptureLine(task, verdict, action);
    };
    hooks.scoreLine = [](uint16_t answered, uint16_t attempted) { WriteScore(attempted, answered); };
    Flow_Install(std::move(hooks));

    AnswersHooks answers;
    answers.waitPrompt = WaitPrompt;
    answers.authorText = AuthorText;
    answers.randomVerdict = [](int kind) -> std::optional<std::u16string> {
        const char16_t* text = kind == 1 ? Fb_RandomCorrect() : Fb_RandomIncorrect();
        if (!text) return std::nullopt;
        return std::u16string(text);
    };
    answers.stopMedia = StopMedia;
    answers.notice = [](const std::u16string& text, HWND owner) {
        PlayerBoxW(owner, std::wstring(text.begin(), text.end()), player::ResourceString(IDS_PLAYER_TITLE), MB_OK);
    };
    Answers_Install(std::move(answers));
    Lsn_Hooks().answerLanguage = Player_UseTaskLanguage;
    Lsn_Hooks().lookDuringWalk = Player_LookDuringWalk;
}

// Sound and video: the author's recording prompt and the lesson's folder and file reach media through its hooks.
bool InstallMedia() {
    MediaHooks hooks;
    hooks.authorText = AuthorText;
    return Media_Install(Player().instance, Player().main, Player().iniPath, std::move(hooks));
}

// Spoken answers: the back end the settings name, the author's prompts, the player's boxes, and the answer
// judged as a typed one.
void InstallSpeech(ovfw::CWinApp* app) {
    SetSmapiApplication(app);
    SpeechHooks hooks;
    hooks.authorText = [](int n) -> std::u16string {
        const std::u16string* t = Fb_Text(n);
        return t ? *t : std::u16string();
    };
    hooks.box = [](const std::string& text, const std::string& title, UINT flags) {
        PlayerMessageBox(nullptr, text.c_str(), title.c_str(), flags);
    };
    hooks.answer = [](const std::u16string& answer) { return Answers_SpokenAnswer(answer); };
    hooks.listening = Answers_SetListening;
    Speech_Install(Player().iniPath, std::move(hooks));
}

}  // namespace

BOOL CPlayerApp::InitInstance() {
    try {
        PlayerState& p = Player();
        p.instance = m_hInstance;

        // The settings file must exist: without it there is nothing to read the player's settings from.
        char ini[MAX_PATH] = {};
        if (!FindDataFile("winorvan.ini", 1, ini, MAX_PATH)) {
            PlayerMessageBox(nullptr, MAKEINTRESOURCEA(IDS_NO_SETTINGS_FILE), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        p.iniPath = ini;
        ProfileIni settings(p.iniPath);
        const player::StartPlan plan = player::PlanStart(settings, m_lpCmdLine ? m_lpCmdLine : "");

        HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        if (!RegisterPlayerClass(kPlayerClass, PlayerWndProc, CS_HREDRAW | CS_VREDRAW,
                                 LoadIconW(m_hInstance, L"WinOrvan"), arrow) ||
            !RegisterPlayerClass(kSplashClass, SplashWndProc, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr))
            return FALSE;

        // The splash shows as soon as it can, and what the student does not see until it has gone is made while
        // it shows. A student who logs in does so first, and the splash follows the login.
        DWORD splashShown = 0;
        auto showSplash = [&](HWND owner) {
            p.splash = CreateWindowExW(0, kSplashClass, L"", WS_POPUP | WS_BORDER | WS_VISIBLE, 150, 150, 300, 300,
                                       owner, nullptr, m_hInstance, nullptr);
            if (!p.splash) return false;
            UpdateWindow(p.splash);
            splashShown = GetTickCount();
            return true;
        };
        const bool loginFirst = StudentLoginAsked();
        if (!loginFirst && !showSplash(nullptr)) return FALSE;
        // The common controls' library is loaded here, while the splash shows.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);

        // The main window: menu bar unless Menus says No; 640 x 480, 800 x 600 or maximized.
        HMENU bar = plan.menus ? OVRES_LoadMenu(MAKEINTRESOURCEA(IDR_LESSON_MENU)) : nullptr;
        const player::MainWindowSize& size = plan.size;
        const int place = size.maximized ? CW_USEDEFAULT : 0;
        const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE);
        p.main = CreateWindowExW(0, kPlayerClass, title.c_str(),
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (size.maximized ? WS_MAXIMIZE : 0), place,
                                 place, size.width ? size.width : CW_USEDEFAULT,
                                 size.height ? size.height : CW_USEDEFAULT, nullptr, bar, m_hInstance, nullptr);
        if (!p.main) {
            if (bar) DestroyMenu(bar);
            if (p.splash) DestroyWindow(p.splash);
            return FALSE;
        }
        // The splash made before the main window is owned by it from now on, as one made after it is.
        if (p.splash) SetWindowLongPtrW(p.splash, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(p.main));
        if (!LessonWindows_Init(m_hInstance, p.main)) {
            DestroyWindow(p.main);
            return FALSE;
        }
        m_hMainWnd = p.main;
        // The student logs in when the settings keep records; a refusal ends the program.
        if (!StudentLogin()) {
            DestroyWindow(p.main);
            return FALSE;
        }
        InstallLessonFlow();
        InstallFileCommands();
        if (!InstallMedia()) {
            DestroyWindow(p.main);
            return FALSE;
        }

        InstallSpeech(this);

        p.chineseStatus = CreateOVStatusWindow(p.main);
        player::LoadWindowKindStyles(settings, &Wnd_KindStyles());
        if (plan.scriptsFolder) SetScriptsFolder(settings);
        Tools_Build();

        if (loginFirst && !showSplash(p.main)) {
            DestroyWindow(p.main);
            return FALSE;
        }

        // The Media Controls window and the selection window are created hidden, the options and keys read.
        p.mediaBar = MediaBar_Create(p.main);
        InitOnlineSearchOptions("Initial");
        InitChineseOptions("Initial");
        p.menu = GetMenu(p.main);
        p.accelerators = OVRES_LoadAccelerators(MAKEINTRESOURCEA(IDA_LESSON_KEYS));
        p.runScriptMessage = RegisterWindowMessageA(kRunScriptMessage);
        // The selection window stands between lessons; without a lesson named it is the first window shown.
        if (!SelectWindow_Create(plan.windowMode, plan.listBoxDisplay)) {
            DestroyWindow(p.main);
            return FALSE;
        }

        // The splash shows its full time, the work above included.
        const DWORD spent = GetTickCount() - splashShown;
        if (p.splashMs > spent) Sleep(p.splashMs - spent);
        PostMessageW(p.splash, WM_CLOSE, 0, 0);
        PostMessageW(p.main, WM_COMMAND, IDM_QUIT_LESSON, 0);
        // A lesson named on the command line is opened by the selection window as any chosen lesson is: a
        // script is compiled, an archive unpacked.
        if (!plan.lesson.empty()) {
            p.runRequest = m_wideCmdLine.empty() ? base::WidenAnsi(plan.lesson) : player::CommandLineFile(m_wideCmdLine);
            PostMessageW(p.selection, WM_COMMAND, kSelectRunRequest, 0);
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CPlayerApp::PreTranslateMessage(MSG* msg) {
    PlayerState& p = Player();
    if (p.modeless && IsWindow(p.modeless) && IsDialogMessageW(p.modeless, msg)) return TRUE;
    if (p.selection && p.selectionShown && (msg->hwnd == p.selection || IsChild(p.selection, msg->hwnd))) {
        if (p.selectionAccelerators && TranslateAcceleratorW(p.selection, p.selectionAccelerators, msg)) return TRUE;
        if (IsDialogMessageW(p.selection, msg)) return TRUE;
        return CWinApp::PreTranslateMessage(msg);
    }
    if (Player_RefusedTaskKey(*msg)) return TRUE;
    if (p.accelerators && p.main && TranslateAcceleratorW(p.main, p.accelerators, msg)) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

int CPlayerApp::ExitInstance() {
    PlayerState& p = Player();
    Speech_Shutdown();
    if (p.selection && IsWindow(p.selection)) DestroyWindow(p.selection);
    p.selection = nullptr;
    return CWinApp::ExitInstance();
}

int PlayerMessageBox(HWND owner, LPCSTR text, LPCSTR title, UINT flags) {
    auto Text = [](LPCSTR value) -> std::wstring {
        if (!value) return {};
        if (IS_INTRESOURCE(value)) return player::ResourceString(UINT(reinterpret_cast<ULONG_PTR>(value)));
        return base::WidenAnsi(value);
    };
    return PlayerBoxW(owner, Text(text), Text(title), flags);
}

int PlayerBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    return Media_AroundBox([&] { return ovw::FittedMessageBox(owner, text.c_str(), caption.c_str(), flags); });
}

int PlayerHelp(HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
    char path[MAX_PATH] = {};
    if (file && *file) std::strncpy(path, file, MAX_PATH - 1);
    else if (!FindDataFile("winorvan.hlp", 1, path, MAX_PATH)) path[0] = '\0';
    // The help engine would only say that it cannot find a file: the student is told what is missing.
    const DWORD attributes = path[0] ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        PlayerMessageBox(owner, MAKEINTRESOURCEA(IDS_HELP_NOT_INSTALLED), MAKEINTRESOURCEA(IDS_PLAYER_TITLE),
                         MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    WinHelpA(owner, path, command, data);
    return 1;
}

LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<Splash>(hwnd, msg, wp, lp);
}
