// The Question window's answer field: the answer text model fed by the main window's keys and characters, and
// its echo into the window's rich-text control at the answer anchor.
#pragma once

#include "player/answers/core/AnswerBuffer.h"
#include "player/answers/core/CharClasses.h"

#include <windows.h>

namespace ovanswers {

// The lesson language's keyboard and character classes, from the language library.
class OvkeyAnswerKeyboard : public AnswerKeyboard {
public:
    char16_t MapChar(char16_t ch) override;
    Combo Combine(std::u16string_view wordBeforeCaret, char16_t ch) override;
    char16_t ToAccent(char16_t ch, char16_t accentKey) override;
    bool IsWordChar(char16_t ch) override;
    // Korean lesson languages compose Hangul, Chinese ones place pinyin tone marks (the script libraries).
    Composition LessonComposition() override;
    bool ComposeHangul(char16_t before, char16_t ch, uint8_t flags[2], Combo& combo) override;
    char16_t DecomposeHangul(char16_t c, uint8_t& flags) override;
    Combo TonePinyin(std::u16string_view wordBeforeCaret, char16_t ch) override;
};

class OvkeyCharClasses : public CharClasses {
public:
    bool IsSpace(char16_t ch) const override;
    bool IsPunc(char16_t ch) const override;
    char16_t ToLower(char16_t ch) const override;
    char16_t UnAccent(char16_t ch) const override;
};

// What a key asks of the player beyond editing the answer.
enum class AnswerKeyAction { None, Evaluate, Quit, PassForward, PassBack };

class AnswerField {
public:
    // `rtw` is the Question window's rich-text control; the answer starts at (line, column).
    void Attach(HWND rtw, int line, int column);
    // Forgets the answer; with `erase` the shown answer is blanked out first.
    void Reset(bool erase);

    // A key press (virtual-key code, Ctrl held): editing keys change the answer here; the rest are returned.
    // Backspace takes a Hangul syllable apart by the lesson language's `keyboard` when one is given.
    AnswerKeyAction OnKey(UINT vk, bool ctrl, AnswerKeyboard* keyboard = nullptr);
    // A typed character; beeps when the answer would pass its maximum. True when the answer changed.
    bool OnChar(wchar_t ch, const TypingContext& ctx, AnswerKeyboard& keyboard);
    // Brings the last judged answer back (the Up key).
    void Recall(std::u16string_view last);
    // The word before the caret that a selection looks up (empty when too long).
    // The word before the caret for a look-up or a choice of characters; empty, after the "String too long"
    // box, when it is longer than the keyboard takes.
    std::u16string WordBeforeCaret(AnswerKeyboard& keyboard);
    // Characters chosen for the `k` before the caret take their place and are shown; false (beep) when they
    // do not fit the answer's maximum.
    bool ReplaceBeforeCaret(size_t k, std::u16string_view chars, size_t maxLength);
    void CancelAccent() { buffer_.CancelAccent(); }

    const AnswerBuffer& Buffer() const { return buffer_; }
    // Changes the answer through `edit`, then shows it.
    template <class Edit>
    void EditBuffer(Edit edit) {
        const size_t shown = buffer_.Text().size();
        edit(buffer_);
        Echo(shown);
    }
    HWND Rtw() const { return rtw_; }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    // Writes the answer from the anchor, blanks what an earlier longer answer left, and places the caret.
    void Echo(size_t shownBefore);

    HWND rtw_ = nullptr;
    int line_ = 1, column_ = 1;
    AnswerBuffer buffer_;
};

}  // namespace ovanswers
