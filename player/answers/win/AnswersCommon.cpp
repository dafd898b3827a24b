// The answers' state, the current task's lists and the steps every kind of answer shares.
#include "player/answers/win/AnswersInternal.h"
#include "resources/ovres/OvresIds.h"

#include "compat/win/TextFit.h"
#include "player/windows/win/WinHelpers.h"
#include "suite/ovrtw/ovrtw.h"

#include <algorithm>

using namespace ovanswers;

namespace answerswin {

// The one state object is built at the first call and lives until the program ends, so the
// returned reference stays good across lessons.
AnswersState& State() {
    static AnswersState s;
    return s;
}

// Null covers two cases, no session and a session whose task list does not exist, so callers need
// only this one test.
player::TaskList* Tasks() {
    player::LessonSession* session = State().session;
    return session && session->tasks.Exists() ? &session->tasks : nullptr;
}

// Between lessons (a key that comes after the end) these are blank ones, which nothing keeps.
player::LessonProgress& Progress() {
    // The blank is cleared again at each call made without a session: a write through the
    // reference lasts only until the next such call, and no lesson ever sees it.
    static player::LessonProgress none;
    return State().session ? State().session->progress : (none = {});
}

player::AnswerRecord& Record() {
    static player::AnswerRecord none;
    return State().session ? State().session->answers : (none = {});
}
HWND QuestionWindow() { return Wnd_FromNumber(kQuestionWindow); }

// Copies unit by unit. wchar_t has 16 bits on Windows, so surrogate pairs pass through unchanged
// here and in ToW.
std::u16string ToU16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }
std::wstring ToW(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

std::u16string Resource(UINT id, std::u16string_view fallback) {
    const std::wstring w = player::ResourceString(id);
    return w.empty() ? std::u16string(fallback) : ToU16(w);
}

namespace {

void ShowNotice(const std::u16string& text, HWND owner) {
    if (State().hooks.notice) {
        State().hooks.notice(text, owner);
        return;
    }
    const std::wstring caption = player::ResourceString(IDS_PLAYER_TITLE);
    ovw::FittedMessageBox(owner, ToW(text).c_str(), caption.c_str(), MB_OK);
}

}  // namespace

void Notify(int authorText, UINT resourceId, std::u16string_view fallback, HWND owner) {
    std::u16string text;
    if (State().hooks.authorText) {
        // An author's text that is present but empty counts as none, so the resource string takes
        // over below. The cut is at 100 UTF-16 units, not whole characters.
        if (std::optional<std::u16string> a = State().hooks.authorText(authorText); a && !a->empty())
            text = a->substr(0, 100);
    }
    if (text.empty()) text = Resource(resourceId, fallback);
    ShowNotice(text, owner);
}

void NotifyAlreadyUsed() { Notify(13, IDS_ANSWER_USED, u"You have already used this answer", nullptr); }

// ---- The current task's lists

TaskLists::TaskLists(uint16_t task) : task_(task) {
        player::TaskList* tl = Tasks();
        // With no task list or task 0, body_ stays empty: Ok() is false, both lists are empty and
        // the destructor has nothing to unlock.
        if (!tl || task == 0) return;
        tasks_ = tl;
        body_ = tl->LockBody(task);
        if (body_.empty()) return;
        flags = tl->GetFlags(task);
        ByteSpan typed = tl->GetFurtherAnswers(task);
        if (!typed.empty()) {
            // The section's place is kept as an offset from the start of the body, since the
            // entries' own offsets count from their section. Adding the two gives a position in
            // the body.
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
        // A mark is keyed by task and byte position in the body, so it is found again when the
        // lists are next read. A response section at 40 with an entry at offset 12 gives 40 + 12 +
        // 5 = 57. A mark already set in the entry itself is kept.
        const auto& used = Record().used;
        for (TypedAnswer& e : typedList) e.used = e.used || used.count({task, typedBase_ + e.usedOffset});
        for (ResponseEntry& e : responseList) e.used = e.used || used.count({task, responseBase_ + e.offset + 5});
}

TaskLists::~TaskLists() {
    // Unlocks only what the constructor locked. Spans and pointers into the body must not be used
    // after this.
    if (tasks_ && !body_.empty()) tasks_->UnlockBody(task_);
}

ByteSpan TaskLists::TypedFeedback(const TypedAnswer& e) const {
    if (e.feedbackLength == 0) return {};
    // The span starts two bytes before the entry's feedback offset and runs to the end of the
    // body, not to the end of the feedback: base 100 and offset 30 give 128.
    return body_.subspan(typedBase_ + e.feedbackOffset - 2);
}

size_t TaskLists::ResponseFeedbackOffset(size_t i) const {
    // The feedback may belong to another entry than i, as ResponseFeedbackEntry decides; a
    // negative index means there is none and becomes 0.
    const int k = ResponseFeedbackEntry(responseList, i);
    return k < 0 ? 0 : responseBase_ + responseList[size_t(k)].feedbackOffset;
}

ByteSpan TaskLists::ResponseFeedback(size_t i) const {
    const size_t at = ResponseFeedbackOffset(i);
    return at ? body_.subspan(at) : ByteSpan();
}

// Builds the same keys as the constructor looks up, so the two must change together. Marks are
// only added, and storing one twice changes nothing.
void TaskLists::StoreUsed() const {
    auto& used = Record().used;
    for (const TypedAnswer& e : typedList)
        if (e.used) used.insert({task_, typedBase_ + e.usedOffset});
    for (const ResponseEntry& e : responseList)
        if (e.used) used.insert({task_, responseBase_ + e.offset + 5});
}

// The returned function holds a bare pointer into the locked body, so it must not be called once
// this object is gone. Field names in the condition are looked up in `window`.
ovanswers::ResponseCondition TaskLists::Condition(HWND window) const {
        const uint8_t* bytes = ResponseBytes();
        return [bytes, window](const ResponseEntry& e) {
            return Flow_Variables().Condition(ResponseConditionText(bytes, e), [window](const std::string& name,
                                                                                      int state) {
                return RTW_GetFieldState(window, nullptr, name.c_str(), state) != 0;
            }) != 0;
        };
}

ConditionCheck TaskLists::TypedCondition(HWND window) const {
        const uint8_t* base = body_.data() + typedBase_;
        return [base, window](size_t offset, size_t length) {
            std::u16string text;
            // `length` counts bytes and each unit is stored low byte first: 0x41 0x00 reads as
            // 'A'. An odd last byte is ignored, and the text ends at a zero unit or after 512
            // units.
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

// The pointers lead to this object's own lists, so the result must not outlive it, and used marks
// set through them are what StoreUsed then keeps.
AnswerLists TaskLists::Judged() {
    AnswerLists lists;
    if (hasTyped) lists.typed = &typedList;
    if (hasResponses) lists.responses = &responseList;
    return lists;
}

// ---- Steps every answer shares

HWND QuestionRtw() { return QuestionWindow() ? Wnd_GetRichText(QuestionWindow()) : nullptr; }

void CaretAfterAnchor() {
    if (HWND q = QuestionWindow()) Wnd_MoveCaret(q, int(Progress().anchorLine) + 1, 1, true);
}

// The task's side of judging, from the lesson progress; `lastTask` is the task last tried in this way.
TaskAnswerState AnswerState(uint16_t t, const TaskLists& lists, uint16_t lastTask) {
    TaskAnswerState st;
    st.flags = lists.flags;
    // True only when this task was also the last one tried in the same way; otherwise CountedTries
    // starts again from 1 whatever st.tries holds.
    st.lastTried = lastTask == t;
    st.tries = int(Progress().tries);
    if (player::TaskList* tl = Tasks()) st.answersAsked = tl->GetAnswerCount(t);
    return st;
}

int CountedTries(const TaskAnswerState& before, uint8_t kind) {
    // Only right and wrong answers count as a try. With 2 tries before, the same task gives 3 and
    // a newly tried one gives 1; any other kind leaves the number as it was.
    if (kind == kCorrect || kind == kIncorrect) return before.lastTried ? before.tries + 1 : 1;
    return before.tries;
}

void ApplyDecision(uint16_t t, const AnswerDecision& d, const TaskAnswerState& st) {
    // A decision that counts no try changes nothing at all, even if it also asks to retire the
    // task.
    if (!d.countTry) return;
    player::LessonProgress& p = Progress();
    // Stores st.tries as it stands and adds nothing, so it must already include this try. A
    // negative number becomes 0 rather than a huge unsigned one.
    p.tries = uint32_t(std::max(st.tries, 0));
    p.lastTried = t;
    if (!d.retire) return;
    if (player::TaskList* tl = Tasks()) {
        tl->Retire(t);
        tl->SetTriesUsed(t, uint16_t(d.triesUsed));
        tl->SetOutcome(t, d.outcome);
    }
    // Both totals grow by the same amount, and only for a retired task, since the return above
    // leaves earlier tries out of the score.
    p.answered = uint16_t(p.answered + d.scoreAdd);
    p.attempted = uint16_t(p.attempted + d.scoreAdd);
}

size_t TaskMaxLength() {
    player::TaskList* tl = Tasks();
    return tl ? tl->GetMaxAnswerLength(tl->GetCurrent()) : 0;
}

bool LessonRuns() { return Tasks() != nullptr && QuestionWindow(); }

}  // namespace answerswin
