// Feedback: the author's feedback section run into the Question or the Diagnostic window, the default
// verdict when there is none, the wait that follows, and the correct answers shown when tries run out.
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"
#include "resources/ovres/OvresIds.h"

#include "player/answers/core/ShownAnswer.h"

#include "player/windows/win/WinHelpers.h"
#include "suite/ovrtw/ovrtw.h"

#include <optional>

using namespace ovanswers;

namespace answerswin {

// Shows feedback in the Question or the Diagnostic window and holds the lesson while the student
// reads the latter. ShowFeedback picks the window, runs the author's section and falls back to a
// default verdict; Answers_ShowCorrect lists expected answers instead. Both end in WaitFeedback,
// which pumps messages until the shared diagnostic flag in Lsn_Waits() is cleared, and then make
// the Question window current again. Each path that skips the wait has to leave that flag off.
HWND EnsureDiagnostic() {
    if (HWND d = Wnd_FromNumber(kDiagnosticWindow)) return d;
    return Wnd_Create(kDiagnosticWindow, 5, Wnd_Main());
}

void MakeQuestionCurrent() {
    if (HWND q = QuestionWindow()) Lsn_SetCurrentWindow(q);
}

// Pumps messages until a handler run from DispatchMessageW clears the switch, then returns 1. It
// returns 0 when the program is quitting or GetMessageW failed. An installed waitPrompt hook
// replaces the whole loop.
int RunWait(bool* waitSwitch, HWND window) {
    if (State().hooks.waitPrompt) return State().hooks.waitPrompt(waitSwitch, window);
    MSG m{};
    while (*waitSwitch) {
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // GetMessageW has taken WM_QUIT off the queue, so it is posted again with the same
            // exit code for the outer loop to see. A failure (-1) posts a quit with code 1.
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
    LessonWaits& waits = Lsn_Waits();
    HWND diag = Wnd_FromNumber(kDiagnosticWindow);
    if (!diag) {
        waits.diagnostic = false;
        return;
    }
    // An empty window gives the student nothing to read or dismiss, so it is destroyed without a
    // wait.
    if (Wnd_GetLineCount(diag) == 0) {
        Wnd_Destroy(diag);
        waits.diagnostic = false;
        return;
    }
    if (!IsWindowVisible(diag)) {
        Wnd_PlaceDiagnostic();
        ShowWindow(diag, SW_SHOWNORMAL);
        BringWindowToTop(diag);
    }
    waits.diagnostic = true;
    // Messages handled during the wait can destroy the window, hence the IsWindow test. After a
    // quit (0) the window is left alone here.
    if (RunWait(&waits.diagnostic, diag) && IsWindow(diag)) Wnd_Destroy(diag);
    waits.diagnostic = false;
    // Only the handle value is compared, since the window may be gone by now; the lesson must not
    // go on writing to it.
    if (Lsn_GetCurrentWindow() == diag) Lsn_SetCurrentWindow(nullptr);
}

// Writes `text` at the caret of a lesson window with the style bits `attributes`.
void WriteStyled(HWND window, std::u16string_view text, UINT attributes) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw || text.empty()) return;
    RTW_SetAttributes(rtw, attributes);
    const std::wstring w = ToW(text);
    RTW_InsertText(rtw, w.c_str(), int(w.size()));
}

// Runs `section` in the window chosen by the task's flags. `kind` matters only when the Diagnostic
// window is still empty afterwards: 1 and 0 give the correct and incorrect verdicts,
// kKindTextMarked shows `marked`.
void ShowFeedback(ByteSpan section, uint16_t kind, uint32_t flags, std::u16string_view marked) {
    if (flags & kTaskFeedbackDiagnostic) {
        if (HWND d = EnsureDiagnostic()) Lsn_SetCurrentWindow(d);
        Lsn_Waits().diagnostic = true;
    } else {
        MakeQuestionCurrent();
    }
    if (!section.empty()) {
        // The section can create, fill or destroy the Text window, so it is looked up again
        // afterwards. Windows are arranged anew only when its line count changed; a window that
        // did not exist before counts as 0 lines.
        const HWND textBefore = Wnd_FromNumber(kTextWindow);
        const int textLines = textBefore ? Wnd_GetLineCount(textBefore) : 0;
        Lsn_RunTaskBody(section);
        const HWND text = Wnd_FromNumber(kTextWindow);
        if (text && Wnd_GetLineCount(text) != textLines) Wnd_Arrange();
    }
    // A section run for the Question window can still have raised the diagnostic wait; only when
    // it has not is the feedback finished here.
    if (!(flags & kTaskFeedbackDiagnostic) && !Lsn_Waits().diagnostic) {
        MakeQuestionCurrent();
        return;
    }
    HWND diag = Wnd_FromNumber(kDiagnosticWindow);
    if (!diag) {
        // The feedback moved to another window and the empty Diagnostic window went: no wait is left on (a
        // stale wait flag would lock every command, the lesson end too).
        Lsn_Waits().diagnostic = false;
        MakeQuestionCurrent();
        return;
    }
    // The section wrote nothing here. Without kTaskDefaultVerdict there is nothing to wait for, so
    // the flag raised above is taken back.
    if (Wnd_GetLineCount(diag) == 0) {
        if (!(flags & kTaskDefaultVerdict)) {
            MakeQuestionCurrent();
            Lsn_Waits().diagnostic = false;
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
            // A missing hook, no verdict and an empty verdict all lead to the built-in word.
            if (!verdict || verdict->empty())
                verdict = kind == 1 ? Resource(IDS_VERDICT_CORRECT, u"Correct") : Resource(IDS_VERDICT_INCORRECT, u"Incorrect");
            WriteStyled(diag, *verdict, attributes);
        } else if (kind == kKindTextMarked) {
            WriteStyled(diag, Resource(IDS_TEXT_MARKED, u"Text marked: "), attributes);
            // Toggling bit 16 sets the marked text off from its label whatever the current style:
            // 0 becomes 16, and 17 becomes 1. The next line puts the old attributes back.
            WriteStyled(diag, marked, attributes ^ 16);
            if (rtw) RTW_SetAttributes(rtw, attributes);
        } else {
            // Other kinds have no default verdict, so the wait is dropped as well.
            MakeQuestionCurrent();
            Lsn_Waits().diagnostic = false;
            return;
        }
    }
    WaitFeedback();
    MakeQuestionCurrent();
}

}  // namespace answerswin

using namespace answerswin;

void Answers_ShowFeedback(uint16_t task, const player::flow::Response& r) {
    try {
        TaskLists lists(task);
        if (!lists.Ok()) return;
        // The section runs from the offset to the end of the body: offset 40 in a body of 100
        // bytes gives 60 bytes. Offset 0 means no section, and an offset at or past the end is
        // treated the same, which leaves the default verdict to ShowFeedback.
        ByteSpan section = r.feedbackOffset && r.feedbackOffset < lists.Body().size()
                               ? lists.Body().subspan(r.feedbackOffset)
                               : ByteSpan();
        ShowFeedback(section, r.kind, lists.flags);
    } catch (...) {
        ovw::LogFailure("Answers_ShowFeedback");
    }
}

namespace {

// The text of an expected action as the correct answers show it; empty for an entry that is not an action.
std::u16string ExpectedActionText(const TaskLists& lists, const ResponseEntry& e, HWND actionWindow) {
    std::u16string text;
    if (e.kind == kResponseKey) {
        text = DescribeKey(e.value, false, State().texts);
    } else if (e.kind == kResponseHotspot) {
        text = DescribeHotspot(false, State().texts);
    } else if (e.kind == kResponseSpan) {
        HWND target = TargetWindow(e, actionWindow);
        SpanPlace span = SpanOf(lists, e, target);
        wchar_t buffer[256] = {};
        // Each span end packs two numbers into 64 bits, and the low half is passed first:
        // 0x0000000300000005 goes out as 5, then 3. Without a control the zeroed buffer stays
        // empty and the span is described with empty text.
        if (span.rtw)
            RTW_GetText(span.rtw, int(span.from & 0xFFFFFFFF), int(span.from >> 32),
                        int(span.to & 0xFFFFFFFF), int(span.to >> 32), 510, buffer, 0);
        text = DescribeSpan(std::u16string(buffer, buffer + wcsnlen(buffer, 255)), false, State().texts);
    } else if (e.kind == kResponseObject) {
        const std::vector<std::string> names = ResponseNames(lists.ResponseBytes(), e, 2);
        if (names.empty()) return {};
        auto cap = [](const std::string& n) { return Caption(QuestionRtw(), n); };
        // A drag needs both the dragged object and its target; with one name only, the entry is
        // described as a plain object.
        text = e.value == kObjectDrag && names.size() > 1
                   ? DescribeDrag(cap(names[0]), cap(names[1]), false, State().texts)
                   : DescribeObject(cap(names[0]), false, State().texts);
    }
    return text;
}

}  // namespace

// Collects action texts first, then typed patterns as stored, including answers already used.
// After an exception the texts gathered so far are still returned.
std::vector<std::u16string> Answers_CorrectTexts(uint16_t task) {
    std::vector<std::u16string> texts;
    try {
        TaskLists lists(task);
        if (!lists.Ok()) return texts;
        for (const ResponseEntry& e : lists.responseList) {
            if (e.verdict != kCorrect || e.secondary != 0) continue;
            std::u16string text = ExpectedActionText(lists, e, QuestionWindow());
            if (!text.empty()) texts.push_back(std::move(text));
        }
        for (const TypedAnswer& e : lists.typedList)
            if (e.kind == kCorrect) texts.push_back(e.pattern);
    } catch (...) {
        ovw::LogFailure("Answers_CorrectTexts");
    }
    return texts;
}

// Shows one correct answer, or for a multi-answer task all those the student has not given yet: of
// three correct answers with one used, two are listed. Blocks in WaitFeedback until the student is
// done.
void Answers_ShowCorrect(uint16_t task) {
    try {
        TaskLists lists(task);
        if (!lists.Ok()) return;
        HWND diag = EnsureDiagnostic();
        if (!diag) return;
        Lsn_SetCurrentWindow(diag);
        // EnsureDiagnostic may hand back a window that still holds earlier feedback, so its text
        // and format are cleared before the heading.
        Wnd_MoveCaret(diag, 1, 1, true);
        Wnd_Clear(diag, 0);
        Wnd_ResetFormat(diag);
        const bool all = (lists.flags & kTaskMultiAnswer) != 0;
        auto line = [&](std::u16string_view text) {
            const std::wstring w = ToW(text);
            Wnd_InsertText(diag, w.c_str(), int(w.size()));
            Wnd_InsertText(diag, L"\n", 1);
        };
        line(all ? Resource(IDS_REMAINING_ANSWERS, u"Remaining answers:  ") : Resource(IDS_CORRECT_ANSWER, u"Correct answer:  "));
        bool wrote = false;
        HWND actionWindow = QuestionWindow();
        for (size_t i = 0; i < lists.responseList.size(); ++i) {
            const ResponseEntry& e = lists.responseList[i];
            if (e.verdict != kCorrect || e.secondary != 0 || (all && e.used)) continue;
            const std::u16string text = ExpectedActionText(lists, e, actionWindow);
            if (text.empty()) continue;
            line(u"   " + text);
            wrote = true;
            if (!all) break;
        }
        // For a single answer, typed patterns are looked at only when no action was written; a
        // multi-answer task lists both kinds.
        if (!wrote || all) {
            for (const TypedAnswer& e : lists.typedList) {
                if (e.kind != kCorrect || (all && e.used)) continue;
                line(u"   " + AnswerAsTyped(e.pattern));
                wrote = true;
                if (!all) break;
            }
        }
        if (!wrote) {
            // The heading is already in the window, so it is cleared away before the message
            // replaces it.
            Wnd_MoveCaret(diag, 1, 1, true);
            Wnd_Clear(diag, 0);
            line(Resource(IDS_NO_CORRECT_ANSWERS, u"No correct answers."));
        }
        WaitFeedback();
        MakeQuestionCurrent();
    } catch (...) {
        ovw::LogFailure("Answers_ShowCorrect");
    }
}
