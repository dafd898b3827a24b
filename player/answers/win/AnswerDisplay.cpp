// The answer display command: the typed answer written with its errors marked against the given pattern or
// the task's correct answers, or a hint of the expected answer's shape when nothing aligns.
#include "player/answers/win/AnswersInternal.h"

#include "player/answers/core/ErrorMarker.h"
#include "base/core/Normalization.h"
#include "suite/ovrtw/ovrtw.h"

using namespace ovanswers;

namespace answerswin {

namespace {

// Writes the typed answer back with its errors styled. The command handler takes the field's text
// with leading blanks dropped and each run of blanks cut to its first one, then has an ErrorMarker
// align it in modes 0 and 1 with the operand's pattern or, failing that, with each correct typed
// answer of the current task. The better alignment is written piece by piece; when neither mode
// aligned, a hint is inserted instead.
std::u16string NormalisedAnswer() {
    const std::u16string_view typed = State().field.Buffer().Text();
    std::u16string out;
    for (char16_t ch : typed) {
        if (IsMarkBlank(ch) && (out.empty() || IsMarkBlank(out.back()))) continue;
        out.push_back(ch);
    }
    return out;
}

// Keeps blanks, separators and the first letter of each word, and turns every other letter into an
// underscore and a space: "cat dog" becomes "c_ _  d_ _ ". Combining marks on a hidden letter are
// dropped, so they don't give it away.
std::u16string HintOf(std::u16string_view answer) {
    std::u16string hint;
    bool wordStart = true;
    bool shown = false;  // the last letter is shown: its marks (points, vowel marks) go with it
    for (char16_t ch : answer) {
        if (IsMarkBlank(ch) || IsBidiMark(ch)) {
            hint.push_back(ch);
            wordStart = true;
            shown = false;
        } else if (base::CanonicalCombiningClass(ch) != 0) {
            if (shown) hint.push_back(ch);
        } else if (IsSeparator(ch) || wordStart) {
            hint.push_back(ch);
            wordStart = false;
            shown = true;
        } else {
            hint += u"_ ";
            shown = false;
        }
    }
    return hint;
}

// The attribute bits of each style: bold, underline (4), strike-out (8) and the style bit 16.
UINT AttributesOf(MarkStyle style) {
    switch (style) {
    case MarkStyle::Missing: return 1;
    case MarkStyle::Substituted: return 5;
    case MarkStyle::Superfluous: return 9;
    case MarkStyle::Swapped: return 17;
    case MarkStyle::Plain: break;
    }
    return 0;
}

void WriteMarked(HWND window, const Alignment& a, bool mode0, std::u16string_view typed) {
    HWND rtw = Wnd_GetRichText(window);
    if (!rtw) return;
    // WriteStyled leaves its style set in the control, so the attributes are saved before the
    // first piece and put back after the last.
    const UINT saved = RTW_GetAttributes(rtw);
    for (const MarkedPiece& piece : MarkTyped(typed, a, mode0)) WriteStyled(window, piece.text, AttributesOf(piece.style));
    RTW_SetAttributes(rtw, saved);
}

}  // namespace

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
            // The marker gathers results over all correct patterns; Best is read once after the
            // loop.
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
    // A tie goes to mode 1: distances 2 and 2 write m1, 1 and 2 write m0.
    const bool useMode0 = m0.distance < m1.distance;
    WriteMarked(window, useMode0 ? m0 : m1, useMode0, answer);
    return 1;
}

}  // namespace answerswin
