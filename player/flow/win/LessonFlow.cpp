// The lesson flow's command handlers, the sequencer's Windows host, the WAIT loop and the time limit.
#include "resources/ovres/OvresIds.h"
#include "player/flow/win/LessonFlow.h"

#include "player/flow/core/LessonTimers.h"
#include "compat/win/FailureLog.h"
#include "compat/win/TextFit.h"
#include "player/windows/win/LessonWindows.h"
#include "player/flow/core/TaskSequence.h"
#include "player/windows/win/WinHelpers.h"
#include "suite/ovrtw/ovrtw.h"

#include <utility>

using namespace player;
using namespace player::flow;

namespace {

// Ties lesson commands, student actions and Windows timers to the task sequencer. Flow_Install
// registers the handlers, Flow_StartLesson attaches a session and fills the variables, and
// Flow_EndLesson undoes that; the handlers that need tasks do nothing without a live lesson. To
// advance, give up or pass, a short-lived Sequencer is built over the session's tasks and
// progress, and WindowsSequencerHost turns its requests into window work and hook calls. Timer
// callbacks and the WAIT loop run on the same message queue and talk to each other through flags
// in the one shared state.
struct FlowState {
    FlowHooks hooks;
    VariableTable vars;
    // Borrowed from the caller of Flow_StartLesson, who must keep the session in existence until
    // Flow_EndLesson clears this pointer.
    player::LessonSession* session = nullptr;   // the lesson that runs: its tasks and progress
    TimeLimit limit;
    RandomGenerator random{[] { return uint32_t(GetTickCount()); }};
    // Remembered because KillTimer needs the window that SetTimer was given, and the focus may
    // have moved since.
    HWND limitWindow = nullptr;     // the window that holds timers 3 and 4
    bool waiting = false;           // a WAIT chunk runs
    bool waitCancelled = false;     // WAIT 0 came while a WAIT ran
    bool timeUp = false;            // the time limit ran out: the lesson ends, no further task starts
};

FlowState& State() {
    static FlowState s;
    return s;
}

bool LessonAlive() { return State().session && State().session->tasks.Exists(); }

// The running lesson's tasks and progress (only while LessonAlive()).
TaskList& Tasks() { return State().session->tasks; }
LessonProgress& Progress() { return State().session->progress; }

HWND MainWindow() { return Wnd_Main(); }

std::string CaptionText() { return player::ResourceStringA(IDS_PLAYER_TITLE); }

// An installed notice hook takes the text instead of the message box, so in that case nothing here
// waits for the student.
void ShowBox(const std::string& text) {
    if (State().hooks.notice) {
        State().hooks.notice(text);
        return;
    }
    // The text is shown as it is: author texts are never formats.
    ovw::FittedMessageBox(MainWindow(), base::WidenAnsi(text).c_str(), base::WidenAnsi(CaptionText()).c_str(), MB_OK);
}

// The resource text is used if there is no hook, no author text or an empty one. Author texts are
// cut to their first 100 UTF-16 units before they are narrowed.
std::string AuthorOrResource(int authorText, int resourceId) {
    FlowState& s = State();
    if (s.hooks.authorText) {
        if (std::optional<std::u16string> t = s.hooks.authorText(authorText); t && !t->empty())
            return base::NarrowAnsi(std::u16string_view(*t).substr(0, 100));
    }
    return player::ResourceStringA(UINT(resourceId));
}

HWND EnsureWindow(UINT kind) {
    if (HWND w = Wnd_FromNumber(kind)) return w;
    return Wnd_Create(kind, kind == kQuestionWindow ? -1 : 5, Wnd_Main());
}

// Keeps no data of its own; everything is in State(), so a host can be made for one sequencer call
// and dropped afterwards. Hooks are optional: a missing one skips its step or gives an empty
// result.
class WindowsSequencerHost : public SequencerHost {
public:
    void StopMedia() override {
        if (State().hooks.stopMedia) State().hooks.stopMedia();
        if (MainWindow()) KillTimer(MainWindow(), 2);
    }
    void BeginTask() override {
        if (State().hooks.taskAsked) State().hooks.taskAsked();
        HWND q = EnsureWindow(kQuestionWindow);
        Lsn_SetCurrentWindow(q);
        // The high word is the caret's line. The caret stays on that line and returns to column 1,
        // so earlier questions remain visible; ClearQuestion is the call that wipes them.
        const DWORD pos = Wnd_GetCaretPos(q);
        Wnd_MoveCaret(q, HIWORD(pos), 1, true);
    }
    void ClearQuestion() override {
        HWND q = EnsureWindow(kQuestionWindow);
        Wnd_MoveCaret(q, 1, 1, true);
        Wnd_Clear(q, 0);
    }
    // Runs one section in the window of its kind. False means the walk has to end: it is stopping,
    // the prompt was refused or the time ran out. A window that can't be created merely skips the
    // section and returns true.
    bool RunSection(SectionKind kind, uint16_t task, ByteSpan section) override {
        const UINT windowKind = kind == SectionKind::Directions ? kDirectionsWindow
                                : kind == SectionKind::Text      ? kTextWindow
                                                                 : kQuestionWindow;
        HWND w = EnsureWindow(windowKind);
        if (!w) return true;
        if (kind != SectionKind::Question) {
            // A task's Directions and Text replace what the task before showed there.
            Wnd_MoveCaret(w, 1, 1, false);
            Wnd_Clear(w, 0);
        }
        // Reset before the body runs, so that the test further down tells whether these Directions
        // showed something.
        if (kind == SectionKind::Directions) Wnd_SetChanged(w, false);
        Lsn_SetCurrentWindow(w);
        Lsn_RunTaskBody(section);
        // The body can run a WAIT, and a quit arriving there stops the walk, so this is checked
        // before anything else happens.
        if (Lsn_WalkStopping()) return false;
        if (kind == SectionKind::Question && State().hooks.questionShown) State().hooks.questionShown(task);
        // Only Directions that changed their window go on to the prompt; empty ones would make the
        // student confirm nothing. The body may also have destroyed the window.
        if (kind != SectionKind::Directions || !Wnd_GetChanged(w) || !IsWindow(w)) return true;
        if (!IsWindowVisible(w)) {
            ShowWindow(w, SW_SHOWNORMAL);
            BringWindowToTop(w);
            SendMessageW(w, WM_NCACTIVATE, 1, 0);
            SendMessageW(w, WM_ACTIVATE, 1, 0);
        }
        // The hook receives the address of the prompt flag. TimeLimit_Expired clears that same
        // flag to release the student, which is why timeUp is tested right after.
        if (State().hooks.waitPrompt && !State().hooks.waitPrompt(&Lsn_Waits().prompt, w)) return false;
        if (State().timeUp) return false;  // the time ran out while the student read the Directions
        // Tested again because messages handled during the prompt may have closed the window.
        if (IsWindow(w)) {
            ShowWindow(w, SW_HIDE);
            if (MainWindow()) InvalidateRect(MainWindow(), nullptr, TRUE);
        }
        return true;
    }
    void Arrange() override {
        Wnd_Arrange();
        if (State().hooks.raiseVideo) State().hooks.raiseVideo();
    }
    void ResetAnswer(bool erase) override {
        if (State().hooks.resetAnswer) State().hooks.resetAnswer(erase);
    }
    void CaretPos(uint32_t* line, uint32_t* column) override {
        const DWORD pos = Wnd_GetCaretPos(Wnd_FromNumber(kQuestionWindow));
        *line = HIWORD(pos);
        *column = LOWORD(pos);
    }
    void RefreshAnswerPosition() override {}
    void ShowQuestionCaret(bool shown) override { Wnd_ShowCaret(Wnd_FromNumber(kQuestionWindow), shown); }
    void Notify(Notice n) override { ShowBox(AuthorOrResource(n.authorText, n.resourceId)); }
    void NotifyText(const std::string& text) override { ShowBox(text); }
    std::u16string AuthorText(int n) override {
        if (!State().hooks.authorText) return {};
        return State().hooks.authorText(n).value_or(std::u16string());
    }
    std::string ResourceText(int id) override { return player::ResourceStringA(UINT(id)); }
    std::optional<Response> FindResponse(uint16_t task, uint16_t type) override {
        return State().hooks.findResponse ? State().hooks.findResponse(task, type) : std::nullopt;
    }
    void ShowFeedback(uint16_t task, const Response& r) override {
        if (State().hooks.showFeedback) State().hooks.showFeedback(task, r);
    }
    void ShowCorrectAnswers(uint16_t task) override {
        if (State().hooks.showAnswers) State().hooks.showAnswers(task);
    }
    void TaskHeader(uint16_t task, bool directions, bool text, bool question) override {
        if (State().hooks.taskHeader) State().hooks.taskHeader(task, directions, text, question);
    }
    // Reports one action twice: to the response hook with the number of tries, and to the capture
    // hook with its kind and the current task, or task 0 when no lesson is alive.
    void StudentLine(const std::string& text, uint32_t tries, uint16_t recordKind) override {
        const std::u16string line(text.begin(), text.end());
        Flow_StudentResponse(line, tries);
        Flow_CaptureLine(LessonAlive() ? Tasks().GetCurrent() : 0, recordKind, line);
    }
    void ScoreLine(uint16_t answered, uint16_t attempted) override {
        if (State().hooks.scoreLine) State().hooks.scoreLine(answered, attempted);
    }
    void StopTimeLimit() override {
        if (State().limitWindow) KillTimer(State().limitWindow, kTimerLimit);
    }
    // Posted, not sent, so the quit command arrives through the message queue and does not run
    // inside the sequencer call that asked for it.
    void EndLesson() override {
        if (MainWindow()) PostMessageW(MainWindow(), WM_COMMAND, IDM_QUIT_LESSON, 0);
    }
    void PostAdvance() override { Lsn_PostNextTask(); }
    uint32_t TickCount() override { return GetTickCount(); }
};

// Call this only while LessonAlive(), since Tasks() and Progress() dereference the session pointer
// unchecked.
Sequencer MakeSequencer(WindowsSequencerHost& host) { return Sequencer(Tasks(), Progress(), host); }

std::u16string BlockText(const CommandOperand& o, size_t max) {
    OperandReader r(o.block);
    return r.Text16(max);
}

// ---- Command handlers

intptr_t OnNextTask(WindowId id, uint16_t, const CommandOperand&) {
    // The sequencer is entered from the message loop only: a next-task command that a wait dispatches
    // comes back once the walk has returned.
    if (Lsn_DeferIfBusy(reinterpret_cast<HWND>(id), op::kNextTask, 0, 0)) return 0;
    return Lsn_AdvanceTask();
}

intptr_t OnShowVariable(WindowId id, uint16_t, const CommandOperand& o) {
    HWND w = reinterpret_cast<HWND>(id);
    const ShownValue v = State().vars.Show(BlockText(o, 64));
    // Speech variables count as unknown while no engine is attached, so they insert nothing.
    if (!v.known) return 0;
    if (v.isText) return Wnd_InsertText(w, reinterpret_cast<const wchar_t*>(v.text.c_str()), int(v.text.size()));
    return Wnd_InsertTextA(w, v.number.c_str());
}

intptr_t OnCondition(WindowId id, uint16_t, const CommandOperand& o) {
    HWND w = reinterpret_cast<HWND>(id);
    // Conditions on objects come back through this callback: "ok = CHECKED" asks whether the field
    // ok in the window that ran the command has that state. IF and WHILE share this handler.
    return State().vars.Condition(BlockText(o, 512), [w](const std::string& name, int state) {
        return RTW_GetFieldState(w, nullptr, name.c_str(), state) != 0;
    });
}

intptr_t OnResult(WindowId, uint16_t, const CommandOperand& o) {
    if (!LessonAlive()) return 0;
    const std::string label = base::NarrowAnsi(BlockText(o, kTaskLabelSize - 1));
    const uint16_t task = Tasks().FindLabel(label);
    // Task 0 means that the label was not found; "result" then keeps its earlier value.
    if (task == 0) return 0;
    // Returns whether the variable was written, not what was written: a task not yet done stores 0
    // and still returns 1. A lesson's own text variable called "result" hides the system one, and
    // the write is refused.
    return State().vars.SetIntByName("result", Tasks().IsDone(task) ? 1 : 0) ? 1 : 0;
}

intptr_t OnLabelList(WindowId, uint16_t opcode, const CommandOperand& o) {
    if (!LessonAlive()) return 0;
    TaskList& tl = Tasks();
    std::optional<std::vector<LabelEntry>> entries = ParseLabelList(o.block);
    // A malformed list is rejected as a whole, before any task has moved.
    if (!entries) return 0;
    if (opcode == op::kQueue) {
        QueueTasks(tl, *entries);
        if (State().hooks.runRequestTasks) {
            // Applied after queueing, so that the run request has the last word on tasks this
            // command has just queued.
            const std::string skip = State().hooks.runRequestTasks();
            if (!skip.empty()) SetSkipListAside(tl, skip);
        }
    } else if (opcode == op::kSetAside) {
        SetTasksAside(tl, *entries);
    } else {
        PlayTasksNext(tl, *entries);
    }
    return 1;
}

intptr_t OnRandom(WindowId, uint16_t, const CommandOperand& o) {
    // The generator lives in the shared state and reads the tick only once, so later commands
    // continue the same sequence. The lesson test comes first because Tasks() needs a session.
    return LessonAlive() && ChooseRandomTasks(Tasks(), o.block, State().random) ? 1 : 0;
}

// Starts the count of tries afresh for a jump or step. Both callers check LessonAlive() first,
// which Progress() depends on.
void ResetTries() {
    Progress().tries = 0;
    if (State().hooks.resetAnswer) State().hooks.resetAnswer(false);
}

intptr_t OnGoTo(WindowId, uint16_t, const CommandOperand& o) {
    // Checked before the reset, so an empty or overlong label leaves the tries alone. A label of
    // valid length resets them even if GoToTask then fails.
    if (!LessonAlive() || o.block.empty() || o.block.size() >= kTaskLabelSize) return 0;
    ResetTries();
    return GoToTask(Tasks(), o.block) ? 1 : 0;
}

intptr_t OnStep(WindowId, uint16_t opcode, const CommandOperand& o) {
    if (!LessonAlive()) return 0;
    ResetTries();
    // A step of 0 leaves the current task where it is, though its tries have been reset.
    StepTasks(Tasks(), o.value, opcode == op::kStepForward);
    return 1;
}

// Runs when the loop in OnWait dispatches the timer message; clearing the flag is what lets that
// loop finish.
VOID CALLBACK WaitTimerProc(HWND, UINT, UINT_PTR, DWORD) { State().waiting = false; }

// May be called when no wait is running, as Flow_EndLesson does.
void EndWait() {
    if (MainWindow()) KillTimer(MainWindow(), kTimerWait);
    State().waiting = false;
}

// Holds up the lesson but not the program, because a nested message loop keeps dispatching. A WAIT
// 0 that arrives meanwhile is handled inside that loop and reaches the outer call only through the
// shared flags.
intptr_t OnWait(WindowId id, uint16_t, const CommandOperand& o) {
    HWND w = reinterpret_cast<HWND>(id);
    if (o.value == 0) {
        State().waitCancelled = true;
        EndWait();
        return 1;
    }
    if (!MainWindow()) return 0;
    if (w && IsWindow(w) && !IsWindowVisible(w)) {
        ShowWindow(w, SW_SHOWNORMAL);
        BringWindowToTop(w);
        if (w == Wnd_FromNumber(kTextWindow)) Wnd_Arrange();
        SendMessageW(w, WM_NCACTIVATE, 1, 0);
        SendMessageW(w, WM_ACTIVATE, 1, 0);
    }
    if (w && IsWindow(w) && Wnd_GetChanged(w)) {
        // Paints at once, so that new text is visible for the whole wait and not only when a paint
        // message gets its turn.
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Directions already shown by this wait no longer count as changed, so RunSection asks for
        // no further prompt unless more is written.
        Wnd_SetChanged(w, false);
    }
    LessonWalk walk;
    FlowState& s = State();
    // Cleared here, or a WAIT 0 that came while nothing was waiting would cut this wait short.
    s.waitCancelled = false;
    // Long waits run as several timers of at most a minute: 255000 ms becomes four chunks of 60000
    // and one of 15000.
    for (uint32_t chunk : WaitChunks(WaitDurationMs(o.value))) {
        s.waiting = true;
        // Whole minutes end in a chunk of 0, as 120000 ms gives 60000, 60000, 0, and that chunk
        // gets the shortest timer. Without a timer nothing would clear the waiting flag, so a
        // failure here ends the wait instead of entering the loop.
        if (!SetTimer(MainWindow(), kTimerWait, chunk ? chunk : USER_TIMER_MINIMUM, WaitTimerProc)) {
            EndWait();
            return 1;
        }
        MSG m{};
        // Quit Lesson and closing the player, deferred by their handlers, end the wait at once.
        while (s.waiting && !Lsn_WalkStopping()) {
            const BOOL got = GetMessageW(&m, nullptr, 0, 0);
            // GetMessage returns 0 for WM_QUIT and -1 for an error; neither leaves a message to
            // dispatch.
            if (got == 0 || got == -1) {
                // The program's own loop must see the quit too.
                PostQuitMessage(got == 0 ? int(m.wParam) : 1);
                // Keeps the lesson's walk from carrying on while the program closes.
                Lsn_StopWalk();
                EndWait();
                return 1;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        // Windows timers repeat until they are killed, so this one has to go before the next chunk
        // starts.
        KillTimer(MainWindow(), kTimerWait);
        if (s.waitCancelled || Lsn_WalkStopping()) break;  // WAIT 0 ran meanwhile: the whole wait ends
    }
    EndWait();
    return 1;
}

// Both timers belong to limitWindow, so this must run before another window is stored there.
void KillLimitTimers() {
    FlowState& s = State();
    if (s.limitWindow) {
        KillTimer(s.limitWindow, kTimerLimit);
        KillTimer(s.limitWindow, kTimerCountdown);
    }
    s.limitWindow = nullptr;
}

}  // namespace

// ---- Public

void Flow_Install(FlowHooks hooks) {
    FlowState& s = State();
    s.hooks = std::move(hooks);
    Lsn_SetCommandHandler(op::kNextTask, OnNextTask);
    Lsn_SetCommandHandler(op::kShowVariable, OnShowVariable);
    Lsn_SetCommandHandler(op::kIf, OnCondition);
    Lsn_SetCommandHandler(op::kWhile, OnCondition);
    Lsn_SetCommandHandler(op::kResult, OnResult);
    for (UINT opcode : {op::kQueue, op::kSetAside, op::kPlayNext}) Lsn_SetCommandHandler(opcode, OnLabelList);
    Lsn_SetCommandHandler(op::kRandom, OnRandom);
    Lsn_SetCommandHandler(op::kGoTo, OnGoTo);
    Lsn_SetCommandHandler(op::kStepForward, OnStep);
    Lsn_SetCommandHandler(op::kStepBack, OnStep);
    Lsn_SetCommandHandler(op::kWait, OnWait);
    LessonHooks& lh = Lsn_Hooks();
    // Index 0 is a valid variable and -1 means not found, hence the comparison with 0.
    lh.isVariable = [](const std::string& name) { return State().vars.Find(name) >= 0; };
    lh.assign = [](HWND, ByteSpan block) -> intptr_t {
        OperandReader r(block);
        return State().vars.Assign(r.Text16(512)) ? 1 : 0;
    };
    lh.timeLimit = [](const std::u16string& text) { TimeLimit_Set(base::NarrowAnsi(text).c_str()); };
}

void Flow_StartLesson(player::LessonSession& session) {
    FlowState& s = State();
    s.session = &session;
    s.vars.FreeAll();
    // The lesson's variables go in before the system ones because lookup finds the earlier entry:
    // a lesson's own "result" then hides the system variable of that name.
    if (session.loaded.variables) s.vars.LoadBlock(*session.loaded.variables);
    s.vars.CreateSystem();
    session.progress.StartLesson(session.loaded.header.ScoreMode());
    // Left set from an earlier lesson, this would make Lsn_AdvanceTask refuse every task.
    s.timeUp = false;
    session.tasks.tries = {};
    // The lesson start may have put its own next-task handler in place; the sequencer takes it over.
    Lsn_SetCommandHandler(op::kNextTask, OnNextTask);
}

void Flow_EndLesson() {
    // KillTimer does not remove timer messages already in the queue. Such a late one finds no live
    // lesson in its callback and leaves the freed variables alone.
    KillLimitTimers();
    EndWait();
    FlowState& s = State();
    s.vars.FreeAll();
    // The session may already be gone, so ending a lesson twice does no harm.
    if (s.session) s.session->progress.EndLesson();
    s.session = nullptr;
    s.timeUp = false;
}

bool Flow_TimeUp() { return State().timeUp; }

bool Flow_Waiting() { return State().waiting; }

void Flow_EndWait() { EndWait(); }

void Flow_StudentResponse(const std::u16string& text, uint32_t number) {
    if (State().hooks.studentResponse) State().hooks.studentResponse(text, number);
}

void Flow_CaptureLine(uint16_t task, uint16_t verdict, const std::u16string& action) {
    if (State().hooks.captureLine) State().hooks.captureLine(task, verdict, action);
}

VariableTable& Flow_Variables() { return State().vars; }

// Returns 0 without a lesson, after the time has run out and on an exception, which must not
// escape into the message dispatch that led here.
uint32_t Lsn_AdvanceTask() {
    try {
        if (!LessonAlive() || State().timeUp) return 0;
        LessonWalk walk;
        WindowsSequencerHost host;
        Sequencer seq = MakeSequencer(host);
        return seq.AdvanceTask();
    } catch (...) {
        return 0;
    }
}

uint32_t Lsn_GiveUp() {
    try {
        if (!LessonAlive()) return 0;
        LessonWalk walk;
        WindowsSequencerHost host;
        // The sequencer makes other windows current while it runs sections. The earlier one is
        // restored only if giving up succeeded and the window still exists.
        HWND remembered = Lsn_GetCurrentWindow();
        Sequencer seq = MakeSequencer(host);
        const uint32_t r = seq.GiveUp();
        if (r && remembered && IsWindow(remembered)) Lsn_SetCurrentWindow(remembered);
        return r;
    } catch (...) {
        return 0;
    }
}

uint32_t Lsn_Pass(uint16_t command) {
    try {
        if (!LessonAlive()) return 0;
        LessonWalk walk;
        WindowsSequencerHost host;
        Sequencer seq = MakeSequencer(host);
        return seq.Pass(command);
    } catch (...) {
        return 0;
    }
}

void TimeLimit_Set(const char* text) {
    try {
        if (!text) return;
        FlowState& s = State();
        // The limit object remembers the last setting, so "+00:00:30" after one minute gives 90
        // seconds. A text it can't use leaves the running timers untouched.
        switch (s.limit.Apply(text)) {
        case TimeLimit::Change::None: return;
        case TimeLimit::Change::Off:
            // Only the expiry timer stops. limitWindow stays set, so that a later start can still
            // find and kill the countdown timer there.
            if (s.limitWindow) KillTimer(s.limitWindow, kTimerLimit);
            return;
        case TimeLimit::Change::Start: break;
        }
        KillLimitTimers();
        HWND focus = GetFocus();
        // GetFocus returns null when no window of this thread has the focus; the main window then
        // holds the timers.
        s.limitWindow = focus ? focus : MainWindow();
        if (!s.limitWindow) return;
        // A limit of 0 seconds expires almost at once through the shortest timer. Seconds are
        // capped at 4294967, so the product, 4294967000, still fits in 32 bits.
        const UINT ms = s.limit.Seconds() ? s.limit.Seconds() * 1000u : USER_TIMER_MINIMUM;
        SetTimer(s.limitWindow, kTimerLimit, ms, TimeLimit_Expired);
        // CountdownTick counts down the stored value, so it must be filled before the first tick:
        // 90 becomes 89 a second later.
        s.limit.SetStartValues(s.vars);
        SetTimer(s.limitWindow, kTimerCountdown, 1000, TimeLimit_Tick);
    } catch (...) {
        ovw::LogFailure("TimeLimit_Set");
    }
}

VOID CALLBACK TimeLimit_Tick(HWND window, UINT, UINT_PTR id, DWORD) {
    try {
        // The countdown ends itself: the tick from 1 to 0 returns false, and so does a missing
        // lesson by way of the first test.
        if (!LessonAlive() || !CountdownTick(State().vars)) KillTimer(window, id);
    } catch (...) {
        ovw::LogFailure("TimeLimit_Tick");
    }
}

VOID CALLBACK TimeLimit_Expired(HWND window, UINT, UINT_PTR id, DWORD) {
    try {
        // Killed first, because the message boxes below dispatch messages and a repeating timer
        // would enter this function again.
        KillTimer(window, id);
        if (!LessonAlive()) return;
        // The lesson may end while the boxes below are open: read everything first.
        WindowsSequencerHost host;
        const std::string summary = MakeSequencer(host).SummaryText(true);
        // Set before the boxes open: a next-task command dispatched while they are up then gets 0
        // from Lsn_AdvanceTask.
        State().timeUp = true;
        ShowBox(AuthorOrResource(32, IDS_TIME_EXPIRED));
        ShowBox(summary);
        // The boxes let other messages run, so the lesson may have ended since the first check.
        if (!LessonAlive()) return;
        // The student may be held by a continue prompt or feedback to read: that wait ends here, so that
        // nothing the lesson asks after it comes before the lesson's end (the quit waits for no wait).
        Lsn_Waits().prompt = Lsn_Waits().diagnostic = false;
        if (MainWindow()) {
            // The quit goes out once: either it is deferred because a walk is busy, or it is
            // posted right away.
            if (!Lsn_DeferIfBusy(MainWindow(), WM_COMMAND, IDM_QUIT_LESSON, 0)) PostMessageW(MainWindow(), WM_COMMAND, IDM_QUIT_LESSON, 0);
        }
    } catch (...) {
        ovw::LogFailure("TimeLimit_Expired");
    }
}

