// The answer field's Win32 side: keys and characters into the answer model, the model echoed into the
// rich-text control.
#include "player/answers/win/AnswerField.h"

#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"
#include "scripts/korean/ovkrn.h"
#include "suite/ovrtw/ovrtw.h"
#include "player/windows/win/WinHelpers.h"
#include "resources/ovres/OvresIds.h"

#include <string>

namespace ovanswers {

// Connects the answer text model to the language libraries on one side and to a rich-text control
// on the other. The keyboard and character classes turn library calls and their fixed-size records
// into the model's own types. AnswerField passes keys and characters to its buffer and then
// redraws with Echo. Each edit notes the text length before it changes the buffer, because Echo
// needs the old length to blank what a shorter answer leaves behind.
char16_t OvkeyAnswerKeyboard::MapChar(char16_t ch) { return char16_t(::MapChar(ch)); }

AnswerKeyboard::Combo OvkeyAnswerKeyboard::Combine(std::u16string_view word, char16_t ch) {
    // The key sequence is the word before the caret; the library appends the key itself.
    uint16_t sequence[kMaxWordBeforeCaret + 3] = {};
    // The array is zeroed and longer than the copied word, so the sequence stays zero-terminated
    // even at kMaxWordBeforeCaret characters.
    for (size_t i = 0; i < word.size() && i < kMaxWordBeforeCaret; ++i) sequence[i] = word[i];
    constexpr UINT kRoom = 8;
    struct {
        ComboResult head;
        uint16_t more[kRoom];
    } result{};
    Combo combo;
    // When the library finds no combination, the key goes in as typed.
    if (::ComboWord(sequence, UINT(std::size(sequence)), ch, &result.head, kRoom) == 0 || result.head.count == 0) {
        combo.output.assign(1, ch);
        return combo;
    }
    const uint16_t* chars = result.head.chars;
    // The count comes from the library; the kRoom bound keeps the read within the room given to
    // it.
    for (size_t i = 0; i < result.head.count && i < kRoom; ++i) combo.output.push_back(char16_t(chars[i]));
    combo.consumed = result.head.consumed;
    return combo;
}

char16_t OvkeyAnswerKeyboard::ToAccent(char16_t ch, char16_t key) { return char16_t(::ToAccent(ch, key)); }
bool OvkeyAnswerKeyboard::IsWordChar(char16_t ch) { return ::IsAlpha(ch) || ::IsDigit(ch); }

Composition OvkeyAnswerKeyboard::LessonComposition() {
    if (::IsLangKorean()) return Composition::Hangul;
    if (::IsLangChinese()) return Composition::Pinyin;
    return Composition::None;
}

// Hands the library the one character before the caret. An edit may replace it and give up to two
// characters, so one syllable can become two. `flags` is the caller's and carries the composing
// state between calls; `combo` is filled even when the result is false.
bool OvkeyAnswerKeyboard::ComposeHangul(char16_t before, char16_t ch, uint8_t flags[2], Combo& combo) {
    const WCHAR sequence[2] = {WCHAR(before), 0};
    HangulEdit edit{};
    const int handled = ::ToHangul(sequence, ch, flags, &edit);
    combo.consumed = edit.replace ? 1 : 0;
    combo.output.clear();
    if (edit.count >= 1) combo.output.push_back(char16_t(edit.first));
    if (edit.count >= 2) combo.output.push_back(char16_t(edit.second));
    return handled != 0;
}

// Returns 0 when the library cannot take the character apart.
char16_t OvkeyAnswerKeyboard::DecomposeHangul(char16_t c, uint8_t& flags) {
    HangulEdit edit{};
    if (!::DecomposeHangul(c, &flags, &edit) || edit.count == 0) return 0;
    return char16_t(edit.first);
}

AnswerKeyboard::Combo OvkeyAnswerKeyboard::TonePinyin(std::u16string_view word, char16_t ch) {
    // The word before the caret, changed in place by the library; the record has room for all of it and one more.
    std::wstring text(word.begin(), word.end());
    constexpr UINT kRoom = kMaxWordBeforeCaret + 1;
    struct {
        PinyinToneEdit head;
        uint16_t more[kRoom];
    } edit{};
    Combo combo;
    ::TonePinyinString(text.data(), ch, &edit.head, kRoom);
    // The call's result is not looked at: the record starts zeroed, so if the library leaves it
    // untouched, output is empty and consumed is 0.
    const uint16_t* chars = edit.head.chars;
    for (size_t i = 0; i < edit.head.count && i < kRoom; ++i) combo.output.push_back(char16_t(chars[i]));
    combo.consumed = edit.head.replace;
    return combo;
}

// The plain space counts as a space whatever the lesson language's table says.
bool OvkeyCharClasses::IsSpace(char16_t ch) const { return ::IsSpace(ch) != 0 || ch == u' '; }
bool OvkeyCharClasses::IsPunc(char16_t ch) const { return ::IsPunc(ch) != 0; }
char16_t OvkeyCharClasses::ToLower(char16_t ch) const { return char16_t(::ToLower(ch)); }
char16_t OvkeyCharClasses::UnAccent(char16_t ch) const { return char16_t(::UnAccent(ch)); }

// Only stores the anchor, with line and column raised to at least 1; nothing is drawn. A null
// control detaches the field, and Echo then does nothing while the buffer goes on working.
void AnswerField::Attach(HWND rtw, int line, int column) {
    rtw_ = rtw;
    line_ = line < 1 ? 1 : line;
    column_ = column < 1 ? 1 : column;
}

void AnswerField::Reset(bool erase) {
    const size_t shown = buffer_.Text().size();
    buffer_.Clear();
    // With the buffer empty, Echo writes one space for each character that was shown.
    if (erase) Echo(shown);
}

// Keys that edit or move the caret break out of the switch to the Echo below. Keys that leave the
// text and caret alone return at once, and evaluating or quitting first drops a pending accent.
AnswerKeyAction AnswerField::OnKey(UINT vk, bool ctrl, AnswerKeyboard* keyboard) {
    const size_t shown = buffer_.Text().size();
    switch (vk) {
    case VK_RETURN: buffer_.CancelAccent(); return AnswerKeyAction::Evaluate;
    case VK_ESCAPE:
    case VK_CANCEL: buffer_.CancelAccent(); return AnswerKeyAction::Quit;
    case VK_ADD: return AnswerKeyAction::PassForward;
    case VK_SUBTRACT: return AnswerKeyAction::PassBack;
    case VK_HOME: buffer_.Home(); break;
    case VK_END: buffer_.End(); break;
    // Without Ctrl the arrows move by what is seen on screen, true meaning left, which matters in
    // right-to-left text.
    case VK_LEFT: ctrl ? buffer_.MoveLeft(true) : buffer_.MoveVisually(true); break;
    case VK_RIGHT: ctrl ? buffer_.MoveRight(true) : buffer_.MoveVisually(false); break;
    case VK_DELETE: buffer_.Delete(); break;
    case VK_BACK: buffer_.Backspace(keyboard); break;
    case VK_DOWN: buffer_.Clear(); break;
    case VK_F2: buffer_.DeadKey(); return AnswerKeyAction::None;
    case VK_INSERT: buffer_.CancelAccent(); return AnswerKeyAction::None;
    default: return AnswerKeyAction::None;
    }
    Echo(shown);
    return AnswerKeyAction::None;
}

namespace {

// A word too long to hand to the keyboard: the key went in as it is, and the student is told why nothing combined.
void SayWordTooLong() {
    MessageBoxW(GetFocus(), player::ResourceString(IDS_STRING_TOO_LONG).c_str(),
                player::ResourceString(IDS_PLAYER_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

std::u16string AnswerField::WordBeforeCaret(AnswerKeyboard& keyboard) {
    std::u16string word = buffer_.WordBeforeCaret(keyboard);
    // The flag is asked after the look-up, since it tells how that look-up went.
    if (buffer_.WordTooLong()) SayWordTooLong();
    return word;
}

bool AnswerField::OnChar(wchar_t ch, const TypingContext& ctx, AnswerKeyboard& keyboard) {
    const size_t shown = buffer_.Text().size();
    // Inserted and Accented both changed the text and need an echo; any other outcome leaves the
    // shown answer as it is.
    const TypeOutcome outcome = buffer_.TypeChar(char16_t(ch), ctx, keyboard);
    if (outcome == TypeOutcome::Beep) MessageBeep(0);
    if (buffer_.WordTooLong()) {
        // The key is shown before the box, which says why it did not combine.
        if (outcome == TypeOutcome::Inserted) Echo(shown);
        SayWordTooLong();
        return outcome == TypeOutcome::Inserted;
    }
    if (outcome == TypeOutcome::Inserted || outcome == TypeOutcome::Accented) {
        Echo(shown);
        return true;
    }
    return false;
}

void AnswerField::Recall(std::u16string_view last) {
    const size_t shown = buffer_.Text().size();
    if (buffer_.Recall(last)) Echo(shown);
}

bool AnswerField::ReplaceBeforeCaret(size_t k, std::u16string_view chars, size_t maxLength) {
    const size_t shown = buffer_.Text().size();
    if (!buffer_.ReplaceBeforeCaret(k, chars, maxLength)) {
        MessageBeep(0);
        return false;
    }
    // Measured before Echo rewrites the line, so the comparison below sees the old height.
    const ULONGLONG metric = rtw_ ? RTW_GetLineMetric(rtw_, line_) : 0;
    Echo(shown);
    // Chosen characters of another height change the answer line's measure: the lines under it move, so the
    // whole text is drawn again rather than the answer line alone.
    if (rtw_ && RTW_GetLineMetric(rtw_, line_) != metric) {
        InvalidateRect(rtw_, nullptr, TRUE);
        UpdateWindow(rtw_);
    }
    return true;
}

// Rewrites the whole answer from the anchor. If "cats" becomes "cat", shownBefore is 4, so three
// characters and one space are written to cover the old "s". With the anchor at column 5 and the
// buffer's caret at 2, the caret ends at column 7.
void AnswerField::Echo(size_t shownBefore) {
    if (!rtw_) return;
    // The caret is hidden while it is moved about for writing, and shown again only if it was
    // visible before.
    const int wasShown = RTW_SetCaretVisible(rtw_, 0);
    const std::u16string_view text = buffer_.Text();
    RTW_SetCaretPos(rtw_, line_, column_);
    if (!text.empty()) {
        const std::wstring units(text.begin(), text.end());
        RTW_InsertText(rtw_, units.c_str(), int(units.size()));
    }
    for (size_t i = text.size(); i < shownBefore; ++i) RTW_InsertChar(rtw_, L' ');
    RTW_SetInputLine(rtw_, line_);
    RTW_SetCaretPos(rtw_, line_, column_ + int(buffer_.Caret()));
    if (wasShown) RTW_SetCaretVisible(rtw_, 1);
}

}  // namespace ovanswers
