// The answer field's Japanese composition: the Japanese input library bound by ordinal, the keys and characters
// handed to the composition, and the composition drawn over the answer (blue while typed, red once converted,
// the current clause on a highlight).
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"

#include "player/answers/core/JapaneseComposition.h"
#include "suite/ovjpn/JpnImports.h"
#include "suite/ovrtw/ovrtw.h"

#include <cwchar>
#include <optional>
#include <string>

using namespace ovanswers;

namespace answerswin {
namespace {

using KeyPress = ovanswers::JapaneseKey;

constexpr COLORREF kTypedColour = 0xFF0000;      // blue
constexpr COLORREF kConvertedColour = 0x0000FF;  // red
constexpr UINT kMarkedStyle = 16;                // drawn on a highlight

// The library, loaded on first use; without it Japanese input is never on.
const ovjpn::Imports& Jpn() { return ovjpn::LibraryImports(); }

bool InputActive() { return Jpn().IsInputActive && Jpn().IsInputActive() && Jpn().Convert; }

class LibraryConverter : public JapaneseConverter {
public:
    bool Convert(std::u16string_view reading, ovjpn::JpnConversion& record) override {
        const std::wstring r(reading.begin(), reading.end());
        return Jpn().Convert(r.c_str(), &record) != 0;
    }
    std::optional<std::u16string> Candidate(int clause, std::u16string_view reading,
                                            ovjpn::JpnConversion& record) override {
        if (!Jpn().GetCandidates) return std::nullopt;
        const std::wstring r(reading.begin(), reading.end());
        const WCHAR* chosen = Jpn().GetCandidates(QuestionWindow(), clause, r.c_str(), &record);
        if (!chosen) return std::nullopt;
        return std::u16string(chosen, chosen + std::wcslen(chosen));
    }
};

JapaneseComposition g_composition;

size_t MaxLength() {
    player::TaskList* tl = Tasks();
    return tl ? tl->GetMaxAnswerLength(tl->GetCurrent()) : 0;
}

// Draws the composition over the answer as the field has just shown it, in the colours of its state; the colour
// and format in force are kept.
void DrawComposition() {
    const AnswerField& field = State().field;
    const HWND rtw = field.Rtw();
    const std::vector<JapaneseComposition::Run> runs = g_composition.Runs();
    if (!rtw || runs.empty()) return;
    const std::u16string_view text = field.Buffer().Text();
    const int wasShown = RTW_SetCaretVisible(rtw, 0);
    const COLORREF colour = RTW_GetTextColor(rtw);
    const DWORD input = RTW_GetInputState(rtw);
    const UINT style = RTW_GetAttributes(rtw);
    RTW_SetCaretPos(rtw, field.Line(), field.Column() + int(runs.front().from));
    for (const auto& run : runs) {
        if (run.to > text.size() || run.from >= run.to) continue;
        RTW_SetTextColor(rtw, run.converted ? kConvertedColour : kTypedColour);
        RTW_SetAttributes(rtw, run.marked ? (style | kMarkedStyle) : (style & ~kMarkedStyle));
        const std::wstring units(text.begin() + std::ptrdiff_t(run.from), text.begin() + std::ptrdiff_t(run.to));
        RTW_InsertText(rtw, units.c_str(), int(units.size()));
    }
    RTW_SetTextColor(rtw, colour);
    RTW_SetInputState(rtw, input);
    RTW_SetAttributes(rtw, style);
    RTW_SetInputLine(rtw, field.Line());
    RTW_SetCaretPos(rtw, field.Line(), field.Column() + int(field.Buffer().Caret()));
    if (wasShown) RTW_SetCaretVisible(rtw, 1);
}

}  // namespace

// Commits an open composition: the whole answer shown again in the colour in force.
void EndComposition() {
    if (g_composition.GetState() == JapaneseComposition::kNone) return;
    g_composition.Commit();
    State().field.EditBuffer([](AnswerBuffer&) {});
}

namespace {

std::optional<KeyPress> KeyOf(UINT vk) {
    switch (vk) {
    case VK_SPACE: return KeyPress::Space;
    case VK_LEFT: return KeyPress::Left;
    case VK_RIGHT: return KeyPress::Right;
    case VK_HOME: return KeyPress::Home;
    case VK_END: return KeyPress::End;
    case VK_DELETE: return KeyPress::Delete;
    case VK_BACK: return KeyPress::Back;
    case VK_RETURN: return KeyPress::Enter;
    case VK_UP: return KeyPress::Up;
    case VK_DOWN: return KeyPress::Down;
    default: return std::nullopt;
    }
}

}  // namespace

bool JapaneseKey(UINT vk) {
    if (g_composition.GetState() == JapaneseComposition::kNone) return false;
    if (!InputActive()) {  // the language changed under the composition
        EndComposition();
        return false;
    }
    const std::optional<KeyPress> key = KeyOf(vk);
    if (!key) return false;
    AnswersState& s = State();
    LibraryConverter converter;
    JapaneseComposition::Outcome outcome = JapaneseComposition::Outcome::NotMine;
    s.field.EditBuffer([&](AnswerBuffer& answer) { outcome = g_composition.OnKey(*key, answer, converter, MaxLength()); });
    DrawComposition();
    // A key the composition leaves goes on (a committed composition is shown as the rest already).
    if (outcome == JapaneseComposition::Outcome::NotMine) return false;
    s.keyConsumed = outcome == JapaneseComposition::Outcome::DropBlank;
    return true;
}

bool JapaneseChar(wchar_t ch, const TypingContext& ctx) {
    if (!InputActive()) {
        EndComposition();
        return false;
    }
    if (ch < 0x20) return false;
    AnswersState& s = State();
    if (!g_composition.BeforeChar(s.field.Buffer())) return true;  // converted text takes no characters
    const size_t before = s.field.Buffer().Text().size();
    s.field.OnChar(ch, ctx, s.keyboard);
    g_composition.AfterChar(s.field.Buffer(), before);
    DrawComposition();
    return true;
}

void JapaneseReset() { g_composition.Commit(); }

}  // namespace answerswin

void Answers_LanguageChanged() {
    try {
        answerswin::EndComposition();
    } catch (...) {
        ovw::LogFailure("Answers_LanguageChanged");
    }
}
