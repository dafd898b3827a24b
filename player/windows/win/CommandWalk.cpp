// The command walk over the lesson windows: each command is sent as a window message numbered by its opcode
// to the current lesson window, whose procedure hands it back to the command table. A record of the command
// being sent travels beside the message, so that the window procedure only takes command messages of a walk
// and knows how far their operand reaches; any other message in the command range is ignored.
#include "player/windows/win/WindowsState.h"
#include "player/windows/win/WinHelpers.h"

#include <vector>

namespace {

struct SentCommand {
    UINT opcode;
    const uint8_t* operand;
    size_t size;
};

std::vector<SentCommand> g_sending;  // the commands being sent, innermost last (handlers nest walks)

struct WalkState {
    int depth = 0;
    bool stopping = false;        // a lesson end, close or quit came: the walk ends early
    DWORD lastLook = 0;           // tick count of the last look at the queue
    std::vector<MSG> deferred;    // what came meanwhile, posted again after the outermost walk
};

WalkState& Walk() {
    static WalkState w;
    return w;
}

bool IsInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

player::CommandDispatcher& Table() {
    static player::CommandDispatcher table;
    return table;
}

player::WindowId AsId(HWND w) { return reinterpret_cast<player::WindowId>(w); }

class WindowSink : public player::CommandSink {
public:
    player::WindowId CurrentWindow() override { return AsId(WindowsState().current); }
    player::WindowId QuestionWindow() override { return AsId(WindowsState().question); }
    intptr_t SendCommand(player::WindowId window, uint16_t opcode, player::ByteSpan operand) override {
        return Lsn_SendCommand(Wnd_FromId(window), opcode, operand);
    }
    bool MainWindowHasFocus() override { return WindowsState().main && GetFocus() == WindowsState().main; }
    void ShowCaret(player::WindowId window, bool shown) override { Wnd_ShowCaret(Wnd_FromId(window), shown); }
    void RepaintNow(player::WindowId window) override {
        if (HWND w = Wnd_FromId(window); IsWindow(w)) {
            // The content-changed mark stays: the sequencer reads it after the section to know whether the
            // window has text to show.
            RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    bool ContentChanged(player::WindowId window) override { return Wnd_GetChanged(Wnd_FromId(window)); }
    void RepaintWithChildren(player::WindowId window) override { RepaintNow(window); }
    bool Interrupted() override {
        WalkState& w = Walk();
        if (w.stopping) return true;
        if (w.depth > 0 && WindowsState().hooks.lookDuringWalk && GetTickCount() - w.lastLook >= kWalkLookMs) {
            WindowsState().hooks.lookDuringWalk();
            w.lastLook = GetTickCount();
        }
        return w.stopping;
    }
};

player::Interpreter& Walker() {
    static WindowSink sink;
    static player::Interpreter interpreter(sink);
    return interpreter;
}

}  // namespace

int Lsn_RunTaskBody(player::ByteSpan section) {
    try {
        LessonWalk walk;
        return Walker().RunTaskBody(section);
    } catch (...) {
        return 0;
    }
}

int Lsn_RunCommandGroup(player::ByteSpan group, bool* caretPlaced) {
    try {
        LessonWalk walk;
        return Walker().RunCommandGroup(group, caretPlaced);
    } catch (...) {
        return 0;
    }
}

LRESULT Lsn_SendCommand(HWND window, UINT opcode, player::ByteSpan operand) {
    if (!window || !IsWindow(window) || !Lsn_IsCommand(opcode)) return 0;
    g_sending.push_back({opcode, operand.data(), operand.size()});
    // The window procedures let nothing unwind, so the entry always comes off again.
    const LRESULT r = SendMessageW(window, opcode, 0, reinterpret_cast<LPARAM>(operand.data()));
    g_sending.pop_back();
    return r;
}

bool Lsn_IsCommand(UINT word) { return player::IsCommand(uint16_t(word & 0xFFFF)) && word < 0x700; }

LRESULT Lsn_DispatchCommand(HWND window, UINT msg, WPARAM, LPARAM lp) {
    try {
        if (!Lsn_IsCommand(msg)) return 0;
        if (msg == player::op::kNextTask) return Table().Dispatch(AsId(window), uint16_t(msg), {});
        if (g_sending.empty()) return 0;
        const SentCommand& c = g_sending.back();
        if (c.opcode != msg || reinterpret_cast<LPARAM>(c.operand) != lp) return 0;
        return Table().Dispatch(AsId(window), uint16_t(msg), player::ByteSpan(c.operand, c.size));
    } catch (...) {
        return 0;
    }
}

void Lsn_SetCommandHandler(UINT opcode, player::CommandDispatcher::Handler handler) {
    if (Lsn_IsCommand(opcode)) Table().Set(uint16_t(opcode), std::move(handler));
}

void Lsn_SetCurrentWindow(HWND window) { WindowsState().current = window; }
HWND Lsn_GetCurrentWindow() { return WindowsState().current; }

HWND Lsn_CommandWindow() {
    const LessonWindowsState& s = WindowsState();
    return s.current ? s.current : Wnd_FromNumber(kQuestionWindow);
}

void Lsn_PostNextTask() {
    if (HWND w = Lsn_CommandWindow()) PostMessageW(w, player::op::kNextTask, 0, 0);
}

// ---- Walks under way

LessonWalk::LessonWalk() {
    if (Walk().depth++ == 0) Walk().lastLook = GetTickCount();
}

LessonWalk::~LessonWalk() {
    WalkState& w = Walk();
    if (--w.depth > 0) return;
    w.stopping = false;
    std::vector<MSG> again;
    again.swap(w.deferred);
    for (const MSG& m : again) PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
}

bool Lsn_WalkBusy() { return Walk().depth > 0; }

bool Lsn_DeferIfBusy(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    WalkState& w = Walk();
    if (w.depth <= 0) return false;
    MSG m{};
    m.hwnd = window;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    w.deferred.push_back(m);
    if (msg != player::op::kNextTask && !IsInput(msg)) w.stopping = true;
    return true;
}

bool Lsn_WalkStopping() { return Walk().depth > 0 && Walk().stopping; }

void Lsn_StopWalk() {
    if (Walk().depth > 0) Walk().stopping = true;
}
