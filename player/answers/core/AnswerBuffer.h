// The answer field's text: the typed answer, its caret, the pending dead-key accent and the edits that keys
// and characters make. The window side echoes the result into the Question window; this part never draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovanswers {

constexpr size_t kAnswerUnits = 100;     // the field's buffer, terminator included
constexpr size_t kMaxAnswerUnits = 99;
constexpr size_t kMaxWordBeforeCaret = 53;

// How the lesson language puts typed characters together beyond the keyboard's combinations.
enum class Composition {
    None,
    Hangul,  // jamo join into syllables; Backspace takes a syllable apart one keystroke at a time
    Pinyin,  // tone digits become tone marks on the vowel that carries the tone
};

// What the keyboard of the lesson language does to typed characters. The player implements it over the
// language and script libraries; tests use small tables.
struct AnswerKeyboard {
    struct Combo {
        size_t consumed = 0;      // characters before the caret that the output replaces
        std::u16string output;    // at least one character
    };
    virtual ~AnswerKeyboard() = default;
    virtual char16_t MapChar(char16_t ch) = 0;                       // 0xFFFF: the key types nothing
    virtual Combo Combine(std::u16string_view wordBeforeCaret, char16_t ch) = 0;
    virtual char16_t ToAccent(char16_t ch, char16_t accentKey) = 0;  // ch itself when the key is no accent
    virtual bool IsWordChar(char16_t ch) = 0;                        // a letter or digit

    virtual Composition LessonComposition() { return Composition::None; }
    // One jamo typed after `before` (the syllable or initial before the caret, or 0). `flags` are the flag byte
    // of `before` (of the typed character when there is none) and of a character put in after it; both are
    // updated. True when handled, `combo` then saying what to put in; false leaves `ch` to Combine.
    virtual bool ComposeHangul(char16_t before, char16_t ch, uint8_t flags[2], Combo& combo) {
        (void)before, (void)ch, (void)flags, (void)combo;
        return false;
    }
    // Backspace over the syllable or initial `c` with its flag byte (updated): what remains of it, 0 when it goes.
    virtual char16_t DecomposeHangul(char16_t c, uint8_t& flags) {
        (void)c, (void)flags;
        return 0;
    }
    // `ch` typed after the pinyin word before the caret, with tone marks placed.
    virtual Combo TonePinyin(std::u16string_view wordBeforeCaret, char16_t ch) {
        (void)wordBeforeCaret;
        return Combo{0, std::u16string(1, ch)};
    }
};

// Neutral characters take no direction of their own.
bool IsNeutralChar(char16_t ch);

// The facts of the current task and the text around the field that a typed character depends on.
struct TypingContext {
    size_t maxLength = 0;        // the task's maximum answer length; 0 = only the buffer limits it
    int baseLevel = 0;           // the embedding level at the field's start
    bool endLevelOdd = false;    // for a fixed-length field: the text after the field runs right-to-left
    char16_t deadKey = 0;        // the lesson language's dead key as a character, 0 = none
};

enum class TypeOutcome {
    Inserted,     // the answer changed
    MarkedAccent, // the dead key marked the character before the caret
    Accented,     // the pending accent was applied
    Beep,         // refused: the answer would pass its maximum; nothing changed
    Dropped,      // nothing to insert (control character, unmapped key, dead key at the start)
};

class AnswerBuffer {
public:
    std::u16string_view Text() const { return text_; }
    size_t Caret() const { return caret_; }
    bool PendingAccent() const { return pendingAccent_; }
    // Set when the word before the caret was too long to hand to the keyboard: the shell says so.
    bool WordTooLong() const { return wordTooLong_; }

    TypeOutcome TypeChar(char16_t ch, const TypingContext& ctx, AnswerKeyboard& kbd);
    // The dead key pressed as a key: marks the character before the caret; false when there is none.
    bool DeadKey();
    void CancelAccent() { pendingAccent_ = false; }

    void Home() { CancelAccent(), caret_ = 0; }
    void End() { CancelAccent(), caret_ = text_.size(); }
    void SetCaret(size_t pos) { CancelAccent(), caret_ = pos < text_.size() ? pos : text_.size(); }
    void MoveLeft(bool word);
    void MoveRight(bool word);
    // The arrow keys without Ctrl: one character towards that side of the screen. In right-to-left text that is
    // the other way through the stored text; embedding marks are passed over.
    void MoveVisually(bool left);
    // Delete at the caret; an embedding mark takes the character after it along. False when at the end.
    bool Delete();
    // Delete before the caret; with a Hangul keyboard a syllable loses its last typed letter. False at the start.
    bool Backspace(AnswerKeyboard* kbd = nullptr);
    void Clear() { text_.clear(), hangul_.clear(), caret_ = 0, pendingAccent_ = false; }
    // The last judged answer back in the field with the caret at its end; false (nothing changes) when empty.
    bool Recall(std::u16string_view last);
    // A choice made for what was typed: the `k` characters before the caret give way to `chars`, the caret
    // stands after them. False (nothing changes) when there are fewer than `k` characters before the caret or
    // the answer would pass `maxLength` (0 = only the buffer limits it).
    bool ReplaceBeforeCaret(size_t k, std::u16string_view chars, size_t maxLength);

    // The embedding level in force at `pos`, from the field's start level and the marks before it.
    int LevelAt(size_t pos, int baseLevel) const;
    // The run of letters and digits before the caret; empty when it is longer than kMaxWordBeforeCaret.
    std::u16string WordBeforeCaret(AnswerKeyboard& kbd);
    // Korean text before the caret: mode 0 the syllable or initial consonant right before it (else nothing),
    // mode 1 up to four hanja, mode 2 up to four Hangul syllables.
    std::u16string KoreanBeforeCaret(int mode) const;

private:
    // The accent key typed after the dead key: the letter before the caret (with any marks written after it)
    // takes the keyboard's accented form, written as the letters that form stands for. Beeps, changing
    // nothing, when those letters would not fit the buffer.
    TypeOutcome Accent(char16_t key, AnswerKeyboard& kbd);
    // Keeps one flag byte per character; a character put in by other means starts with none.
    void SyncHangul() { hangul_.resize(text_.size(), 0); }

    std::u16string text_;
    std::vector<uint8_t> hangul_;
    size_t caret_ = 0;
    bool pendingAccent_ = false;
    bool wordTooLong_ = false;
};

}  // namespace ovanswers
