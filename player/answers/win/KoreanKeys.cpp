// The answer field's Korean keys: the hanja before the caret become their Hangul reading (F7), the Hangul
// syllables before the caret their hanja (F8), each chosen in the Korean library's selection dialog.
#include "player/answers/win/AnswersInternal.h"

#include "scripts/korean/ovkrn.h"

#include <string>

using namespace ovanswers;

namespace answerswin {
namespace {

// The selection flags of the library: what is looked up, and a single entry taken without asking.
constexpr DWORD kLookUpHanja = 0x400, kLookUpHangul = 0x800, kLookUpWord = 0x1000, kTakeSingleEntry = 0x20000;
constexpr DWORD kHanjaToHangul = 0x20404, kHangulToHanja = 0x20802;

}  // namespace

void Ans_KoreanSelect(DWORD flags) {
    AnswersState& s = State();
    const AnswerBuffer& answer = s.field.Buffer();
    std::u16string text;
    if (flags & kLookUpHanja) text = answer.KoreanBeforeCaret(1);
    else if (flags & kLookUpHangul) text = answer.KoreanBeforeCaret(2);
    else if (flags & kLookUpWord) text = s.field.WordBeforeCaret(s.keyboard);
    else text = std::u16string(answer.Text());
    const std::wstring reading(text.begin(), text.end());
    DictSelection chosen{};
    if (!KoreanSelect(Wnd_Main(), reading.c_str(), flags, &chosen) || chosen.count == 0) return;
    const size_t count = chosen.count < 10 ? chosen.count : 10;
    // The library looks the reading up from its longest tail down: what it chose stands for as many characters
    // at the end of the reading, never for more than the reading holds.
    size_t k = text.size();
    if ((flags & kTakeSingleEntry) && count < k) k = count;
    s.field.ReplaceBeforeCaret(k, std::u16string(chosen.text, chosen.text + count), TaskMaxLength());
}

bool KoreanKey(UINT vk) {
    if ((vk != VK_F7 && vk != VK_F8) || !IsLangKorean()) return false;
    State().field.CancelAccent();
    Ans_KoreanSelect(vk == VK_F7 ? kHanjaToHangul : kHangulToHanja);
    return true;
}

}  // namespace answerswin
