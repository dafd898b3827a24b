// The speech back ends bound by name, the second library's hidden window and message pump, and the speech
// command's handler.
#include "player/speech/win/Speech.h"

#include "compat/framework/Application.h"
#include "player/flow/win/LessonFlow.h"
#include "player/windows/win/LessonWindows.h"
#include "lessonfile/core/Opcodes.h"
#include "player/session/core/OutsideCommands.h"
#include "player/speech/core/SpeechCommands.h"
#include "base/core/FileIO.h"
#include "base/core/TextHelpers.h"
#include "compat/win/FailureLog.h"
#include "compat/win/OrdinalImport.h"
#include "compat/win/WindowClass.h"
#include "player/flow/core/Variables.h"
#include "editlib/versed32.h"
#include "langinfo/ovkey.h"
#include "resources/ovres/OvresIds.h"
#include "base/core/AnsiText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace player::speech;
using player::CommandOperand;

namespace {

using ovw::Bind;

// The library `file` loaded once and kept in `*kept` when `bind` finds every call in it; a library that
// cannot be loaded or lacks a call is freed again, and the next call tries anew. False when none is kept.
bool LoadOnce(HMODULE* kept, const std::string& file, bool (*bind)(HMODULE)) {
    if (*kept) return true;
    const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
    HMODULE m = LoadLibraryA(file.c_str());
    SetErrorMode(previous);
    if (!m) return false;
    if (!bind(m)) {
        FreeLibrary(m);
        return false;
    }
    *kept = m;
    return true;
}

// ---- The prompts and the keyboard while live speech runs

struct State {
    SpeechHooks hooks;
    std::unique_ptr<SpeechRecognizer> engine;
    bool encodingSet = false;
    int encoding = kEncodingPlain;
    std::string iniPath;
    ovfw::CWinApp* app = nullptr;
    player::LessonSession* session = nullptr;   // the lesson that runs
};
State& S() {
    static State s;
    return s;
}

bool IsSystemKey(UINT message) { return message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR; }

// The notice shown while a wave file is heard: a line of text in a frame over the lesson's windows, which
// takes neither the focus nor the keys.
class HearingNotice {
public:
    void Show(const std::string& file, const std::string& format) {
        Hide();
        HWND owner = Wnd_Main();
        if (!owner || !IsWindow(owner)) return;
        const size_t slash = file.find_last_of("\\/");
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        std::string text = format;
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, name);
        const std::wstring wide = base::WidenAnsi(text);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SIZE extent{};
        if (HDC dc = GetDC(owner)) {
            HGDIOBJ old = SelectObject(dc, font);
            GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(owner, dc);
        }
        RECT area{};
        const HWND question = Wnd_FromNumber(kQuestionWindow);
        GetWindowRect(question ? question : owner, &area);
        const int width = extent.cx + 48, height = extent.cy + 24;
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", wide.c_str(),
                                  WS_POPUP | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, (area.left + area.right - width) / 2,
                                  (area.top + area.bottom - height) / 2, width, height, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (!window_) return;
        SendMessageW(window_, WM_SETFONT, WPARAM(font), FALSE);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        UpdateWindow(window_);
    }
    void Hide() {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};
HearingNotice g_notice;

class WinUi : public SpeechUi {
public:
    void Tell(const std::string& text, const std::string& title, bool topmost) override {
        const UINT flags = MB_OK | (topmost ? MB_TOPMOST : 0);
        if (S().hooks.box) S().hooks.box(text, title, flags);
        else MessageBoxA(nullptr, text.c_str(), title.c_str(), flags);
    }
    bool EscapeReleased() override {
        MSG m{};
        bool escape = std::exchange(escape_, false);
        while (PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
            if (m.message == WM_KEYUP && m.wParam == VK_ESCAPE) escape = true;
        return escape;
    }
    // Between the parts of an utterance the thread's other messages run, as they do between the commands of a
    // walk: the windows are drawn, and the close box and Alt+F4 ask to end the program, which stops the walk.
    // Keys are taken away (Escape's release is kept for EscapeReleased); a click in the lesson waits for the
    // walk's end. WM_QUIT stops the walk and is posted again.
    bool KeepUp() override {
        MSG m{};
        for (int n = 0; n < 200 && !Lsn_WalkStopping() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(int(m.wParam));
                Lsn_StopWalk();
                break;
            }
            if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && !IsSystemKey(m.message)) {
                if (m.message == WM_KEYUP && m.wParam == VK_ESCAPE) escape_ = true;
                continue;
            }
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
                if (m.message != WM_MOUSEMOVE) Lsn_DeferIfBusy(m.hwnd, m.message, m.wParam, m.lParam);
                continue;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return !Lsn_WalkStopping();
    }
    void HearingFile(const std::string& file) override {
        if (file.empty()) g_notice.Hide();
        else g_notice.Show(file, Resource(IDS_HEARING_ANSWER_FILE, "Listening to the answer in %s ..."));
    }
    std::string AuthorText(int n) override {
        if (!S().hooks.authorText) return {};
        return player::NarrowName(S().hooks.authorText(n), 100);
    }
    std::string Resource(unsigned id, const std::string& fallback) override {
        char b[256] = {};
        HMODULE res = GetModuleHandleA("ovres.dll");
        if (res && LoadStringA(res, id, b, sizeof b) > 0) return b;
        return fallback;
    }

private:
    bool escape_ = false;
};
WinUi g_ui;

// ---- The speech-recognition library

struct VxCalls {
    int(WINAPI* sysInit)(const char*);
    int(WINAPI* sysNewExercise)(const char*);
    int(WINAPI* sysCalibrateSpeech)(float*);
    int(WINAPI* recSaveSpeech)(void*, const char*);
    int(WINAPI* sysGetF0Track)(void*, const char*, float*);
    void*(WINAPI* syntaxCreate)(const char*, const char*);
    int(WINAPI* syntaxAddOption)(void*, const char*);
    void*(WINAPI* recCreate)();
    int(WINAPI* recDelete)(void*);
    int(WINAPI* recPrepare)(void*, void*, const char*, const char*);
    int(WINAPI* recFinalise)(void*);
    int(WINAPI* recDoWholeSent)(void*);
    int(WINAPI* recDoPartSent)(void*, int);
    int(WINAPI* recGetWords)(void*, char*);
    float(WINAPI* recGetWordConf)(void*, int, int);
    int(WINAPI* recGetWordName)(void*, int, char*);
    int(WINAPI* recGetWordInfo)(void*, int, char*);
    int(WINAPI* syntaxDeleteShallow)(void*);
    int(WINAPI* recPlayUtterance)(void*, double, double);
    int(WINAPI* sysPlayPrompt)(const char*);
};
VxCalls g_vx{};
HMODULE g_vxModule = nullptr;

class WinVx : public VxLibrary {
public:
    int SysInit(const char* f) override { return g_vx.sysInit(f); }
    int SysNewExercise(const char* n) override { return g_vx.sysNewExercise(n); }
    int SysCalibrateSpeech(float* r) override { return g_vx.sysCalibrateSpeech(r); }
    int RecSaveSpeech(void* r, const char* f) override { return g_vx.recSaveSpeech(r, f); }
    int SysGetF0Track(void* r, const char* w, float* v) override { return g_vx.sysGetF0Track(r, w, v); }
    void* SyntaxCreate(const char* n, const char* f) override { return g_vx.syntaxCreate(n, f); }
    int SyntaxAddOption(void* s, const char* o) override { return g_vx.syntaxAddOption(s, o); }
    void* RecCreate() override { return g_vx.recCreate(); }
    int RecDelete(void* r) override { return g_vx.recDelete(r); }
    int RecPrepare(void* r, void* s, const char* w, const char* m) override { return g_vx.recPrepare(r, s, w, m); }
    int RecFinalise(void* r) override { return g_vx.recFinalise(r); }
    int RecDoWholeSent(void* r) override { return g_vx.recDoWholeSent(r); }
    int RecDoPartSent(void* r, int n) override { return g_vx.recDoPartSent(r, n); }
    int RecGetWords(void* r, char* out) override { return g_vx.recGetWords(r, out); }
    float RecGetWordConf(void* r, int a, int b) override { return g_vx.recGetWordConf(r, a, b); }
    int RecGetWordName(void* r, int k, char* out) override { return g_vx.recGetWordName(r, k, out); }
    int RecGetWordInfo(void* r, int k, char* out) override { return g_vx.recGetWordInfo(r, k, out); }
    int SyntaxDeleteShallow(void* s) override { return g_vx.syntaxDeleteShallow(s); }
    int RecPlayUtterance(void* r, double a, double b) override { return g_vx.recPlayUtterance(r, a, b); }
    int SysPlayPrompt(const char* f) override { return g_vx.sysPlayPrompt(f); }
};
WinVx g_vxLib;

bool BindVx(HMODULE m) {
    VxCalls c{};
    const bool all =
        Bind(m, "vxSysInit", &c.sysInit) && Bind(m, "vxSysNewExercise", &c.sysNewExercise) &&
        Bind(m, "vxSysCalibrateSpeech", &c.sysCalibrateSpeech) && Bind(m, "vxRecSaveSpeech", &c.recSaveSpeech) &&
        Bind(m, "vxSysGetF0Track", &c.sysGetF0Track) && Bind(m, "vxSyntaxCreate", &c.syntaxCreate) &&
        Bind(m, "vxSyntaxAddOption", &c.syntaxAddOption) && Bind(m, "vxRecCreate", &c.recCreate) &&
        Bind(m, "vxRecDelete", &c.recDelete) && Bind(m, "vxRecPrepare", &c.recPrepare) &&
        Bind(m, "vxRecFinalise", &c.recFinalise) && Bind(m, "vxRecDoWholeSent", &c.recDoWholeSent) &&
        Bind(m, "vxRecDoPartSent", &c.recDoPartSent) && Bind(m, "vxRecGetWords", &c.recGetWords) &&
        Bind(m, "vxRecGetWordConf", &c.recGetWordConf) && Bind(m, "vxRecGetWordName", &c.recGetWordName) &&
        Bind(m, "vxRecGetWordInfo", &c.recGetWordInfo) && Bind(m, "vxSyntaxDeleteShallow", &c.syntaxDeleteShallow) &&
        Bind(m, "vxRecPlayUtterance", &c.recPlayUtterance) && Bind(m, "vxSysPlayPrompt", &c.sysPlayPrompt);
    if (all) g_vx = c;
    return all;
}

// ---- The second library

struct SmCalls {
    int(WINAPI* apiVersionCheck)(const char*, uint32_t*);
    int(WINAPI* open)(int, SmAttribute*);
    int(WINAPI* connect)(int, SmAttribute*, uintptr_t*);
    int(WINAPI* set)(int, int, uintptr_t*);
    int(WINAPI* disconnect)(int, SmAttribute*, uintptr_t*);
    int(WINAPI* close)();
    int(WINAPI* defineGrammar)(const char*, const char*, int, uintptr_t*);
    int(WINAPI* defineVocab)(const char*, int, SmWord**, uintptr_t*);
    int(WINAPI* addToVocab)(const char*, int, SmWord**, uintptr_t*);
    int(WINAPI* enableVocab)(const char*, uintptr_t*);
    int(WINAPI* requestFocus)(uintptr_t*);
    int(WINAPI* micOn)(uintptr_t*);
    int(WINAPI* recognizeNextWord)(uintptr_t*);
    int(WINAPI* micOff)(uintptr_t*);
    int(WINAPI* releaseFocus)(uintptr_t*);
    int(WINAPI* receiveMsg)(uintptr_t, uintptr_t*);
    int(WINAPI* getMsgType)(uintptr_t, int*);
    int(WINAPI* getRc)(uintptr_t, uint32_t*);
    int(WINAPI* getFirmWords)(uintptr_t, int*, SmFirmWord**);
};
SmCalls g_sm{};
HMODULE g_smModule = nullptr;

class WinSm : public SmLibrary {
public:
    int ApiVersionCheck(const char* v, uint32_t* x) override { return g_sm.apiVersionCheck(v, x); }
    int Open(int n, SmAttribute* a) override { return g_sm.open(n, a); }
    int Connect(int n, SmAttribute* a, uintptr_t* r) override { return g_sm.connect(n, a, r); }
    int Set(int a, int b, uintptr_t* r) override { return g_sm.set(a, b, r); }
    int Disconnect(int n, SmAttribute* a, uintptr_t* r) override { return g_sm.disconnect(n, a, r); }
    int Close() override { return g_sm.close(); }
    int DefineGrammar(const char* v, const char* f, int x, uintptr_t* r) override { return g_sm.defineGrammar(v, f, x, r); }
    int DefineVocab(const char* v, int n, SmWord** w, uintptr_t* r) override { return g_sm.defineVocab(v, n, w, r); }
    int AddToVocab(const char* v, int n, SmWord** w, uintptr_t* r) override { return g_sm.addToVocab(v, n, w, r); }
    int EnableVocab(const char* v, uintptr_t* r) override { return g_sm.enableVocab(v, r); }
    int RequestFocus(uintptr_t* r) override { return g_sm.requestFocus(r); }
    int MicOn(uintptr_t* r) override { return g_sm.micOn(r); }
    int RecognizeNextWord(uintptr_t* r) override { return g_sm.recognizeNextWord(r); }
    int MicOff(uintptr_t* r) override { return g_sm.micOff(r); }
    int ReleaseFocus(uintptr_t* r) override { return g_sm.releaseFocus(r); }
    int ReceiveMsg(uintptr_t m, uintptr_t* r) override { return g_sm.receiveMsg(m, r); }
    int GetMsgType(uintptr_t r, int* t) override { return g_sm.getMsgType(r, t); }
    int GetRc(uintptr_t r, uint32_t* rc) override { return g_sm.getRc(r, rc); }
    int GetFirmWords(uintptr_t r, int* n, SmFirmWord** w) override { return g_sm.getFirmWords(r, n, w); }
};
WinSm g_smLib;

bool BindSmapiFunctions(HMODULE m) {
    SmCalls c{};
    const bool all =
        Bind(m, "SmApiVersionCheck", &c.apiVersionCheck) && Bind(m, "SmOpen", &c.open) &&
        Bind(m, "SmConnect", &c.connect) && Bind(m, "SmSet", &c.set) && Bind(m, "SmDisconnect", &c.disconnect) &&
        Bind(m, "SmClose", &c.close) && Bind(m, "SmDefineGrammar", &c.defineGrammar) &&
        Bind(m, "SmDefineVocab", &c.defineVocab) && Bind(m, "SmAddToVocab", &c.addToVocab) &&
        Bind(m, "SmEnableVocab", &c.enableVocab) && Bind(m, "SmRequestFocus", &c.requestFocus) &&
        Bind(m, "SmMicOn", &c.micOn) && Bind(m, "SmRecognizeNextWord", &c.recognizeNextWord) &&
        Bind(m, "SmMicOff", &c.micOff) && Bind(m, "SmReleaseFocus", &c.releaseFocus) &&
        Bind(m, "SmReceiveMsg", &c.receiveMsg) && Bind(m, "SmGetMsgType", &c.getMsgType) &&
        Bind(m, "SmGetRc", &c.getRc) && Bind(m, "SmGetFirmWords", &c.getFirmWords);
    if (all) g_sm = c;
    return all;
}

constexpr wchar_t kSmapiWindowClass[] = L"OrvanSmapiWindow";
constexpr UINT kSmapiCommand = 100;

LRESULT CALLBACK SmapiWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kSmapiCommand) {
        if (auto* e = reinterpret_cast<SmapiEngine*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
            try {
                e->OnMessage(uintptr_t(lp));
            } catch (...) {
                ovw::LogFailure("SmapiWndProc");
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Pumps the thread's messages while the second library recognises: its reply comes to the hidden window. The
// wait sleeps until a message comes. Keys are taken away (Escape's release cancels); a next-task command is
// kept and posted again after the wait, so that no task starts inside the one that waits.
class WinSmWaiter : public SmWaiter {
public:
    HWND window = nullptr;
    bool Available() override { return S().app != nullptr; }
    uintptr_t Window() override { return reinterpret_cast<uintptr_t>(window); }
    bool WaitFor(const bool& arrived) override {
        std::vector<MSG> kept;
        bool result = false;
        for (;;) {
            if (arrived) {
                result = true;
                break;
            }
            MSG m{};
            if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
                WaitMessage();
                continue;
            }
            if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
                PeekMessageW(&m, nullptr, m.message, m.message, PM_REMOVE);
                if (m.message == WM_KEYUP && m.wParam == VK_ESCAPE) break;
                continue;
            }
            if (m.message == player::op::kNextTask) {
                PeekMessageW(&m, m.hwnd, m.message, m.message, PM_REMOVE);
                kept.push_back(m);
                continue;
            }
            if (!S().app->PumpMessage()) {
                PostQuitMessage(0);
                break;
            }
        }
        for (const MSG& k : kept) PostMessageW(k.hwnd, k.message, k.wParam, k.lParam);
        return result;
    }
};

// The engine owns its waiter and hidden window.
class OwnedSmapiEngine : public SmapiEngine {
public:
    explicit OwnedSmapiEngine(std::unique_ptr<WinSmWaiter> w)
        : SmapiEngine(g_smLib, g_ui, *w), waiter_(std::move(w)) {}
    ~OwnedSmapiEngine() override {
        Shutdown();
        if (waiter_->window) DestroyWindow(waiter_->window);
    }
    std::unique_ptr<WinSmWaiter> waiter_;
};

// ---- Speech variables read the engine's results

class EngineResults : public player::flow::SpeechResults {
public:
    bool LowestWord(std::string* name, float* score) override { return Extreme(name, score, true); }
    bool HighestWord(std::string* name, float* score) override { return Extreme(name, score, false); }
    bool WordName(int k, std::string* name) override {
        char b[kLibraryText] = {};
        if (!S().engine) return false;
        *name = S().engine->WordName(k, b, sizeof b);
        return true;
    }
    bool WordInfo(int k, std::string* info) override {
        char b[kLibraryText] = {};
        if (!S().engine) return false;
        *info = S().engine->WordInfo(k, b, sizeof b);
        return true;
    }
    bool WordScore(int k, float* score) override {
        if (!S().engine) return false;
        *score = S().engine->WordScore(k);
        return true;
    }
    std::u16string Decode(const std::string& text) override;

private:
    bool Extreme(std::string* name, float* score, bool lowest) {
        if (!S().engine) return false;
        char b[kLibraryText] = {};
        *score = lowest ? S().engine->LowestWordScore(b, sizeof b) : S().engine->HighestWordScore(b, sizeof b);
        *name = b;
        return *score != (lowest ? kNoLowest : kNoHighest);
    }
};
EngineResults g_results;

int Encoding() {
    if (S().encodingSet) return S().encoding;
    ProfileIni ini(S().iniPath);
    return player::SpeechEncoding(ini);
}

std::u16string EngineResults::Decode(const std::string& text) {
    if (Encoding() == kEncodingConverted) {
        std::vector<wchar_t> out(text.size() + 2, 0);
        const int n = ConvertToUCS2(short(kEncodingConverted), text.c_str(), out.data());
        return std::u16string(reinterpret_cast<const char16_t*>(out.data()), size_t(std::max(n, 0)));
    }
    std::u16string out;
    for (unsigned char c : text) {
        if (out.size() >= 512) break;
        out.push_back(char16_t(c));
    }
    return out;
}

std::string EncodeOption(const std::u16string& text) {
    if (Encoding() == kEncodingConverted) {
        const std::wstring wide(text.begin(), text.end());
        std::vector<char> out(3 * wide.size() + 4, 0);
        ConvertFromUCS2(short(kEncodingConverted), wide.c_str(), out.data());
        return out.data();
    }
    return player::NarrowName(text, kMaxOptionText);
}

void Box(const std::string& text, const std::string& title) {
    if (S().hooks.box) S().hooks.box(text, title, MB_OK);
    else MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK);
}

// A file the lesson names, beside the lesson; none when not given; empty when refused.
// The lesson's file named by parameter `i`: none when the parameter is missing or empty, an empty path when
// the name is refused (see Refused).
std::optional<std::string> LessonFile(const SpeechOperand& o, size_t i) {
    if (i >= o.parameters.size() || o.parameters[i].empty()) return std::nullopt;
    return Lsn_LessonFilePath(o.parameters[i]);
}
// A file the lesson named but may not open: the command does nothing (the student was told).
bool Refused(const std::optional<std::string>& file) { return file && file->empty(); }
const char* Ptr(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

void Repaint(HWND w) {
    if (w && IsWindow(w)) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Keys pressed while the student spoke are no answer: the recogniser takes none but Escape, and one left in
// the queue would be typed into the answer field once the recognition ends.
void DropKeys() {
    MSG m{};
    while (PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

// An answer is heard (live speech from before its prompt shows, or a file): the answer field takes no keys
// until the recognition ends, and the keys pressed meanwhile are dropped.
class Listening {
public:
    Listening() {
        if (S().hooks.listening) S().hooks.listening(true);
    }
    ~Listening() {
        DropKeys();
        if (S().hooks.listening) S().hooks.listening(false);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
};

void RecogniseAnswer(SpeechRecognizer& e, const SpeechOperand& o) {
    const auto syntax = o.Narrow(0, kMaxNameParameter);
    if (!syntax) return;
    const auto wave = LessonFile(o, 1);
    if (Refused(wave)) return;
    // A syntax the engine does not know can hear nothing: the student is not asked to speak.
    if (!e.HasSyntax(syntax->c_str())) return;
    // A file holds the same words at every try: it is heard and judged at the task's first asking only, and
    // the tries after that are the student's to type.
    if (wave) {
        player::LessonSession* session = S().session;
        if (!session || !session->tasks.FirstSpokenFileAnswer(session->tasks.GetCurrent())) return;
    }
    // What the lesson has shown so far is on the screen while the student speaks.
    Repaint(Wnd_FromNumber(kTextWindow));
    Repaint(Wnd_FromNumber(kQuestionWindow));
    for (;;) {
        char result[kResultBuffer] = {};
        bool heard = false;
        {
            Listening listening;
            heard = e.Recognise(syntax->c_str(), result, sizeof result, Ptr(wave));
        }
        // The lesson or the program is closing: nothing is judged, and the student is not asked again.
        if (Lsn_WalkStopping()) return;
        // Words of a wave file are the file's every time: nothing heard in it leaves the task to the student,
        // and whatever was heard is judged once (judging nothing again and again would pass the task on and
        // bring it back without end).
        if (wave && !heard) return;
        // Live speech: what was heard, or nothing (Escape, silence), is judged as the answer; an empty one as
        // Enter on an empty answer is, which passes the task on where that is allowed. An answer turned down
        // (no pass allowed, already used, neutral) asks the student to speak again.
        const bool taken = !S().hooks.answer || S().hooks.answer(g_results.Decode(result));
        if (taken || wave) return;
    }
}

void WritePitchTrack(SpeechRecognizer& e, const SpeechOperand& o) {
    std::vector<float> values;
    if (!e.GetPitchTrack(&values, nullptr)) return;
    // The file goes to the capture folder, by a plain name; the lesson cannot name a place of its own.
    std::u16string name = o.parameters.empty() ? std::u16string() : o.parameters[0];
    if (name.empty()) name = u"temp.dat";
    const std::string confined = Lsn_ConfinedName(name);
    if (confined.empty()) return;
    ProfileIni ini(S().iniPath);
    char folder[MAX_PATH] = {};
    if (!GetCaptureFolder(ini, folder)) return;
    const std::string text = PitchTrackText(values);
    base::WriteFileReplacing(std::string(folder) + confined, base::Bytes(text.begin(), text.end()));
}

intptr_t OnSpeech(HWND, const CommandOperand& operand) {
    SpeechRecognizer* e = S().engine.get();
    if (!e) return 0;
    const auto o = ReadSpeechOperand(operand.block);
    if (!o) return 1;
    switch (o->action) {
    case kCalibrate: e->Calibrate(); break;
    case kInit: {
        const auto file = LessonFile(*o, 0);
        if (Refused(file)) break;
        e->Init(Ptr(file));
        break;
    }
    case kExercise:
        if (auto name = o->Narrow(0, kMaxNameParameter)) e->NewExercise(name->c_str());
        break;
    case kSyntax: {
        const auto name = o->Narrow(0, kMaxNameParameter);
        const auto lattice = LessonFile(*o, 1);
        if (Refused(lattice)) break;
        e->AddSyntax(Ptr(lattice), Ptr(name));
        break;
    }
    case kRecognise: RecogniseAnswer(*e, *o); break;
    case kAllScores: {
        const int n = e->GetWordCount();
        std::vector<float> scores(size_t(std::max(n, 0)));
        const int got = n > 0 ? e->GetScores(scores.data(), n) : 0;
        if (got > 0) {
            // Each score beside its word, under the same title as the box without scores.
            scores.resize(size_t(got));
            std::vector<std::string> words;
            for (int k = 1; k <= got; ++k) {
                char b[kLibraryText] = {};
                words.push_back(e->WordName(k, b, sizeof b));
            }
            Box(ScoresText(words, scores), "Scores");
        } else {
            Box("No Scores to Receive", "Scores");
        }
        break;
    }
    case kHighScore:
    case kLowScore: {
        const bool high = o->action == kHighScore;
        char name[kResultBuffer] = {};
        const float s = high ? e->HighestWordScore(name, sizeof name) : e->LowestWordScore(name, sizeof name);
        const char* title = high ? "Highest Score" : "Lowest Score";
        Box(s != (high ? kNoHighest : kNoLowest) ? WordScoreText(name, s) : std::string("No Scores to Receive"), title);
        break;
    }
    case kSave: {
        const auto file = LessonFile(*o, 0);
        if (file && !file->empty()) e->SaveSpeech(file->c_str());
        break;
    }
    case kAddOption: {
        const auto name = o->Narrow(0, kMaxNameParameter);
        if (!name || o->parameters.size() < 2) break;
        e->AddOption(name->c_str(), EncodeOption(o->parameters[1]).c_str());
        break;
    }
    case kPitchTrack: WritePitchTrack(*e, *o); break;
    case kPlay: {
        const auto file = LessonFile(*o, 0);
        if (Refused(file)) break;
        e->Play(Ptr(file));
        break;
    }
    case kEncoding:
        S().encodingSet = true;
        S().encoding = o->parameters.empty() ? kEncodingPlain : EncodingOf(o->parameters[0]);
        break;
    default: break;
    }
    return 1;
}

}  // namespace

void SetSmapiApplication(ovfw::CWinApp* app) { S().app = app; }

std::unique_ptr<SpeechRecognizer> LoadSpeechLibrary(const std::string& file) {
    try {
        if (!LoadOnce(&g_vxModule, file, BindVx)) return nullptr;
        return std::make_unique<SpeechEngine>(g_vxLib, g_ui);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<SpeechRecognizer> CreateSmapiEngine(const std::string& file) {
    try {
        // Every call is checked before one is made: a library that lacks one gives no engine.
        if (!LoadOnce(&g_smModule, file, BindSmapiFunctions)) return nullptr;
        HINSTANCE instance = GetModuleHandleW(nullptr);
        ovw::WindowClass c;
        c.name = kSmapiWindowClass;
        c.procedure = SmapiWndProc;
        c.instance = instance;
        c.style = CS_HREDRAW | CS_VREDRAW;
        if (!ovw::EnsureWindowClass(c)) return nullptr;
        auto waiter = std::make_unique<WinSmWaiter>();
        HWND w = CreateWindowExW(0, kSmapiWindowClass, L"Smapi", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, nullptr);
        if (!w) return nullptr;
        waiter->window = w;
        auto engine = std::make_unique<OwnedSmapiEngine>(std::move(waiter));
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<SmapiEngine*>(engine.get())));
        return engine;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<SpeechRecognizer> SelectSpeechBackEnd(player::IniSource& ini) {
    const std::string recog = base::LowerAscii(player::RecogBackEnd(ini));
    const std::string library = player::SpeechLibrary(ini);
    if (recog == "vxapi") return LoadSpeechLibrary(library);
    if (recog == "smapi") return CreateSmapiEngine(library);
    return nullptr;
}

namespace {

// A speech configuration names the suite's speech folder as %ORVANSPEECH%, which the library reads from the
// environment: the data folder's speech folder, named before any lesson sets the recogniser up.
void NameSuiteSpeechFolder() {
    char folder[MAX_PATH] = {};
    if (FindDataFolder("speech", 1, folder, MAX_PATH)) SetEnvironmentVariableW(L"ORVANSPEECH", base::WidenAnsi(folder).c_str());
}

}  // namespace

void Speech_Install(const std::string& iniPath, SpeechHooks hooks) {
    try {
        NameSuiteSpeechFolder();
        State& s = S();
        s.hooks = std::move(hooks);
        s.iniPath = iniPath;
        ProfileIni ini(iniPath);
        s.engine = SelectSpeechBackEnd(ini);
        Flow_Variables().speech = s.engine ? &g_results : nullptr;
        Lsn_SetWindowHandler(player::op::kSpeech, OnSpeech);
    } catch (...) {
        ovw::LogFailure("Speech_Install");
    }
}

void Speech_StartLesson(player::LessonSession& session) { S().session = &session; }

void Speech_EndLesson() { S().session = nullptr; }

void Speech_Shutdown() {
    try {
        Flow_Variables().speech = nullptr;
        S().engine.reset();
        S().encodingSet = false;
    } catch (...) {
        ovw::LogFailure("Speech_Shutdown");
    }
}

SpeechRecognizer* Speech_Engine() { return S().engine.get(); }
