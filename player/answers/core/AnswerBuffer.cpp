// Edits of the answer field's text. Every edit is built on a copy and taken only when it fits the buffer.
#include "player/answers/core/AnswerBuffer.h"

#include "scripts/rtl/core/BidiLevels.h"
#include "scripts/rtl/core/BidiOrder.h"
#include "player/answers/core/CharClasses.h"
#include "scripts/korean/core/HangulComposer.h"
#include "base/core/Normalization.h"

#include <cstddef>

namespace ovanswers {

bool IsNeutralChar(char16_t ch) {
    return ch == 0x20 || (ch >= 0x2002 && ch <= 0x200C) || ch == 0x3000 || (ch >= 0x21 && ch <= 0x2F) ||
           ch == u':' || ch == u';' || ch == u'=' || ch == u'?' || ch == 0x40 || ch == u'_' || ch == u']' ||
           ch == u'[' || ch == 0x09 || ch == 0xA7 || ch == 0xB6;
}

namespace {

bool IsRtl(char16_t ch) { return ovr2l::IsRtlChar(ch) != 0; }

// A character that the Hangul composer continues or takes apart.
bool IsComposable(char16_t ch) { return ovkrn::IsHangul(ch) || ovkrn::IsLeadConsonant(ch); }

size_t CountNonMarks(std::u16string_view t) {
    size_t n = 0;
    for (char16_t ch : t) n += !IsBidiMark(ch);
    return n;
}

}  // namespace

int AnswerBuffer::LevelAt(size_t pos, int baseLevel) const {
    ovr2l::BidiLevelState st{};
    st.baseLevel = baseLevel;
    st.currentLevel = baseLevel;
    for (size_t i = 0; i < pos && i < text_.size(); ++i) ovr2l::ApplyEmbeddingControl(text_[i], &st);
    return st.currentLevel;
}

std::u16string AnswerBuffer::WordBeforeCaret(AnswerKeyboard& kbd) {
    wordTooLong_ = false;
    size_t start = caret_;
    while (start > 0 && kbd.IsWordChar(text_[start - 1])) --start;
    if (caret_ - start > kMaxWordBeforeCaret) {
        wordTooLong_ = true;
        return {};
    }
    return text_.substr(start, caret_ - start);
}

std::u16string AnswerBuffer::KoreanBeforeCaret(int mode) const {
    constexpr size_t kMostLookedUp = 4;
    if (caret_ == 0) return {};
    if (mode == 0) return IsComposable(text_[caret_ - 1]) ? text_.substr(caret_ - 1, 1) : std::u16string();
    bool (*const belongs)(char16_t) = mode == 1 ? ovkrn::IsHanja : ovkrn::IsHangul;
    size_t start = caret_;
    while (start > 0 && caret_ - start < kMostLookedUp && belongs(text_[start - 1])) --start;
    return text_.substr(start, caret_ - start);
}

TypeOutcome AnswerBuffer::TypeChar(char16_t ch, const TypingContext& ctx, AnswerKeyboard& kbd) {
    wordTooLong_ = false;
    if (ctx.deadKey != 0 && ch == ctx.deadKey && ch != 0x71) {
        return DeadKey() ? TypeOutcome::MarkedAccent : TypeOutcome::Dropped;
    }
    if (pendingAccent_ && caret_ > 0) {
        pendingAccent_ = false;
        return Accent(ch, kbd);
    }
    if (ch <= 0x80 && !(ch >= 0x20 && ch <= 0x7E)) return TypeOutcome::Dropped;

    size_t limit = kMaxAnswerUnits;
    if (ctx.maxLength != 0 && ctx.maxLength < limit) limit = ctx.maxLength;
    if (CountNonMarks(text_) >= limit) {
        pendingAccent_ = false;
        return TypeOutcome::Beep;
    }
    ch = kbd.MapChar(ch);
    if (ch == 0xFFFF) return TypeOutcome::Dropped;

    SyncHangul();
    AnswerKeyboard::Combo combo;
    // The flag byte of each output character, and that of the character before the caret when it stays.
    std::vector<uint8_t> outFlags;
    uint8_t beforeFlags = caret_ > 0 ? hangul_[caret_ - 1] : 0;
    const Composition composition = kbd.LessonComposition();
    if (composition == Composition::Hangul) {
        const char16_t before = caret_ > 0 && IsComposable(text_[caret_ - 1]) ? text_[caret_ - 1] : 0;
        uint8_t flags[2] = {before ? beforeFlags : uint8_t(0), 0};
        if (!kbd.ComposeHangul(before, ch, flags, combo)) {
            combo = kbd.Combine(before ? std::u16string(1, before) : std::u16string(), ch);
        }
        if (!before) {
            outFlags.push_back(flags[0]);  // the composer's first byte is the typed character's own
        } else if (combo.consumed == 0) {
            beforeFlags = flags[0];
            outFlags.push_back(flags[1]);
        } else {
            outFlags.assign(flags, flags + 2);
        }
    } else if (composition == Composition::Pinyin) {
        combo = kbd.TonePinyin(WordBeforeCaret(kbd), ch);
    } else {
        combo = kbd.Combine(WordBeforeCaret(kbd), ch);
    }
    if (combo.output.empty()) combo.output.assign(1, ch);
    if (combo.consumed > caret_) combo.consumed = caret_;
    outFlags.resize(combo.output.size(), 0);

    // A right-to-left character typed where the text runs left to right opens an embedding of its own, closed
    // at once so that the text after it keeps its direction; the caret stays inside it, so that what is typed
    // next joins it. Anything else takes its direction from the text around it when the line is ordered: a
    // Latin letter or a digit among right-to-left letters needs no embedding, and one would carry the
    // right-to-left text after it into a level of its own.
    const char16_t first = combo.output[0];
    const int level = LevelAt(caret_, ctx.baseLevel);
    bool closed = false;
    if (!IsNeutralChar(first) && !IsBidiMark(first) && IsRtl(first) && level % 2 == 0) {
        combo.output.insert(combo.output.begin(), ovr2l::kRle);
        outFlags.insert(outFlags.begin(), 0);
        combo.output.push_back(ovr2l::kPdf);
        outFlags.push_back(0);
        closed = true;
    }

    std::u16string next = text_.substr(0, caret_ - combo.consumed) + combo.output + text_.substr(caret_);
    std::vector<uint8_t> nextFlags(hangul_.begin(), hangul_.begin() + std::ptrdiff_t(caret_ - combo.consumed));
    if (combo.consumed == 0 && caret_ > 0) nextFlags.back() = beforeFlags;
    nextFlags.insert(nextFlags.end(), outFlags.begin(), outFlags.end());
    nextFlags.insert(nextFlags.end(), hangul_.begin() + std::ptrdiff_t(caret_), hangul_.end());
    const size_t caret = caret_ - combo.consumed + combo.output.size() - (closed ? 1 : 0);

    // However many units the keyboard and the direction marks add, the answer stays inside its buffer and
    // the task's maximum counts the characters typed.
    if (next.size() > kMaxAnswerUnits || CountNonMarks(next) > limit) {
        pendingAccent_ = false;
        return TypeOutcome::Beep;
    }
    text_ = std::move(next);
    hangul_ = std::move(nextFlags);
    caret_ = caret > text_.size() ? text_.size() : caret;
    pendingAccent_ = false;
    return TypeOutcome::Inserted;
}

TypeOutcome AnswerBuffer::Accent(char16_t key, AnswerKeyboard& kbd) {
    // The letter before the caret with the marks written after it.
    size_t start = caret_ - 1;
    while (start > 0 && !base::StartsNormalSegment(text_[start])) --start;
    const std::u16string_view letter(text_.data() + start, caret_ - start);
    size_t from = caret_ - 1;
    char16_t accented = kbd.ToAccent(text_[caret_ - 1], key);
    if (accented == text_[caret_ - 1]) {
        accented = 0;
        // A letter with marks is known to the keyboard by the one character that stands for it.
        for (char32_t form : letter.size() > 1 ? base::ExcludedCompositesOf(letter) : std::vector<char32_t>()) {
            if (form > 0xFFFF) continue;
            const char16_t a = kbd.ToAccent(char16_t(form), key);
            if (a != char16_t(form)) {
                accented = a;
                from = start;
                break;
            }
        }
        if (!accented) return TypeOutcome::Accented;  // no accent key: the letter stays as it was
    }
    // The accented letter goes in as the letters it stands for (U+FB2A as U+05E9 U+05C1), composed with the
    // marks before it where they compose.
    std::u16string letters(text_.substr(start, from - start));
    letters.push_back(accented);
    letters = base::ToNfc(letters);
    std::u16string next = text_.substr(0, start) + letters + text_.substr(caret_);
    // The accent changes a letter already counted against the task's maximum; only the buffer bounds it.
    if (next.size() > kMaxAnswerUnits) return TypeOutcome::Beep;
    SyncHangul();
    hangul_.erase(hangul_.begin() + std::ptrdiff_t(start), hangul_.begin() + std::ptrdiff_t(caret_));
    hangul_.insert(hangul_.begin() + std::ptrdiff_t(start), letters.size(), uint8_t(0));
    text_ = std::move(next);
    caret_ = start + letters.size();
    return TypeOutcome::Accented;
}

bool AnswerBuffer::DeadKey() {
    if (caret_ == 0) return false;
    pendingAccent_ = true;
    return true;
}

void AnswerBuffer::MoveLeft(bool word) {
    if (!word) {
        if (caret_ >= 1) --caret_;
        return;
    }
    if (caret_ == 0) return;
    size_t c = caret_ - 1;
    while (c > 0 && text_[c] == u' ') --c;
    while (c > 0 && text_[c - 1] != u' ') --c;
    if (c == 0 && !text_.empty() && text_[0] == u' ') c = 1;
    caret_ = c;
}

void AnswerBuffer::MoveRight(bool word) {
    if (!word) {
        if (caret_ < text_.size()) ++caret_;
        return;
    }
    while (caret_ < text_.size() && text_[caret_] != u' ') ++caret_;
    while (caret_ < text_.size() && text_[caret_] == u' ') ++caret_;
}

void AnswerBuffer::MoveVisually(bool left) {
    const ovr2l::LineOrder order = ovr2l::OrderLine(text_);
    const size_t n = text_.size();
    auto rtl = [&](size_t i) { return order.levels[i] % 2 != 0; };
    auto isMark = [&](size_t i) { return IsBidiMark(text_[i]); };
    // The character crossed: the one after the caret when it lies on that side, else the one before it.
    auto step = [&]() -> bool {
        if (left) {
            if (caret_ < n && rtl(caret_)) return ++caret_, true;
            if (caret_ > 0 && !rtl(caret_ - 1)) return --caret_, true;
        } else {
            if (caret_ > 0 && rtl(caret_ - 1)) return --caret_, true;
            if (caret_ < n && !rtl(caret_)) return ++caret_, true;
        }
        return false;
    };
    // A mark takes no room on screen: crossing one, the caret goes on.
    for (;;) {
        const size_t from = caret_;
        if (!step()) return;
        const size_t crossed = caret_ > from ? from : caret_;
        if (!isMark(crossed)) return;
    }
}

bool AnswerBuffer::Delete() {
    CancelAccent();
    if (caret_ >= text_.size()) return false;
    size_t n = IsBidiMark(text_[caret_]) && caret_ + 1 < text_.size() ? 2 : 1;
    // An embedding left empty goes with its closing mark.
    if (n == 2 && text_[caret_] != ovr2l::kPdf && caret_ + 2 < text_.size() && text_[caret_ + 2] == ovr2l::kPdf) n = 3;
    SyncHangul();
    text_.erase(caret_, n);
    hangul_.erase(hangul_.begin() + std::ptrdiff_t(caret_), hangul_.begin() + std::ptrdiff_t(caret_ + n));
    return true;
}

bool AnswerBuffer::Backspace(AnswerKeyboard* kbd) {
    CancelAccent();
    if (caret_ == 0) return false;
    SyncHangul();
    const char16_t before = text_[caret_ - 1];
    if (kbd && kbd->LessonComposition() == Composition::Hangul && IsComposable(before)) {
        if (const char16_t rest = kbd->DecomposeHangul(before, hangul_[caret_ - 1])) {
            text_[caret_ - 1] = rest;
            return true;
        }
    }
    text_.erase(--caret_, 1);
    hangul_.erase(hangul_.begin() + std::ptrdiff_t(caret_));
    // An embedding left empty goes, with its closing mark.
    if (caret_ > 0 && caret_ < text_.size() && IsBidiMark(text_[caret_ - 1]) && text_[caret_ - 1] != ovr2l::kPdf &&
        text_[caret_] == ovr2l::kPdf) {
        --caret_;
        text_.erase(caret_, 2);
        hangul_.erase(hangul_.begin() + std::ptrdiff_t(caret_), hangul_.begin() + std::ptrdiff_t(caret_ + 2));
    }
    return true;
}

bool AnswerBuffer::Recall(std::u16string_view last) {
    CancelAccent();
    if (last.empty()) return false;
    text_.assign(last.substr(0, kMaxAnswerUnits));
    hangul_.assign(text_.size(), 0);
    caret_ = text_.size();
    return true;
}

bool AnswerBuffer::ReplaceBeforeCaret(size_t k, std::u16string_view chars, size_t maxLength) {
    size_t limit = kMaxAnswerUnits;
    if (maxLength != 0 && maxLength < limit) limit = maxLength;
    if (k > caret_ || text_.size() - k + chars.size() > limit) return false;
    CancelAccent();
    SyncHangul();
    text_.replace(caret_ - k, k, chars);
    hangul_.erase(hangul_.begin() + std::ptrdiff_t(caret_ - k), hangul_.begin() + std::ptrdiff_t(caret_));
    hangul_.insert(hangul_.begin() + std::ptrdiff_t(caret_ - k), chars.size(), 0);
    caret_ = caret_ - k + chars.size();
    return true;
}

}  // namespace ovanswers
