// The player's answers on Windows: the answer field's keys, judging typed answers and actions against the
// current task's lists, the feedback display and wait, and the answer display command.
#include "Answers.h"

#include "AnswerField.h"
#include "ErrorMarker.h"
#include "LessonFlow.h"
#include "LessonWindows.h"
#include "ResponseList.h"
#include "TypedAnswers.h"
#include "WinHelpers.h"
#include "ovrtw.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace ovanswers;
using player::ByteSpan;

namespace {

// Task flag bits read here.
constexpr uint32_t kFeedbackWindow = 0x10;   // feedback in the Diagnostic window, with a wait
constexpr uint32_t kDefaultVerdict = 0x200;  // "Correct" / "Incorrect" when an answer has no feedback
constexpr uint32_t kNoHover = 0x1000;        // no hand cursor over the task's targets
constexpr uint16_t kKindTextMarked = 10;
constexpr uint16_t kOutcomeCorrect = 1, kOutcomeAnswered = 5, kRecordPassed = 4;

enum Family { kKeys, kMouse, kObjects, kFamilies };

struct AnswersState {
    AnswersHooks hooks;
    AnswerField field;
    OvkeyAnswerKeyboard keyboard;
    ActionTexts texts;
    bool keyConsumed = false;
    // Used answers of the lesson: (task, offset of the used byte in its body).
    std::set<std::pair<uint16_t, size_t>> used;
    uint16_t familyLast[kFamilies] = {};
    std::u16string actionText;
};

AnswersState& State() {
    static AnswersState s;
    return s;
}

player::TaskList* Tasks() {
    player::TaskList* t = Lesson().tasks;
    return t && t->Exists() ? t : nullptr;
}

std::u16string ToU16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }
std::wstring ToW(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string Resource(UINT id, std::u16string_view fallback) {
    const std::wstring w = ovwin::ResourceString(id);
    return w.empty() ? std::u16string(fallback) : ToU16(w);
}

void ShowNotice(const std::u16string& text, HWND owner) {
    if (State().hooks.notice) {
        State().hooks.notice(text, owner);
        return;
    }
    const std::wstring caption = ovwin::ResourceString(10001);
    MessageBoxW(owner, ToW(text).c_str(), caption.c_str(), MB_OK);
}

// The author's text n when the lesson has one (cut to 100 characters), else the resource string.
void Notify(int authorText, UINT resourceId, std::u16string_view fallback, HWND owner) {
    std::u16string text;
    if (State().hooks.authorText) {
        if (std::optional<std::u16string> a = State().hooks.authorText(authorText); a && !a->empty())
            text = a->substr(0, 100);
    }
    if (text.empty()) text = Resource(resourceId, fallback);
    ShowNotice(text, owner);
}

// ---- The current task's lists

// A task's body with its two answer lists read once; the used marks of the lesson applied.
class TaskLists {
public:
    explicit TaskLists(uint16_t task) : task_(task) {
        player::TaskList* tl = Tasks();
        if (!tl || task == 0) return;
        tasks_ = tl;
        body_ = tl->LockBody(task);
        if (body_.empty()) return;
        flags = tl->GetFlags(task);
        ByteSpan typed = tl->GetFurtherAnswers(task);
        if (!typed.empty()) {
            typedBase_ = size_t(typed.data() - body_.data());
            hasTyped = ReadTypedAnswers(typed.data(), typed.size(), typedList);
            tl->ReleaseSection(task);
        }
        ByteSpan responses = tl->GetCorrectAnswers(task);
        if (!responses.empty()) {
            responseBase_ = size_t(responses.data() - body_.data());
            hasResponses = ReadResponses(responses.data(), responses.size(), responseList);
            tl->ReleaseSection(task);
        }
        const auto& used = State().used;
        for (TypedAnswer& e : typedList) e.used = e.used || used.count({task, typedBase_ + e.usedOffset});
        for (ResponseEntry& e : responseList) e.used = e.used || used.count({task, responseBase_ + e.offset + 5});
    }
    ~TaskLists() {
        if (tasks_ && !body_.empty()) tasks_->UnlockBody(task_);
    }
    TaskLists(const TaskLists&) = delete;
    TaskLists& operator=(const TaskLists&) = delete;

    bool Ok() const { return !body_.empty(); }
    ByteSpan Body() const { return body_; }
    const uint8_t* ResponseBytes() const { return body_.data() + responseBase_; }

    // The feedback section of a typed entry or a response entry (empty span: none).
    ByteSpan TypedFeedback(const TypedAnswer& e) const {
        if (e.feedbackLength == 0) return {};
        return body_.subspan(typedBase_ + e.feedbackOffset - 2);
    }
    size_t ResponseFeedbackOffset(size_t i) const {
        const int k = ResponseFeedbackEntry(responseList, i);
        return k < 0 ? 0 : responseBase_ + responseList[size_t(k)].feedbackOffset;
    }
    ByteSpan ResponseFeedback(size_t i) const {
        const size_t at = ResponseFeedbackOffset(i);
        return at ? body_.subspan(at) : ByteSpan();
    }

    // Keeps the used marks of both lists for the rest of the lesson.
    void StoreUsed() const {
        auto& used = State().used;
        for (const TypedAnswer& e : typedList)
            if (e.used) used.insert({task_, typedBase_ + e.usedOffset});
        for (const ResponseEntry& e : responseList)
            if (e.used) used.insert({task_, responseBase_ + e.offset + 5});
    }

    ovanswers::ResponseCondition Condition(HWND window) const {
        const uint8_t* bytes = ResponseBytes();
        return [bytes, window](const ResponseEntry& e) {
            return Flow_Variables().Condition(ResponseConditionText(bytes, e), [window](const std::string& name,
                                                                                      int state) {
                return RTW_GetFieldState(window, nullptr, name.c_str(), state) != 0;
            }) != 0;
        };
    }
    ConditionCheck TypedCondition(HWND window) const {
        const uint8_t* base = body_.data() + typedBase_;
        return [base, window](size_t offset, size_t length) {
            std::u16string text;
            for (size_t i = 0; i + 1 < length && text.size() < 512; i += 2) {
                const char16_t ch = char16_t(base[offset + i] | base[offset + i + 1] << 8);
                if (ch == 0) break;
                text.push_back(ch);
            }
            return Flow_Variables().Condition(text, [window](const std::string& name, int state) {
                return RTW_GetFieldState(window, nullptr, name.c_str(), state) != 0;
            }) != 0;
        };
    }

    uint32_t flags = 0;
    bool hasTyped = false, hasResponses = false;
    std::vector<TypedAnswer> typedList;
    std::vector<ResponseEntry> responseList;

private:
    uint16_t task_;
    player::TaskList* tasks_ = nullptr;
    ByteSpan body_;
    size_t typedBase_ = 0, responseBase_ = 0;
};

HWND QuestionRtw() { return Lesson().question ? Wnd_GetRichText(Lesson().question) : nullptr; }

HWND CurrentLessonWindow() { return Lesson().current ? Lesson().current : Lesson().question; }

void PostAdvance() {
    if (HWND w = CurrentLessonWindow()) PostMessageW(w, player::op::kNextTask, 0, 0);
}

void CaretAfterAnchor() {
    if (Lesson().question) Wnd_MoveCaret(Lesson().question, int(Flow_Progress().anchorLine) + 1, 1, true);
}

// The task's side of judging, from the lesson progress; `lastTask` is the task last tried in this way.
TaskAnswerState AnswerState(uint16_t t, const TaskLists& lists, uint16_t lastTask) {
    TaskAnswerState st;
    st.flags = lists.flags;
    st.lastTried = lastTask == t;
    st.tries = int(Flow_Progress().tries);
    if (player::TaskList* tl = Tasks()) st.answersAsked = tl->GetAnswerCount(t);
    return st;
}

void ApplyVerdict(uint16_t t, const TypedVerdict& v, const TaskAnswerState& st) {
    player::flow::LessonProgress& p = Flow_Progress();
    p.tries = uint32_t(std::max(st.tries, 0));
    p.lastTried = t;
    if (!v.complete) return;
    if (player::TaskList* tl = Tasks()) {
        tl->Retire(t);
        tl->SetTriesUsed(t, uint16_t(v.triesUsed));
        tl->SetOutcome(t, kOutcomeCorrect);
    }
    p.answered = uint16_t(p.answered + v.scoreAdd);
    p.attempted = uint16_t(p.attempted + v.scoreAdd);
}

void NotifyAlreadyUsed() { Notify(13, 10014, u"You have already used this answer", nullptr); }

// ---- Feedback

HWND EnsureDiagnostic() {
    LessonState& l = Lesson();
    if (!l.diagnostic || !IsWindow(l.diagnostic)) Wnd_Create(kDiagnosticWindow, 5, l.main);
    return l.diagnostic;
}

void MakeQuestionCurrent() {
    if (Lesson().question) Lsn_SetCurrentWindow(Lesson().question);
}

int RunWait(bool* waitSwitch, HWND window) {
    if (State().hooks.waitPrompt) return State().hooks.waitPrompt(waitSwitch, window);
    MSG m{};
    while (*waitSwitch) {
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            PostQuitMessage(got == 0 ? int(m.wParam) : 1);
            *waitSwitch = false;
            return 0;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 1;
}

void WaitFeedback() {
    LessonState& l = Lesson();
    HWND diag = l.diagnostic;
    if (!diag || !IsWindow(diag)) {
        l.diagnosticWait = false;
        l.diagnostic = nullptr;
        return;
    }
    if (Wnd_GetLineCount(diag) == 0) {
        Wnd_Destroy(diag);
        l.diagnosticWait = false;
        l.diagnostic = nullptr;
        return;
    }
    if (!IsWindowVisible(diag)) {
        Wnd_PlaceDiagnostic();
        ShowWindow(diag, SW_SHOWNORMAL);
        BringWindowToTop(diag);
    }
    l.diagnosticWait = true;
    if (RunWait(&l.diagnosticWait, diag) && IsWindow(diag)) Wnd_Destroy(diag);
    l.diagnosticWait = false;
    l.diagnostic = nullptr;
    if (l.current == diag) l.current = nullptr;
}

// Writes `text` at the caret of a lesson window with the style bits `attributes`.
void WriteStyled(HWND window, std::u16string_view text, UINT attributes) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw || text.empty()) return;
    RTW_SetAttributes(rtw, attributes);
    const std::wstring w = ToW(text);
    RTW_InsertText(rtw, w.c_str(), int(w.size()));
}

void ShowFeedback(ByteSpan section, uint16_t kind, uint32_t flags, std::u16string_view marked = {}) {
    LessonState& l = Lesson();
    if (flags & kFeedbackWindow) {
        if (HWND d = EnsureDiagnostic()) Lsn_SetCurrentWindow(d);
        l.diagnosticWait = true;
    } else {
        MakeQuestionCurrent();
    }
    if (!section.empty()) {
        const int textLines = l.text ? Wnd_GetLineCount(l.text) : 0;
        Lsn_RunTaskBody(section);
        if (l.text && IsWindow(l.text) && Wnd_GetLineCount(l.text) != textLines) Wnd_Arrange();
    }
    if (!(flags & kFeedbackWindow) && !l.diagnosticWait) {
        MakeQuestionCurrent();
        return;
    }
    HWND diag = l.diagnostic;
    if (!diag || !IsWindow(diag)) {
        // The feedback moved to another window and the empty Diagnostic window went: no wait is left on (a
        // stale wait flag would lock every command, the lesson end too).
        l.diagnosticWait = false;
        MakeQuestionCurrent();
        return;
    }
    if (Wnd_GetLineCount(diag) == 0) {
        if (!(flags & kDefaultVerdict)) {
            MakeQuestionCurrent();
            l.diagnosticWait = false;
            return;
        }
        Lsn_SetCurrentWindow(diag);
        const DWORD pos = Wnd_GetCaretPos(diag);
        Wnd_MoveCaret(diag, HIWORD(pos), 1, true);
        HWND rtw = Wnd_GetRichText(diag);
        const UINT attributes = rtw ? RTW_GetAttributes(rtw) : 0;
        if (kind == 1 || kind == 0) {
            // The author's own verdicts first, one picked at random; else the built-in word.
            std::optional<std::u16string> verdict;
            if (State().hooks.randomVerdict) verdict = State().hooks.randomVerdict(kind);
            if (!verdict || verdict->empty())
                verdict = kind == 1 ? Resource(10065, u"Correct") : Resource(10066, u"Incorrect");
            WriteStyled(diag, *verdict, attributes);
        } else if (kind == kKindTextMarked) {
            WriteStyled(diag, Resource(10070, u"Text marked: "), attributes);
            WriteStyled(diag, marked, attributes ^ 16);
            if (rtw) RTW_SetAttributes(rtw, attributes);
        } else {
            MakeQuestionCurrent();
            l.diagnosticWait = false;
            return;
        }
    }
    WaitFeedback();
    MakeQuestionCurrent();
}

// ---- Judging typed answers

// The correct-response rule's outcome for the window side: false when the evaluation stops.
bool CorrectRule(uint16_t t, const TypedVerdict& v, const TaskAnswerState& st) {
    ApplyVerdict(t, v, st);
    if (v.alreadyUsed) {
        NotifyAlreadyUsed();
        return false;
    }
    return true;
}

void EvaluateAnswer() {
    AnswersState& s = State();
    player::TaskList* tl = Tasks();
    if (!tl) return;
    const uint16_t t = tl->GetCurrent();
    if (t == 0) return;
    if (s.hooks.stopMedia) s.hooks.stopMedia();
    const std::u16string answer(s.field.Buffer().Text());
    Lesson().lastAnswer = answer;
    Flow_Variables().SetResponse(answer);
    TaskLists lists(t);
    if (!lists.Ok()) return;
    HWND window = CurrentLessonWindow();
    player::flow::LessonProgress& p = Flow_Progress();
    const uint16_t lastTask = uint16_t(p.lastTried);

    if (answer.empty()) {
        if (!(lists.flags & player::flow::kTaskPassAllowed)) {
            Notify(6, 10011, u"You cannot pass on this task", Lesson().main);
            return;
        }
        const int i = lists.hasResponses
                          ? FindResponse(lists.responseList, kResponseKey, kKeyEnter, lists.Condition(window))
                          : -1;
        if (i >= 0) {
            TaskAnswerState st = AnswerState(t, lists, lastTask);
            const TypedVerdict v = JudgeAction(lists.responseList, size_t(i), st);
            lists.StoreUsed();
            s.actionText = DescribeKey(kKeyEnter, true, s.texts);
            if (!CorrectRule(t, v, st)) return;
            ShowFeedback(lists.ResponseFeedback(size_t(i)), v.kind, lists.flags);
        } else {
            (void)kRecordPassed;  // the record line "Passed Forward" belongs to the record file
            tl->LockTable();
            tl->Rotate();
            tl->UnlockTable();
        }
        CaretAfterAnchor();
        s.field.Reset(false);
        PostAdvance();
        return;
    }

    if (lists.hasResponses) {
        const int i = FindResponse(lists.responseList, kResponseCondition, 0, lists.Condition(window));
        if (i >= 0) {
            TaskAnswerState st = AnswerState(t, lists, lastTask);
            const TypedVerdict v = JudgeAction(lists.responseList, size_t(i), st);
            lists.StoreUsed();
            if (!CorrectRule(t, v, st)) return;
            ShowFeedback(lists.ResponseFeedback(size_t(i)), v.kind, lists.flags);
            s.field.Reset(false);
            if (v.kind != kNeutral) PostAdvance();
            return;
        }
    }

    if (!lists.hasTyped) {
        TaskAnswerState st = AnswerState(t, lists, lastTask);
        CountTry(st, kIncorrect);
        p.tries = uint32_t(st.tries);
        p.lastTried = t;
        CaretAfterAnchor();
        if (!lists.hasResponses) {
            tl->Retire(t);
            tl->SetTriesUsed(t, uint16_t(p.tries));
            tl->SetOutcome(t, kOutcomeAnswered);
        }
        ShowFeedback({}, kIncorrect, lists.flags);
        s.field.Reset(false);
        PostAdvance();
        return;
    }

    TaskAnswerState st = AnswerState(t, lists, lastTask);
    const CorrectCount actions = CountCorrectResponses(lists.responseList);
    st.otherCorrect = actions.correct;
    st.otherCorrectUsed = actions.used;
    // Case and accents fold by the language library's tables, which know every script, not Latin-1 alone.
    static const OvkeyCharClasses classes;
    const TypedVerdict v = JudgeTyped(lists.typedList, answer, st, lists.TypedCondition(window), classes);
    lists.StoreUsed();
    if (v.entry < 0) {
        ApplyVerdict(t, v, st);
        ShowFeedback({}, kIncorrect, lists.flags);
        s.field.Reset(false);
        CaretAfterAnchor();
        PostAdvance();
        return;
    }
    if (!CorrectRule(t, v, st)) {
        s.field.Reset(false);
        return;
    }
    ShowFeedback(lists.TypedFeedback(lists.typedList[size_t(v.entry)]), v.kind, lists.flags);
    s.field.Reset(false);
    if (v.kind == kNeutral) return;
    CaretAfterAnchor();
    PostAdvance();
}

// ---- Actions

// Judges the matched response `i` of the current task for an action of `family`. 1: handled.
int JudgeMatched(Family family, uint16_t t, TaskLists& lists, size_t i, std::u16string text) {
    AnswersState& s = State();
    s.actionText = std::move(text);
    if (s.actionText.size() > kMaxActionText) s.actionText.resize(kMaxActionText);
    TaskAnswerState st = AnswerState(t, lists, s.familyLast[family]);
    const TypedVerdict v = JudgeAction(lists.responseList, i, st);
    s.familyLast[family] = t;
    lists.StoreUsed();
    ApplyVerdict(t, v, st);
    s.field.OnKey(VK_INSERT, false);  // a pending accent ends; the typed answer stays
    if (v.alreadyUsed) {
        NotifyAlreadyUsed();
        return 1;
    }
    ShowFeedback(lists.ResponseFeedback(i), v.kind, lists.flags);
    if (v.kind != kNeutral) PostAdvance();
    return 1;
}

uint16_t ModifierBits() {
    uint16_t v = 0;
    if (GetKeyState(VK_CONTROL) & 0x8000) v |= kKeyCtrl;
    if (GetKeyState(VK_SHIFT) & 0x8000) v |= kKeyShift;
    return v;
}

int KeyAction(UINT vk) {
    // Shift, Ctrl and Alt are modifiers of the key that follows, not keys of their own: pressing Shift for
    // a capital letter must not give an "any key" answer.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return 0;
    player::TaskList* tl = Tasks();
    if (!tl) return 0;
    const uint16_t t = tl->GetCurrent();
    TaskLists lists(t);
    if (!lists.Ok() || !lists.hasResponses) return 0;
    const uint16_t value = uint16_t((vk & 0xFF) | ModifierBits());
    const int i = FindResponse(lists.responseList, kResponseKey, value, lists.Condition(CurrentLessonWindow()));
    if (i < 0) return 0;
    return JudgeMatched(kKeys, t, lists, size_t(i), DescribeKey(lists.responseList[size_t(i)].value, true,
                                                                State().texts));
}

HWND TargetWindow(const ResponseEntry& e, HWND actionWindow) {
    return e.window == 0 ? actionWindow : Wnd_FromNumber(e.window);
}

ULONGLONG Position(player::CaretPos p) { return ULONGLONG(p.line) << 32 | p.column; }

struct SpanPlace {
    HWND rtw = nullptr;
    ULONGLONG from = 0, to = 0;
};

SpanPlace SpanOf(const TaskLists& lists, const ResponseEntry& e, HWND target) {
    SpanPlace place;
    place.rtw = target ? Wnd_GetRichText(target) : nullptr;
    const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
    if (!place.rtw || names.size() < 2) return {};
    const uint32_t id = Wnd_Kind(target);
    const player::CaretPos none{0, 0};
    const player::CaretPos a = Lesson().marks.Find(&id, ovwin::Lower(names[0]), none);
    const player::CaretPos b = Lesson().marks.Find(&id, ovwin::Lower(names[1]), none);
    if (a.line == 0 || b.line == 0) return {};
    place.from = Position(a);
    place.to = Position(b);
    return place;
}

bool HotspotHit(const TaskLists& lists, const ResponseEntry& e, HWND target, POINT pt) {
    HWND rtw = target ? Wnd_GetRichText(target) : nullptr;
    size_t rest = 0;
    const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 1, &rest);
    if (!rtw || names.empty()) return false;
    DWORD corners[2] = {};
    const uint8_t* b = lists.ResponseBytes();
    for (int k = 0; k < 2; ++k) {
        const size_t at = rest + size_t(4 * k);
        if (at + 4 > e.dataOffset + e.dataLength) break;
        corners[k] = DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
    }
    return RTW_HitHotspot(rtw, names[0].c_str(), pt.x, pt.y, corners[0], corners[1]) != 0;
}

// Hover (release false): 1 when the point is over an active target. Release: 1 when an action was judged.
int MouseAction(HWND window, POINT pt, bool release) {
    player::TaskList* tl = Tasks();
    if (!tl || Lesson().waitRunning) return 0;
    const uint16_t t = tl->GetCurrent();
    TaskLists lists(t);
    if (!lists.Ok() || !lists.hasResponses) return 0;
    if (!release && (lists.flags & kNoHover)) return 0;
    const uint16_t click = uint16_t(kSpanClick | ModifierBits());
    const ovanswers::ResponseCondition holds = lists.Condition(window);
    for (size_t i = 0; i < lists.responseList.size(); ++i) {
        const ResponseEntry& e = lists.responseList[i];
        HWND target = TargetWindow(e, window);
        if (!target || target != window) continue;
        bool hit = false;
        SpanPlace span;
        if (e.kind == kResponseSpan) {
            if (release && e.value != click) continue;
            span = SpanOf(lists, e, target);
            hit = span.rtw && RTW_HitSpan(span.rtw, span.from, span.to, pt.x, pt.y) != 0;
        } else if (e.kind == kResponseHotspot) {
            hit = HotspotHit(lists, e, target, pt);
        } else {
            continue;
        }
        if (!hit || !ResponseGuardHolds(lists.responseList, i, holds)) continue;
        if (!release) return 1;
        std::u16string text;
        if (e.kind == kResponseSpan) {
            wchar_t buffer[256] = {};
            RTW_GetText(span.rtw, int(span.from & 0xFFFFFFFF), int(span.from >> 32), int(span.to & 0xFFFFFFFF),
                        int(span.to >> 32), 510, buffer, 0);
            std::u16string spanText(buffer, buffer + wcsnlen(buffer, 255));
            while (!spanText.empty() && (spanText.back() == u'\n' || spanText.back() == u'\r')) spanText.pop_back();
            text = DescribeSpan(spanText, true, State().texts);
        } else {
            text = DescribeHotspot(true, State().texts);
        }
        return JudgeMatched(kMouse, t, lists, i, std::move(text));
    }
    return 0;
}

std::u16string Caption(HWND objectWindow, const std::string& name) {
    wchar_t buffer[kMaxObjectCaption + 1] = {};
    const int n = RTW_GetObjectText(objectWindow, name.c_str(), buffer, int(std::size(buffer)));
    return n > 0 ? std::u16string(buffer, buffer + std::min<size_t>(size_t(n), kMaxObjectCaption))
                 : std::u16string(name.begin(), name.end());
}

// An object notification: phase 0 a drag began (the control's private messages), 1 a click or a drop.
int ObjectAction(HWND objectWindow, int phase) {
    player::TaskList* tl = Tasks();
    if (!tl || !objectWindow || !IsWindow(objectWindow)) return 0;
    const uint16_t t = tl->GetCurrent();
    TaskLists lists(t);
    if (!lists.Ok() || !lists.hasResponses) return 0;
    HWND lessonWindow = GetParent(objectWindow);
    const ovanswers::ResponseCondition holds = lists.Condition(lessonWindow);
    for (size_t i = 0; i < lists.responseList.size(); ++i) {
        const ResponseEntry& e = lists.responseList[i];
        if (e.kind != kResponseObject || e.dataLength == 0) continue;
        const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
        if (names.empty()) continue;
        const bool drag = e.value == kObjectDrag;
        if (drag) {
            if (names.size() < 2) continue;
            if (phase == 0) {
                if (RTW_DragObject(objectWindow, names[0].c_str(), nullptr, 0)) return 1;
                continue;
            }
            if (!RTW_DragObject(objectWindow, names[0].c_str(), names[1].c_str(), 1)) continue;
        } else {
            if (phase == 0) continue;
            if (!RTW_GetFieldState(lessonWindow, objectWindow, names[0].c_str(), e.value)) continue;
        }
        if (!ResponseGuardHolds(lists.responseList, i, holds)) continue;
        const std::u16string text =
            drag ? DescribeDrag(Caption(objectWindow, names[0]), Caption(objectWindow, names[1]), true, State().texts)
                 : DescribeObject(Caption(objectWindow, names[0]), true, State().texts);
        const bool correct = e.verdict == kCorrect;
        const bool wasUsed = e.used;
        const std::string first = names[0], second = drag ? names[1] : std::string();
        const int r = JudgeMatched(kObjects, t, lists, i, text);
        if (correct && (!wasUsed || (lists.flags & kTaskRepeatable)))
            RTW_DragObject(objectWindow, first.c_str(), second.c_str(), 2);
        return r;
    }
    return 0;
}

// Text marked with the right button: into mark$, then shown as the feedback of marked text.
int MarkText(HWND window, POINT from, POINT to) {
    HWND rtw = window ? Wnd_GetRichText(window) : nullptr;
    if (!rtw) return 0;
    const ULONGLONG a = RTW_PosFromPoint(rtw, from.x, from.y), b = RTW_PosFromPoint(rtw, to.x, to.y);
    if ((a >> 32) != (b >> 32)) return 0;
    const int line = int(a >> 32);
    int c1 = int(a & 0xFFFFFFFF), c2 = int(b & 0xFFFFFFFF);
    if (c1 > c2) std::swap(c1, c2);
    wchar_t buffer[101] = {};
    RTW_GetText(rtw, c1, line, c2, line, 200, buffer, 0);
    std::u16string text;
    for (size_t i = 0; i < 100 && buffer[i]; ++i) {
        if (buffer[i] == L'\t' || buffer[i] == L'\r' || buffer[i] == L'\n') continue;
        text.push_back(char16_t(buffer[i]));
    }
    Flow_Variables().SetMark(text);
    ShowFeedback({}, kKindTextMarked, kFeedbackWindow | kDefaultVerdict, text);
    return 1;
}

// ---- The answer display command

std::u16string NormalisedAnswer() {
    const std::u16string_view typed = State().field.Buffer().Text();
    std::u16string out;
    for (char16_t ch : typed) {
        if (IsMarkBlank(ch) && (out.empty() || IsMarkBlank(out.back()))) continue;
        out.push_back(ch);
    }
    return out;
}

std::u16string HintOf(std::u16string_view answer) {
    std::u16string hint;
    bool wordStart = true;
    for (char16_t ch : answer) {
        if (IsMarkBlank(ch) || IsBidiMark(ch)) {
            hint.push_back(ch);
            wordStart = true;
        } else if (IsSeparator(ch) || wordStart) {
            hint.push_back(ch);
            wordStart = false;
        } else {
            hint += u"_ ";
        }
    }
    return hint;
}

void WriteMarked(HWND window, const Alignment& a, bool mode0, std::u16string_view typed) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw) return;
    const UINT saved = RTW_GetAttributes(rtw);
    size_t cursor = 0, expected = 0;
    auto next = [&]() -> std::u16string {
        return cursor < typed.size() ? std::u16string(1, typed[cursor++]) : std::u16string();
    };
    for (char16_t op : a.ops) {
        switch (op) {
        case u'.': {
            std::u16string c = next();
            WriteStyled(window, c.empty() ? u"." : c, 0);
            ++expected;
            break;
        }
        case u'B':
            if (cursor < typed.size() && IsMarkBlank(typed[cursor])) WriteStyled(window, next(), 0);
            else WriteStyled(window, u" ", 0);
            ++expected;
            break;
        case u'D': WriteStyled(window, next(), 9); break;
        case u'S':
            WriteStyled(window, next(), 5);
            ++expected;
            break;
        case u'T': {
            std::u16string two = next();
            two += next();
            WriteStyled(window, two, 17);
            expected += 2;
            break;
        }
        case u'I': {
            char16_t shown = u'*';
            if (mode0 && expected < a.expected.size() && IsSeparator(a.expected[expected])) shown = a.expected[expected];
            WriteStyled(window, std::u16string(1, shown), 1);
            ++expected;
            break;
        }
        default:
            WriteStyled(window, std::u16string(1, op), 1);
            ++expected;
            break;
        }
    }
    RTW_SetAttributes(rtw, saved);
}

intptr_t OnAnswerDisplay(player::WindowId id, uint16_t, const player::CommandOperand& o) {
    HWND window = reinterpret_cast<HWND>(id);
    const std::u16string answer = NormalisedAnswer();
    ErrorMarker marker;
    marker.Reset();
    player::OperandReader r(o.block);
    const std::u16string block = o.block.empty() ? std::u16string() : r.Text16(512);
    if (!block.empty()) {
        marker.MarkAnswer(block, answer, 0);
        marker.MarkAnswer(block, answer, 1);
    } else {
        player::TaskList* tl = Tasks();
        if (!tl) return 0;
        TaskLists lists(tl->GetCurrent());
        if (!lists.Ok() || !lists.hasTyped) return 0;
        bool any = false;
        for (const TypedAnswer& e : lists.typedList) {
            if (e.kind != kCorrect) continue;
            any = true;
            marker.MarkAnswer(e.pattern, answer, 0);
            marker.MarkAnswer(e.pattern, answer, 1);
        }
        if (!any) return 0;
    }
    const Alignment& m0 = marker.Best(0);
    const Alignment& m1 = marker.Best(1);
    if (m0.distance == kNoDistance && m1.distance == kNoDistance) {
        HWND rtw = Wnd_GetRichText(window);
        const std::u16string hint = HintOf(marker.Hint());
        if (rtw && !hint.empty()) {
            const std::wstring w = ToW(hint);
            RTW_InsertText(rtw, w.c_str(), int(w.size()));
        }
        return 1;
    }
    const bool useMode0 = m0.distance < m1.distance;
    WriteMarked(window, useMode0 ? m0 : m1, useMode0, answer);
    return 1;
}

// ---- Answer lists for other commands

bool FirstCorrectAnswer(std::u16string* out) {
    out->clear();
    player::TaskList* tl = Tasks();
    if (!tl) return false;
    TaskLists lists(tl->GetCurrent());
    for (const TypedAnswer& e : lists.typedList) {
        if (e.kind == kCorrect) {
            *out = e.pattern;
            return true;
        }
    }
    for (const ResponseEntry& e : lists.responseList) {
        if (e.verdict != kCorrect || e.secondary != 0) continue;
        if (e.kind == kResponseKey) *out = DescribeKey(e.value, false, State().texts);
        else if (e.kind == kResponseHotspot) *out = DescribeHotspot(false, State().texts);
        else continue;
        return true;
    }
    return false;
}

int AnswerLength(uint16_t task) {
    TaskLists lists(task);
    for (const TypedAnswer& e : lists.typedList)
        if (e.kind == kCorrect) return int(e.pattern.size());
    return 0;
}

void LoadTexts(ActionTexts& t) {
    t.pressAnyKey = Resource(10046, t.pressAnyKey);
    t.pressedAnyKey = Resource(10047, t.pressedAnyKey);
    t.pressEnter = Resource(10048, t.pressEnter);
    t.pressedEnter = Resource(10049, t.pressedEnter);
    t.pressPass = Resource(10050, t.pressPass);
    t.pressedPass = Resource(10051, t.pressedPass);
    t.pressPassBack = Resource(10052, t.pressPassBack);
    t.pressedPassBack = Resource(10053, t.pressedPassBack);
    t.press = Resource(10054, t.press);
    t.pressed = Resource(10055, t.pressed);
    t.key = Resource(10056, t.key);
    t.clickOn = Resource(10057, t.clickOn);
    t.clickedOn = Resource(10058, t.clickedOn);
    t.clickHotspot = Resource(10059, t.clickHotspot);
    t.clickedHotspot = Resource(10060, t.clickedHotspot);
    t.button = Resource(10061, t.button);
    t.drag = Resource(10103, t.drag);
    t.dragged = Resource(10104, t.dragged);
}

void AttachField() {
    AnswersState& s = State();
    if (!s.field.Buffer().Text().empty()) return;
    const player::flow::LessonProgress& p = Flow_Progress();
    s.field.Attach(QuestionRtw(), int(p.anchorLine), int(p.anchorColumn));
}

bool LessonRuns() { return Tasks() != nullptr && Lesson().question && IsWindow(Lesson().question); }

}  // namespace

void Answers_Install(AnswersHooks hooks) {
    try {
        AnswersState& s = State();
        s.hooks = std::move(hooks);
        LoadTexts(s.texts);
        Lsn_SetCommandHandler(0x617, OnAnswerDisplay);
        LessonHooks& lh = Lesson().hooks;
        lh.hotspotCursor = [](HWND window, POINT pt) -> HCURSOR {
            try {
                return MouseAction(window, pt, false) ? LoadCursorW(nullptr, IDC_HAND) : nullptr;
            } catch (...) {
                return nullptr;
            }
        };
        lh.hotspotClick = [](HWND window, POINT pt) {
            try {
                MouseAction(window, pt, true);
            } catch (...) {
            }
        };
        lh.textGrab = [](HWND window, POINT from, POINT to) {
            try {
                MarkText(window, from, to);
            } catch (...) {
            }
        };
        lh.wordTask = [](LPARAM param, int isCommand) {
            try {
                ObjectAction(reinterpret_cast<HWND>(param), isCommand);
            } catch (...) {
            }
        };
        lh.firstCorrectAnswer = [](std::u16string* answer) {
            try {
                return FirstCorrectAnswer(answer);
            } catch (...) {
                return false;
            }
        };
        lh.answerLength = [](uint16_t task) {
            try {
                return AnswerLength(task);
            } catch (...) {
                return 0;
            }
        };
    } catch (...) {
    }
}

void Answers_StartLesson() {
    AnswersState& s = State();
    s.used.clear();
    for (uint16_t& f : s.familyLast) f = 0;
    s.actionText.clear();
    s.keyConsumed = false;
    s.field.Reset(false);
    s.field.Attach(nullptr, 1, 1);
    Lesson().lastAnswer.clear();
}

void Answers_EndLesson() {
    AnswersState& s = State();
    s.used.clear();
    s.field.Reset(false);
    s.field.Attach(nullptr, 1, 1);
}

bool Answers_OnKeyDown(HWND, UINT vk) {
    try {
        AnswersState& s = State();
        if (!LessonRuns()) return false;
        AttachField();
        if (vk == VK_RETURN) {
            s.keyConsumed = false;
            s.field.OnKey(VK_RETURN, false);
            EvaluateAnswer();
            return true;
        }
        if (s.field.Buffer().Text().empty() && KeyAction(vk)) {
            s.keyConsumed = true;
            return true;
        }
        s.keyConsumed = false;
        switch (vk) {
        case VK_ESCAPE:
        case VK_CANCEL:
            s.field.OnKey(vk, false);
            return false;
        case VK_ADD: Lsn_Pass(304); return true;
        case VK_SUBTRACT: Lsn_Pass(303); return true;
        case VK_UP: s.field.Recall(Lesson().lastAnswer); return true;
        case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT: case VK_DELETE: case VK_BACK: case VK_DOWN:
        case VK_F2: case VK_INSERT:
            s.field.OnKey(vk, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
            return true;
        default: return false;
        }
    } catch (...) {
        return false;
    }
}

bool Answers_OnChar(HWND, wchar_t ch) {
    try {
        AnswersState& s = State();
        if (s.keyConsumed) {
            s.keyConsumed = false;
            return true;
        }
        if (!LessonRuns()) return false;
        if (ch == L'\r' || ch == L'\n') return true;  // Enter was judged on its key press
        AttachField();
        TypingContext ctx;
        player::TaskList* tl = Tasks();
        ctx.maxLength = tl->GetMaxAnswerLength(tl->GetCurrent());
        const player::flow::LessonProgress& p = Flow_Progress();
        if (HWND rtw = QuestionRtw()) ctx.baseLevel = RTW_GetAnswerExtent(rtw, int(p.anchorLine), int(p.anchorColumn));
        s.field.OnChar(ch, ctx, s.keyboard);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<player::flow::Response> Answers_FindResponse(uint16_t task, uint16_t type) {
    try {
        TaskLists lists(task);
        if (!lists.Ok() || !lists.hasResponses) return std::nullopt;
        const int i = FindResponse(lists.responseList, type, 0, lists.Condition(CurrentLessonWindow()));
        if (i < 0) return std::nullopt;
        player::flow::Response r;
        const size_t at = lists.ResponseFeedbackOffset(size_t(i));
        r.feedbackOffset = at <= 0xFFFF ? uint16_t(at) : 0;
        r.kind = lists.responseList[size_t(i)].verdict;
        return r;
    } catch (...) {
        return std::nullopt;
    }
}

void Answers_ShowFeedback(uint16_t task, const player::flow::Response& r) {
    try {
        TaskLists lists(task);
        if (!lists.Ok()) return;
        ByteSpan section = r.feedbackOffset && r.feedbackOffset < lists.Body().size()
                               ? lists.Body().subspan(r.feedbackOffset)
                               : ByteSpan();
        ShowFeedback(section, r.kind, lists.flags);
    } catch (...) {
    }
}

void Answers_ShowCorrect(uint16_t task) {
    try {
        TaskLists lists(task);
        if (!lists.Ok()) return;
        HWND diag = EnsureDiagnostic();
        if (!diag) return;
        Lsn_SetCurrentWindow(diag);
        Wnd_MoveCaret(diag, 1, 1, true);
        Wnd_Clear(diag, 0);
        Wnd_ResetFormat(diag);
        const bool all = (lists.flags & kTaskMultiAnswer) != 0;
        auto line = [&](std::u16string_view text) {
            const std::wstring w = ToW(text);
            Wnd_InsertText(diag, w.c_str(), int(w.size()));
            Wnd_InsertText(diag, L"\n", 1);
        };
        line(all ? Resource(10035, u"Remaining answers:  ") : Resource(10034, u"Correct answer:  "));
        bool wrote = false;
        HWND actionWindow = Lesson().question;
        for (size_t i = 0; i < lists.responseList.size(); ++i) {
            const ResponseEntry& e = lists.responseList[i];
            if (e.verdict != kCorrect || e.secondary != 0 || (all && e.used)) continue;
            std::u16string text;
            if (e.kind == kResponseKey) {
                text = DescribeKey(e.value, false, State().texts);
            } else if (e.kind == kResponseHotspot) {
                text = DescribeHotspot(false, State().texts);
            } else if (e.kind == kResponseSpan) {
                HWND target = TargetWindow(e, actionWindow);
                SpanPlace span = SpanOf(lists, e, target);
                wchar_t buffer[256] = {};
                if (span.rtw)
                    RTW_GetText(span.rtw, int(span.from & 0xFFFFFFFF), int(span.from >> 32),
                                int(span.to & 0xFFFFFFFF), int(span.to >> 32), 510, buffer, 0);
                text = DescribeSpan(std::u16string(buffer, buffer + wcsnlen(buffer, 255)), false, State().texts);
            } else if (e.kind == kResponseObject) {
                const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
                if (names.empty()) continue;
                auto cap = [](const std::string& n) { return Caption(QuestionRtw(), n); };
                text = e.value == kObjectDrag && names.size() > 1
                           ? DescribeDrag(cap(names[0]), cap(names[1]), false, State().texts)
                           : DescribeObject(cap(names[0]), false, State().texts);
            } else {
                continue;
            }
            line(u"   " + text);
            wrote = true;
            if (!all) break;
        }
        if (!wrote || all) {
            for (const TypedAnswer& e : lists.typedList) {
                if (e.kind != kCorrect || (all && e.used)) continue;
                line(u"   " + e.pattern);
                wrote = true;
                if (!all) break;
            }
        }
        if (!wrote) {
            Wnd_MoveCaret(diag, 1, 1, true);
            Wnd_Clear(diag, 0);
            line(Resource(10036, u"No correct answers."));
        }
        WaitFeedback();
        MakeQuestionCurrent();
    } catch (...) {
    }
}

void Answers_Reset(bool erase) {
    try {
        State().field.Reset(erase);
    } catch (...) {
    }
}

std::u16string Answers_Text() { return std::u16string(State().field.Buffer().Text()); }
std::u16string Answers_ActionText() { return State().actionText; }
