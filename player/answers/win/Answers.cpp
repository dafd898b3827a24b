// The player's answers: installing the answer display command and the lesson windows' hooks, lesson start
// and end, and what other commands read of the current task's answers.
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"
#include "resources/ovres/OvresIds.h"

#include "suite/ovrtw/ovrtw.h"

#include <exception>

using namespace ovanswers;
using namespace answerswin;

namespace {

// Plugs the answer code into the lesson player and ties its shared state to one lesson at a time.
// Answers_Install sets the command handler and the lesson hooks, which stay in place across
// lessons; Answers_StartLesson and Answers_EndLesson bind and release the session. Each hook
// catches its own exceptions, so none reaches the calling window code, and gives a neutral result
// instead. The first correct answer is a typed pattern if there is one, else a primary key or
// hotspot action; spans and objects are passed over.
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

// Length in UTF-16 units of the first correct typed answer, or 0 when the task has none.
int AnswerLength(uint16_t task) {
    TaskLists lists(task);
    for (const TypedAnswer& e : lists.typedList)
        if (e.kind == kCorrect) return int(e.pattern.size());
    return 0;
}

// Each text passes its present value as the fallback, so the built-in wording stands in for a
// string the resources don't supply.
void LoadTexts(ActionTexts& t) {
    t.pressAnyKey = Resource(IDS_PRESS_ANY_KEY, t.pressAnyKey);
    t.pressedAnyKey = Resource(IDS_PRESSED_ANY_KEY, t.pressedAnyKey);
    t.pressEnter = Resource(IDS_PRESS_ENTER, t.pressEnter);
    t.pressedEnter = Resource(IDS_PRESSED_ENTER, t.pressedEnter);
    t.pressPass = Resource(IDS_PRESS_PASS, t.pressPass);
    t.pressedPass = Resource(IDS_PRESSED_PASS, t.pressedPass);
    t.pressPassBack = Resource(IDS_PRESS_PASS_BACK, t.pressPassBack);
    t.pressedPassBack = Resource(IDS_PRESSED_PASS_BACK, t.pressedPassBack);
    t.press = Resource(IDS_PRESS, t.press);
    t.pressed = Resource(IDS_PRESSED, t.pressed);
    t.key = Resource(IDS_KEY, t.key);
    t.clickOn = Resource(IDS_CLICK_ON, t.clickOn);
    t.clickedOn = Resource(IDS_CLICKED_ON, t.clickedOn);
    t.clickHotspot = Resource(IDS_CLICK_HOTSPOT, t.clickHotspot);
    t.clickedHotspot = Resource(IDS_CLICKED_HOTSPOT, t.clickedHotspot);
    t.button = Resource(IDS_BUTTON, t.button);
    t.drag = Resource(IDS_DRAG, t.drag);
    t.dragged = Resource(IDS_DRAGGED, t.dragged);
}

}  // namespace

void Answers_Install(AnswersHooks hooks) {
    try {
        AnswersState& s = State();
        s.hooks = std::move(hooks);
        LoadTexts(s.texts);
        Lsn_SetCommandHandler(player::op::kAnswerDisplay, OnAnswerDisplay);
        LessonHooks& lh = Lsn_Hooks();
        // MouseAction is asked with false here and with true for a click, so the hand cursor and
        // the click go through the same hit test.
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
                ovw::LogFailure("Answers_Install: hotspot click");
            }
        };
        lh.textGrab = [](HWND window, POINT from, POINT to) {
            try {
                MarkText(window, from, to);
            } catch (...) {
                ovw::LogFailure("Answers_Install: text grab");
            }
        };
        // The message parameter carries the window handle of the object acted on.
        lh.wordTask = [](LPARAM param, int isCommand) {
            try {
                ObjectAction(reinterpret_cast<HWND>(param), isCommand);
            } catch (...) {
                ovw::LogFailure("Answers_Install: word task");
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
        ovw::LogFailure("Answers_Install");
    }
}

// Keeps a bare pointer to the caller's session, so the session must live until Answers_EndLesson.
// Everything left from an earlier lesson is cleared, in the session's answers as well as in the
// shared state.
void Answers_StartLesson(player::LessonSession& session) {
    AnswersState& s = State();
    s.session = &session;
    session.answers = {};
    s.marked.clear();
    s.actionText.clear();
    s.keyConsumed = false;
    s.listening = false;
    // The text is forgotten without erasing, so the old control is not touched. The field then
    // stays detached, and draws nothing, until it is attached to a real control.
    s.field.Reset(false);
    s.field.Attach(nullptr, 1, 1);
}

// Drops the session pointer and the control handle, so neither is used after the lesson's objects
// are gone. The hooks and loaded texts are kept for the next lesson.
void Answers_EndLesson() {
    AnswersState& s = State();
    s.session = nullptr;
    s.marked.clear();
    s.field.Reset(false);
    s.field.Attach(nullptr, 1, 1);
}
