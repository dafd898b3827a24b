// Action answers: keys, clicks on text spans and hotspots, clicks and drags of objects and text marked with
// the right button, found in the current task's response list and judged through the core's decision.
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"

#include "player/windows/win/WinHelpers.h"
#include "suite/ovrtw/ovrtw.h"

#include <algorithm>
#include <iterator>

using namespace ovanswers;

namespace answerswin {

namespace {

// Judges the matched response `i` of the current task for an action of `family`. 1: handled.
int JudgeMatched(Family family, uint16_t t, TaskLists& lists, size_t i, std::u16string text) {
    AnswersState& s = State();
    s.actionText = std::move(text);
    if (s.actionText.size() > kMaxActionText) s.actionText.resize(kMaxActionText);
    // The state depends on the task this family of actions last worked on, so familyLast may be
    // overwritten only after this call.
    TaskAnswerState st = AnswerState(t, lists, Record().familyLast[family]);
    // DecideAction changes st, while the number of tries reported to the flow is worked out from
    // the state before the decision.
    const TaskAnswerState before = st;
    const AnswerDecision d = DecideAction(lists.responseList, i, st);
    // Clamped at 0 because a negative count would turn into a huge unsigned number.
    Flow_StudentResponse(s.actionText, uint32_t(std::max(CountedTries(before, d.verdict.kind), 0)));
    Flow_CaptureLine(t, d.verdict.kind, s.actionText);
    Record().familyLast[family] = t;
    // The lists live no longer than the caller's call, so the used marks must be stored before it
    // returns.
    lists.StoreUsed();
    ApplyDecision(t, d, st);
    s.field.OnKey(VK_INSERT, false);  // a pending accent ends; the typed answer stays
    // A repeated answer gets the message instead of feedback and never advances the lesson, but it
    // still counts as handled.
    if (d.notifyUsed) {
        NotifyAlreadyUsed();
        return 1;
    }
    ShowFeedback(lists.ResponseFeedback(i), uint16_t(d.feedbackKind), lists.flags);
    if (d.advance) Lsn_PostNextTask();
    return 1;
}

// The high bit of GetKeyState tells that the key is down; the low bit is a toggle state and must
// not be tested here.
uint16_t ModifierBits() {
    uint16_t v = 0;
    if (GetKeyState(VK_CONTROL) & 0x8000) v |= kKeyCtrl;
    if (GetKeyState(VK_SHIFT) & 0x8000) v |= kKeyShift;
    return v;
}

ULONGLONG Position(player::CaretPos p) { return ULONGLONG(p.line) << 32 | p.column; }

// The entry's data is the hotspot's name, its terminator and then up to two 32-bit corner values,
// low byte first. ResponseNames sets rest to where those values begin.
bool HotspotHit(const TaskLists& lists, const ResponseEntry& e, HWND target, POINT pt) {
    HWND rtw = target ? Wnd_GetRichText(target) : nullptr;
    size_t rest = 0;
    const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 1, &rest);
    if (!rtw || names.empty()) return false;
    DWORD corners[2] = {};
    const uint8_t* b = lists.ResponseBytes();
    for (int k = 0; k < 2; ++k) {
        const size_t at = rest + size_t(4 * k);
        // A corner that does not fit wholly within the entry's data stays 0, so short data is
        // never read past its end.
        if (at + 4 > e.dataOffset + e.dataLength) break;
        corners[k] = DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
    }
    return RTW_HitHotspot(rtw, names[0].c_str(), pt.x, pt.y, corners[0], corners[1]) != 0;
}

}  // namespace

int KeyAction(UINT vk) {
    // Shift, Ctrl and Alt are modifiers of the key that follows, not keys of their own: pressing Shift for
    // a capital letter must not give an "any key" answer.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return 0;
    player::TaskList* tl = Tasks();
    if (!tl) return 0;
    const uint16_t t = tl->GetCurrent();
    TaskLists lists(t);
    if (!lists.Ok() || !lists.hasResponses) return 0;
    // The modifiers are part of the value, so Ctrl+A looks for 'A' | kKeyCtrl and a plain 'A'
    // entry does not take it.
    const uint16_t value = uint16_t((vk & 0xFF) | ModifierBits());
    const int i = FindResponse(lists.responseList, kResponseKey, value, lists.Condition(Lsn_CommandWindow()));
    if (i < 0) return 0;
    // The text comes from the entry's value, not from the key pressed: an entry for any key reads
    // "Pressed a key" whichever key it was.
    return JudgeMatched(kKeys, t, lists, size_t(i), DescribeKey(lists.responseList[size_t(i)].value, true,
                                                                State().texts));
}

// Window number 0 stands for the window the action happened in. The result can be null, which
// callers must check.
HWND TargetWindow(const ResponseEntry& e, HWND actionWindow) {
    return e.window == 0 ? actionWindow : Wnd_FromNumber(e.window);
}

// A span lies between two named marks, looked up by lowercased name among the marks of the target
// window's kind. Whatever is lacking, the result is an empty place, so callers need to test only
// rtw.
SpanPlace SpanOf(const TaskLists& lists, const ResponseEntry& e, HWND target) {
    SpanPlace place;
    place.rtw = target ? Wnd_GetRichText(target) : nullptr;
    const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
    if (!place.rtw || names.size() < 2) return {};
    const uint32_t id = Wnd_Kind(target);
    const player::CaretPos none{0, 0};
    const player::CaretPos a = Lsn_Marks().Find(&id, ovw::LowerAnsi(names[0]), none);
    const player::CaretPos b = Lsn_Marks().Find(&id, ovw::LowerAnsi(names[1]), none);
    if (a.line == 0 || b.line == 0) return {};
    place.from = Position(a);
    place.to = Position(b);
    return place;
}

// Hover (release false): 1 when the point is over an active target. Release: 1 when an action was judged.
int MouseAction(HWND window, POINT pt, bool release) {
    player::TaskList* tl = Tasks();
    if (!tl || Lsn_Waits().running) return 0;
    const uint16_t t = tl->GetCurrent();
    TaskLists lists(t);
    if (!lists.Ok() || !lists.hasResponses) return 0;
    if (!release && (lists.flags & kTaskNoHover)) return 0;
    const uint16_t click = uint16_t(kSpanClick | ModifierBits());
    const ovanswers::ResponseCondition holds = lists.Condition(window);
    for (size_t i = 0; i < lists.responseList.size(); ++i) {
        const ResponseEntry& e = lists.responseList[i];
        HWND target = TargetWindow(e, window);
        // An entry bound to another window cannot be hit here, since the point belongs to the
        // window of the action.
        if (!target || target != window) continue;
        bool hit = false;
        SpanPlace span;
        if (e.kind == kResponseSpan) {
            // Modifiers matter on release only: a span that wants Ctrl+click already shows as
            // active while Ctrl is up.
            if (release && e.value != click) continue;
            span = SpanOf(lists, e, target);
            hit = span.rtw && RTW_HitSpan(span.rtw, span.from, span.to, pt.x, pt.y) != 0;
        } else if (e.kind == kResponseHotspot) {
            hit = HotspotHit(lists, e, target, pt);
        } else {
            continue;
        }
        // The guard is asked only after a hit, and if it fails the search goes on, so a later
        // entry for the same place can still take the click.
        if (!hit || !ResponseGuardHolds(lists.responseList, i, holds)) continue;
        if (!release) return 1;
        std::u16string text;
        if (e.kind == kResponseSpan) {
            wchar_t buffer[256] = {};
            // Undoes the packing of Position: the column is the lower half, the line the upper.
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

// Falls back to the object's name when the control gives no text. The length is clamped because
// the copy must stay within the buffer whatever count comes back.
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
    // The notification comes from the control, but conditions and field states are asked of the
    // lesson window that holds it.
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
            // When a drag begins there is no target yet, so the first drag entry whose object the
            // control accepts ends the search. Guards wait until the drop.
            if (phase == 0) {
                if (RTW_DragObject(objectWindow, names[0].c_str(), nullptr, 0)) return 1;
                continue;
            }
            // On a drop both names must fit, so one object can have several entries with different
            // targets.
            if (!RTW_DragObject(objectWindow, names[0].c_str(), names[1].c_str(), 1)) continue;
        } else {
            if (phase == 0) continue;
            if (!RTW_GetFieldState(lessonWindow, objectWindow, names[0].c_str(), e.value)) continue;
        }
        if (!ResponseGuardHolds(lists.responseList, i, holds)) continue;
        const std::u16string text =
            drag ? DescribeDrag(Caption(objectWindow, names[0]), Caption(objectWindow, names[1]), true, State().texts)
                 : DescribeObject(Caption(objectWindow, names[0]), true, State().texts);
        // A right answer greys its object before the feedback is shown: the student reads it beside a button
        // that takes no more clicks or drags.
        if (e.verdict == kCorrect && (!e.used || (lists.flags & kTaskRepeatable)))
            RTW_DragObject(objectWindow, names[0].c_str(), drag ? names[1].c_str() : "", 2);
        return JudgeMatched(kObjects, t, lists, i, text);
    }
    return 0;
}

// Restores the greyed look from the stored used marks. Repeatable tasks are left alone because
// their objects may be used again.
void GreyAnswered(uint16_t task) {
    TaskLists lists(task);
    if (!lists.Ok() || !lists.hasResponses || (lists.flags & kTaskRepeatable)) return;
    for (const ResponseEntry& e : lists.responseList) {
        if (e.kind != kResponseObject || e.dataLength == 0 || e.verdict != kCorrect || !e.used) continue;
        const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
        HWND target = TargetWindow(e, QuestionWindow());
        HWND rtw = target ? Wnd_GetRichText(target) : nullptr;
        if (!rtw || names.empty()) continue;
        // A click entry has no target object and passes an empty second name, as ObjectAction
        // does.
        RTW_DragObject(rtw, names[0].c_str(), e.value == kObjectDrag && names.size() > 1 ? names[1].c_str() : "", 2);
    }
}

// Text marked with the right button: into mark$, then shown as the feedback of marked text.
int MarkText(HWND window, POINT from, POINT to) {
    HWND rtw = window ? Wnd_GetRichText(window) : nullptr;
    if (!rtw) return 0;
    const ULONGLONG a = RTW_PosFromPoint(rtw, from.x, from.y), b = RTW_PosFromPoint(rtw, to.x, to.y);
    // Only text within one line can be marked; a selection across lines is dropped without any
    // change to mark$.
    if ((a >> 32) != (b >> 32)) return 0;
    const int line = int(a >> 32);
    int c1 = int(a & 0xFFFFFFFF), c2 = int(b & 0xFFFFFFFF);
    // Marking from right to left gives the columns in reverse, and the text is read from the
    // smaller one.
    if (c1 > c2) std::swap(c1, c2);
    wchar_t buffer[101] = {};
    RTW_GetText(rtw, c1, line, c2, line, 200, buffer, 0);
    std::u16string text;
    for (size_t i = 0; i < 100 && buffer[i]; ++i) {
        if (buffer[i] == L'\t' || buffer[i] == L'\r' || buffer[i] == L'\n') continue;
        text.push_back(char16_t(buffer[i]));
    }
    // Both copies of the marked text are set before the feedback is shown, so that it finds the
    // new text and not the previous one.
    Flow_Variables().SetMark(text);
    State().marked = text;
    ShowFeedback({}, kKindTextMarked, kTaskFeedbackDiagnostic | kTaskDefaultVerdict, text);
    return 1;
}

}  // namespace answerswin

using namespace answerswin;

std::optional<player::flow::Response> Answers_FindResponse(uint16_t task, uint16_t type) {
    try {
        TaskLists lists(task);
        if (!lists.Ok() || !lists.hasResponses) return std::nullopt;
        // Searches with value 0, so this serves response types whose entries carry 0, such as a
        // pass or a conditional response, and not a particular key.
        const int i = FindResponse(lists.responseList, type, 0, lists.Condition(Lsn_CommandWindow()));
        if (i < 0) return std::nullopt;
        player::flow::Response r;
        const size_t at = lists.ResponseFeedbackOffset(size_t(i));
        // The field has 16 bits. A larger offset becomes 0 rather than wrapping to a wrong place:
        // 70000 would otherwise turn into 4464.
        r.feedbackOffset = at <= 0xFFFF ? uint16_t(at) : 0;
        r.kind = lists.responseList[size_t(i)].verdict;
        return r;
    } catch (...) {
        // An exception while reading the lists counts as no response and does not reach the
        // caller.
        return std::nullopt;
    }
}

// Holds the text of the last judged action until JudgeMatched replaces it.
std::u16string Answers_ActionText() { return State().actionText; }


void Answers_GreyAnswered(uint16_t task) {
    try {
        GreyAnswered(task);
    } catch (...) {
        // A failure is logged and ends here; objects greyed before it stay grey.
        ovw::LogFailure("Answers_GreyAnswered");
    }
}
