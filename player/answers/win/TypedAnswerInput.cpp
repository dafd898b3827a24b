// Typed answers: the answer field's keys and characters, and Enter judging the answer through the core's
// decision, carried out here on the lesson windows.
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"
#include "resources/ovres/OvresIds.h"

#include "suite/ovrtw/ovrtw.h"

#include <algorithm>

using namespace ovanswers;

namespace answerswin {

bool EvaluateAnswer() {
    AnswersState& s = State();
    player::TaskList* tl = Tasks();
    if (!tl) return true;
    const uint16_t t = tl->GetCurrent();
    if (t == 0) return true;
    if (s.hooks.stopMedia) s.hooks.stopMedia();
    const std::u16string answer(s.field.Buffer().Text());
    Record().last = answer;
    Flow_Variables().SetResponse(answer);
    TaskLists lists(t);
    if (!lists.Ok()) return true;
    HWND window = Lsn_CommandWindow();
    TaskAnswerState st = AnswerState(t, lists, uint16_t(Progress().lastTried));
    const TaskAnswerState before = st;
    // Case and accents fold by the language library's tables, which know every script, not Latin-1 alone.
    // Every entry asks about the same few characters: each is asked of the library once per answer.
    static const OvkeyCharClasses library;
    const CachedCharClasses classes(library);
    const AnswerDecision d = DecideAnswer(answer, lists.Judged(), st, lists.Condition(window),
                                          lists.TypedCondition(window), classes);
    // The transcript's student response and the capture log's line of what was judged.
    auto lines = [&](const std::u16string& text, int tries, uint16_t verdict) {
        Flow_StudentResponse(text, uint32_t(std::max(tries, 0)));
        Flow_CaptureLine(t, verdict, text);
    };
    switch (d.route) {
    case AnswerRoute::kCannotPass:
        Notify(6, IDS_NO_PASS, u"You cannot pass on this task", Wnd_Main());
        return false;
    case AnswerRoute::kPassed:
        lines(u"Passed Forward", before.tries, kCannotDetermine);
        tl->LockTable();
        tl->Rotate();
        tl->UnlockTable();
        break;
    case AnswerRoute::kResponse:
        if (answer.empty()) s.actionText = DescribeKey(kKeyEnter, true, s.texts);
        lines(answer.empty() ? s.texts.pressedEnter : std::u16string(u"IF condition"),
              CountedTries(before, d.verdict.kind), d.verdict.kind);
        break;
    case AnswerRoute::kNoAnswerList:
        break;
    case AnswerRoute::kTyped:
        Flow_StudentResponse(answer, uint32_t(std::max(before.tries, 0)));
        Flow_CaptureLine(t, d.entry >= 0 ? d.verdict.kind : uint16_t(kIncorrect), answer);
        break;
    }
    lists.StoreUsed();
    ApplyDecision(t, d, st);
    if (d.notifyUsed) NotifyAlreadyUsed();
    if (d.showFeedback) {
        ByteSpan section;
        if (d.route == AnswerRoute::kResponse) section = lists.ResponseFeedback(size_t(d.entry));
        else if (d.route == AnswerRoute::kTyped && d.entry >= 0)
            section = lists.TypedFeedback(lists.typedList[size_t(d.entry)]);
        ShowFeedback(section, uint16_t(d.feedbackKind), lists.flags);
    }
    // An answer the task stays on (a reply that cost no try) is wiped from the screen too: the next one is typed
    // into an empty field. Where the task goes on, the question is drawn anew.
    if (d.resetField) s.field.Reset(!d.advance);
    if (d.caretAfterAnchor) CaretAfterAnchor();
    if (d.advance) Lsn_PostNextTask();
    return d.advance;
}

namespace {

void AttachField() {
    AnswersState& s = State();
    if (!s.field.Buffer().Text().empty()) return;
    const player::LessonProgress& p = Progress();
    s.field.Attach(QuestionRtw(), int(p.anchorLine), int(p.anchorColumn));
}

}  // namespace

}  // namespace answerswin

using namespace answerswin;

bool Answers_OnKeyDown(HWND, UINT vk) {
    try {
        AnswersState& s = State();
        if (!LessonRuns()) return false;
        if (s.listening) return true;
        AttachField();
        if (JapaneseKey(vk)) return true;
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
        if (ChineseKey(vk)) return true;
        if (KoreanKey(vk)) return true;
        switch (vk) {
        case VK_ESCAPE:
        case VK_CANCEL:
            s.field.OnKey(vk, false);
            return false;
        case VK_ADD: Lsn_Pass(IDM_PASS_FORWARD); return true;
        case VK_SUBTRACT: Lsn_Pass(IDM_PASS_BACK); return true;
        case VK_UP: s.field.Recall(Record().last); return true;
        case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT: case VK_DELETE: case VK_BACK: case VK_DOWN:
        case VK_F2: case VK_INSERT:
            s.field.OnKey(vk, (GetKeyState(VK_CONTROL) & 0x8000) != 0, &s.keyboard);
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
        if (s.listening) return true;
        if (ch == L'\r' || ch == L'\n') return true;  // Enter was judged on its key press
        if (DropsBlank(ch)) return true;                 // the Space that chose characters
        AttachField();
        TypingContext ctx;
        player::TaskList* tl = Tasks();
        ctx.maxLength = tl->GetMaxAnswerLength(tl->GetCurrent());
        const player::LessonProgress& p = Progress();
        if (HWND rtw = QuestionRtw()) ctx.baseLevel = RTW_GetAnswerExtent(rtw, int(p.anchorLine), int(p.anchorColumn));
        if (JapaneseChar(ch, ctx)) return true;
        s.field.OnChar(ch, ctx, s.keyboard);
        return true;
    } catch (...) {
        return false;
    }
}

void Answers_Reset(bool erase) {
    try {
        JapaneseReset();
        State().field.Reset(erase);
    } catch (...) {
        ovw::LogFailure("Answers_Reset");
    }
}

bool Answers_SpokenAnswer(const std::u16string& text) {
    try {
        AnswersState& s = State();
        if (!LessonRuns()) return true;
        // The answer starts where the question has left the caret so far, as it does once the question ends.
        player::LessonProgress& p = Progress();
        const DWORD pos = Wnd_GetCaretPos(QuestionWindow());
        p.anchorLine = HIWORD(pos);
        p.anchorColumn = LOWORD(pos);
        s.field.Reset(false);
        s.field.Attach(QuestionRtw(), int(p.anchorLine), int(p.anchorColumn));
        s.field.Recall(text);
        return EvaluateAnswer();
    } catch (...) {
        return true;
    }
}

void Answers_SetListening(bool on) { State().listening = on; }

std::u16string Answers_Text() { return std::u16string(State().field.Buffer().Text()); }
