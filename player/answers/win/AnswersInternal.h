// Shared by the answers' Win32 files: the answers' state, the current task's lists read from its body, and
// the small steps every kind of answer takes (notices, the caret after the answer, moving on).
#pragma once

#include "player/answers/win/AnswerField.h"
#include "player/answers/core/AnswerJudging.h"
#include "player/answers/win/Answers.h"
#include "player/flow/win/LessonFlow.h"
#include "player/windows/win/LessonWindows.h"
#include "player/answers/core/ResponseList.h"
#include "player/answers/core/TypedAnswers.h"

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace answerswin {

using ovanswers::ResponseEntry;
using ovanswers::TypedAnswer;
using player::ByteSpan;

// Task flag bits read here.
constexpr uint16_t kKindTextMarked = 10;

enum Family { kKeys, kMouse, kObjects, kFamilies };
static_assert(sizeof(player::AnswerRecord::familyLast) / sizeof(uint16_t) == kFamilies,
              "one last task per family of answers");

struct AnswersState {
    AnswersHooks hooks;
    ovanswers::AnswerField field;
    ovanswers::OvkeyAnswerKeyboard keyboard;
    ovanswers::ActionTexts texts;
    bool keyConsumed = false;
    bool listening = false;  // a spoken answer is being heard: the answer field takes no keys
    player::LessonSession* session = nullptr;   // the lesson that runs: its tasks, progress and answers
    std::u16string actionText;
    std::u16string marked;   // text marked with the right button that no look-up has taken yet
};

AnswersState& State();

// The lesson's task list while a lesson runs, else null.
player::TaskList* Tasks();
// The running lesson's progress and answers; blank ones between lessons.
player::LessonProgress& Progress();
player::AnswerRecord& Record();
// The Question window, the lesson window where commands go (the Question window when none is current), the
// main window.
HWND QuestionWindow();

std::u16string ToU16(const std::wstring& w);
std::wstring ToW(std::u16string_view s);
// The resource string `id`, or `fallback` when the resources lack it.
std::u16string Resource(UINT id, std::u16string_view fallback);
// The author's text n when the lesson has one (cut to 100 characters), else the resource string, in a box.
void Notify(int authorText, UINT resourceId, std::u16string_view fallback, HWND owner);
void NotifyAlreadyUsed();

// A task's body with its two answer lists read once; the used marks of the lesson applied.
class TaskLists {
public:
    explicit TaskLists(uint16_t task);
    ~TaskLists();
    TaskLists(const TaskLists&) = delete;
    TaskLists& operator=(const TaskLists&) = delete;

    bool Ok() const { return !body_.empty(); }
    ByteSpan Body() const { return body_; }
    const uint8_t* ResponseBytes() const { return body_.data() + responseBase_; }

    // The feedback section of a typed entry or a response entry (empty span: none).
    ByteSpan TypedFeedback(const TypedAnswer& e) const;
    size_t ResponseFeedbackOffset(size_t i) const;
    ByteSpan ResponseFeedback(size_t i) const;

    // Keeps the used marks of both lists for the rest of the lesson.
    void StoreUsed() const;

    ovanswers::ResponseCondition Condition(HWND window) const;
    ovanswers::ConditionCheck TypedCondition(HWND window) const;
    // The lists as the judging takes them: a list the task does not have is null.
    ovanswers::AnswerLists Judged();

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

HWND QuestionRtw();
void CaretAfterAnchor();
bool LessonRuns();
// The current task's maximum answer length (0: none).
size_t TaskMaxLength();

// The Chinese keys (ChineseKeys.cpp): Space, F7 and F8 choose characters for the pinyin before the caret, F4
// chooses the last ones again; true when the key was one of them in a Chinese language. Whether a typed blank
// goes, since the Space before it chose characters.
bool ChineseKey(UINT vk);
bool DropsBlank(wchar_t ch);

// The Korean keys (KoreanKeys.cpp): F7 turns the hanja before the caret into Hangul, F8 the Hangul syllables
// into hanja, both chosen in the Korean library's selection dialog; true when the key was one of them in a
// Korean language.
bool KoreanKey(UINT vk);
// The characters chosen for the Korean text that `flags` name (the library's selection flags) take its place.
void Ans_KoreanSelect(DWORD flags);

// The Japanese composition (JapaneseKeys.cpp) while the Japanese input library says its input is on: a key or a
// typed character it takes (true), and the composition forgotten with the answer.
bool JapaneseKey(UINT vk);
bool JapaneseChar(wchar_t ch, const ovanswers::TypingContext& ctx);
void JapaneseReset();
void EndComposition();

// The task's side of judging, from the lesson progress; `lastTask` is the task last tried in this way.
ovanswers::TaskAnswerState AnswerState(uint16_t t, const TaskLists& lists, uint16_t lastTask);
// Carries a decision's effect on the task and the lesson progress out: tries, retire, outcome, score.
void ApplyDecision(uint16_t t, const ovanswers::AnswerDecision& d, const ovanswers::TaskAnswerState& st);
// The tries a judged entry of `kind` leaves, counted from the task's state before it (the number of the
// transcript's student-response line).
int CountedTries(const ovanswers::TaskAnswerState& before, uint8_t kind);

// Feedback (AnswerFeedback.cpp).
HWND EnsureDiagnostic();
void MakeQuestionCurrent();
void WaitFeedback();
// Writes `text` at the caret of a lesson window with the style bits `attributes`.
void WriteStyled(HWND window, std::u16string_view text, UINT attributes);
void ShowFeedback(ByteSpan section, uint16_t kind, uint32_t flags, std::u16string_view marked = {});

// Typed answers (TypedAnswerInput.cpp).
// Judges the answer field's text as the waiting task's answer. False when the answer was turned down and the
// task keeps waiting for another (no pass allowed, an answer already used, a neutral answer); true otherwise.
bool EvaluateAnswer();

// Look Up Word (WordLookUp.cpp): `text` in the on-line dictionary of the current language, the dictionary
// folder read from the settings at `iniPath`; without a choice, `text` is shown as marked text. 1 when the
// dictionary was closed with Close.
int Ans_LookUpWord(std::u16string_view text, const std::string& iniPath);

// Actions (ActionAnswers.cpp).
struct SpanPlace {
    HWND rtw = nullptr;
    ULONGLONG from = 0, to = 0;
};
HWND TargetWindow(const ResponseEntry& e, HWND actionWindow);
SpanPlace SpanOf(const TaskLists& lists, const ResponseEntry& e, HWND target);
std::u16string Caption(HWND objectWindow, const std::string& name);
int KeyAction(UINT vk);
int MouseAction(HWND window, POINT pt, bool release);
int ObjectAction(HWND objectWindow, int phase);
int MarkText(HWND window, POINT from, POINT to);
// The objects of the right answers already given to `task` greyed again (Answers_GreyAnswered).
void GreyAnswered(uint16_t task);

// The answer display command (AnswerDisplay.cpp).
intptr_t OnAnswerDisplay(player::WindowId id, uint16_t, const player::CommandOperand& o);

}  // namespace answerswin
