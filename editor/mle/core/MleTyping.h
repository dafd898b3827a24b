// Typing into an edit window, free of windows: a typed character goes through the current language's keyboard
// (key map, combinations, Ctrl words, dead keys), Hangul composition, pinyin tone marks and conversions,
// dictionary look-ups and the typing direction rule, and is put in with Mle_Replace. What the keyboard and the
// script libraries answer comes through MleScripts, whose defaults answer "not this language" and "no choice".
#pragma once

#include <cstdint>
#include <string>

#include "editor/mle/core/MleCore.h"

namespace mle {

// A choice made in a selection dialog: its characters.
struct MleChoice {
    std::u16string text;
};

// The exports of the keyboard and script libraries that typing calls.
class MleScripts {
public:
    virtual ~MleScripts() = default;
    // --- the keyboard of the current language
    virtual char16_t MapChar(char16_t ch) { return ch; }  // 0xFFFF: the key is dropped
    // The key after the word before the caret: how many characters before the caret the result replaces, and the
    // result. Without a combination the key alone.
    virtual void ComboWord(const std::u16string& context, char16_t ch, MleTypedInput* out) {
        (void)context;
        out->replace = 0, out->count = 1, out->chars[0] = ch;
    }
    virtual char16_t CntrlWord(char16_t key, bool shifted) {
        (void)shifted;
        return key;
    }
    virtual char16_t ToAccent(char16_t ch, int8_t accentKey) {
        (void)accentKey;
        return ch;
    }
    virtual unsigned GetDeadKey() { return 0; }  // the virtual key of the current language's dead key, 0: none
    virtual bool IsAlpha(char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch > 0x7F; }
    virtual bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
    // --- Korean
    virtual int IsLangKorean() { return 0; }
    virtual bool IsHangul(char16_t) { return false; }
    virtual bool IsLeadConsonant(char16_t) { return false; }
    virtual bool IsHanja(char16_t) { return false; }
    // One jamo after `before` (empty or one character): replace (0 or 1), count (0..2) and the characters, the
    // composition state bytes in flags[0] (the character before the caret, or the typed one when `before` is
    // empty) and flags[1] (a character put in after it). false: insert the key as it is.
    virtual bool ToHangul(const std::u16string& before, char16_t ch, uint8_t flags[2], MleTypedInput* out) {
        (void)before, (void)ch, (void)flags, (void)out;
        return false;
    }
    // Backspace over `c` with its state: count 1 replaces it by out->chars[0] (state in *flags), count 0 deletes.
    virtual bool DecomposeHangul(char16_t c, uint8_t* flags, MleTypedInput* out) {
        (void)c, (void)flags, (void)out;
        return false;
    }
    // 1 with a choice, 0 without; `reportedEmpty` when the library reported a choice of no characters.
    virtual int KoreanSelect(const std::u16string& text, uint32_t flags, MleChoice* out, bool* reportedEmpty) {
        (void)text, (void)flags, (void)out, (void)reportedEmpty;
        return 0;
    }
    // --- Chinese
    virtual int IsLangChinese() { return 0; }
    virtual uint16_t SearchMode() { return 0; }
    virtual void SetSearchMode(uint16_t) {}
    virtual void PaintStatusButtons() {}
    // The pinyin word before the caret (changed in place) and a typed character: what to put in.
    virtual bool TonePinyinString(std::u16string* word, char16_t ch, MleTypedInput* out) {
        (void)word;
        out->replace = 0, out->count = 1, out->chars[0] = ch;
        return false;
    }
    // The 68-byte record: byte 0 the character count, from byte 2 the characters high byte first.
    virtual int ChineseSelect(uint8_t record[68], const std::u16string& pinyin, uint16_t mode) {
        (void)record, (void)pinyin, (void)mode;
        return 0;
    }
    // --- the dictionary language
    virtual int IsLangLanguageX() { return 0; }
    virtual int LanguageXSelect(const std::u16string& text, uint32_t flags, MleChoice* out, bool* reportedEmpty) {
        (void)text, (void)flags, (void)out, (void)reportedEmpty;
        return 0;
    }
    // --- Japanese input
    virtual bool JpnIsInputActive() { return false; }
    // A blank while composing: 1 with the conversion in `out`, which takes the place of the segment's range
    // (col, line)..(endCol, endLine); 2 when there is no reading (the blank goes in); 0 when nothing was
    // converted (the reading stays as it is and the blank is dropped).
    virtual int J_Convert(MleTypedInput* out, int32_t* col, int32_t* line, int32_t* endCol, int32_t* endLine) {
        (void)out, (void)col, (void)line, (void)endCol, (void)endLine;
        return 2;
    }
    virtual void J_ResetSegment() {}
    virtual void J_MarkSegment(int) {}
    virtual void J_ReadSegment(char16_t) {}
    // --- the window
    virtual void GiveFocusBack() {}
    virtual void Beep() {}
};

// The state typing keeps for one window.
struct MleInputState {
    bool deadKey = false;           // F2 marked the character before the caret
    bool controlShift = false;      // the next Ctrl word is the shifted one
    char16_t lastChar = 0;          // the last character put in
    std::u16string lastPinyin;      // the pinyin of the last conversion
    uint8_t lastSelection[68]{};    // the last Chinese choice
    uint32_t maxChars = 0;          // 0: no limit
    MleTypedInput pending{};
};

// Process-wide: characters typed since the last dictionary replacement.
uint16_t& Mle_DictionaryCounter();

// Key flags of a typed character.
enum : uint32_t { kKeyCtrl = 1, kKeyAlt = 2, kKeyFromDeadKey = 4 };

// Conversion modes; kTyped for every character that was typed (never a conversion).
enum : int { kTyped = 0, kConvHanja = 1, kConvHangul = 2, kConvWord = 3, kConvDictionary = 4 };

// The character count of the whole text, line ends not counted.
uint64_t Mle_CharCount(MleEdit* e);

// One character: typed (mode kTyped) or a conversion key's blank. 1 when the text changed. Control characters
// other than those that become words with Ctrl are the caller's (Tab, Return, Ctrl commands).
int Mle_TypeChar(MleEdit* e, MleInputState* st, MleScripts* s, char16_t ch, int mode, uint32_t keyFlags);

// The text before the caret that conversions and combinations look at.
bool Mle_GetWordBeforeCaret(MleEdit* e, MleScripts* s, std::u16string* out);
bool Mle_GetTokenBeforeCaret(MleEdit* e, std::u16string* out);
bool Mle_GetKoreanBeforeCaret(MleEdit* e, MleScripts* s, std::u16string* out, uint8_t* state, int mode);

// Dead keys: the character before the caret can be marked (not at column 0); the typed character combined with
// it.
bool Mle_CanMarkDeadKey(MleEdit* e);
char16_t Mle_ProcessDK(MleEdit* e, MleScripts* s, char16_t typed);

// Pinyin: the word before the caret converted through ChineseSelect with `mode`; 1 when replaced, 0 when nothing
// was chosen, 2 when there was no pinyin.
int Mle_ConvertPinyin(MleEdit* e, MleInputState* st, MleScripts* s, uint16_t mode);
// F9: the last conversion's pinyin looked up again when the characters before the caret are its choice.
int Mle_ReconvertPinyin(MleEdit* e, MleInputState* st, MleScripts* s);

// Four hexadecimal digits typed for a Unicode value: digits and a-f or A-F shift the value on, any other
// character is skipped.
uint32_t ParseHexValue(const char digits[4]);

}  // namespace mle
