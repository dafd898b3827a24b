#include "editor/mle/core/MleTyping.h"

#include <algorithm>
#include <cstring>

#include "scripts/rtl/core/BidiLevels.h"

namespace mle {

namespace {

constexpr uint32_t kMaxContext = 55;
constexpr uint32_t kTokenLook = 15;
constexpr char16_t kIdeographicSpace = 0x3000;

// The flags of a typed insertion, of a replaced dead-key mark and of a conversion's replacement.
constexpr uint32_t kTypedFlags = kInsSplit | kDelNoPullUp | kDelBack;            // 0x212
constexpr uint32_t kKoreanFlags = kTypedFlags | kInsAttrs;                         // 0x2212
constexpr uint32_t kDeadKeyFlags = kDelNoPullUp | kDelBack;                        // 0x202
constexpr uint32_t kRtlDeleteFlags = kDelNoPullUp | kNoRepaint | kDelBack;         // 0x222
constexpr uint32_t kChoiceFlags = kInsSplit | kDelBack | kInsBidi;                 // 0x112

const MleLine* CaretLine(MleEdit* e) {
    const MleLine* ln = Mle_GetLnRec(e, e->d.caretLine);
    return ln && ln->cells ? ln : nullptr;
}

int32_t CaretCol(MleEdit* e, const MleLine* ln) { return std::clamp<int32_t>(e->d.caretCol, 0, ln->length); }

// Replaces `replace` characters before the caret by `text`, whose characters stand for `sources` (none: each
// for itself).
void PutIn(MleEdit* e, const char16_t* text, uint32_t n, uint32_t replace, const uint8_t* attrs, uint32_t flags,
           const uint8_t* sources = nullptr) {
    Mle_Replace(e, e->d.caretCol, e->d.caretLine, 0, 0, n ? text : nullptr, n, replace, attrs, flags, sources);
}

void FromChoice(const MleChoice& choice, uint32_t replace, MleTypedInput* out) {
    const size_t room = sizeof(out->chars) / sizeof(out->chars[0]) - 1;
    const size_t n = std::min(choice.text.size(), room);
    std::memcpy(out->chars, choice.text.data(), n * sizeof(char16_t));
    out->count = uint8_t(n);
    out->replace = uint8_t(std::min<uint32_t>(replace, 0xFF));
}

// A selection dialog's answer put in, replacing `replace` characters before the caret (with `byChoice` and flag
// 0x20000: as many as the choice has): 1 with a choice, 0 without (the focus back unless the library reported an
// empty choice), 2 for an empty text.
template <class Select>
int Choose(MleEdit* e, MleScripts* s, const std::u16string& text, uint32_t flags, uint32_t replace, bool byChoice,
           Select select) {
    if (text.empty()) return 2;
    MleChoice choice;
    bool reportedEmpty = false;
    if (!select(text, flags, &choice, &reportedEmpty)) {
        if (!reportedEmpty) s->GiveFocusBack();
        return 0;
    }
    MleTypedInput in{};
    // 0x20000: the choice replaces as many characters as it has
    FromChoice(choice, (byChoice && (flags & 0x20000)) ? uint32_t(choice.text.size()) : replace, &in);
    PutIn(e, in.chars, in.count, in.replace, nullptr, kChoiceFlags);
    s->GiveFocusBack();
    return 1;
}

// A Chinese choice's characters, which the library gives high byte first, put right in the record and copied.
uint32_t ChosenChars(uint8_t record[68], MleTypedInput* out) {
    const uint32_t n = std::min<uint32_t>(record[0], 33);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* p = record + 2 + 2 * i;
        std::swap(p[0], p[1]);
        std::memcpy(&out->chars[i], p, 2);
    }
    out->count = uint8_t(n);
    return n;
}

uint32_t KoreanFlags(int mode) {
    switch (mode) {
    case kConvHanja: return 0x20404;
    case kConvHangul: return 0x20802;
    default: return 0x11102;
    }
}

uint32_t DictionaryFlags(int mode) {
    switch (mode) {
    case kConvDictionary: return 0x20404;
    case kConvHangul: return 0x20802;
    default: return 0x11102;
    }
}

}  // namespace

uint16_t& Mle_DictionaryCounter() {
    static uint16_t counter = 0;
    return counter;
}

uint64_t Mle_CharCount(MleEdit* e) {
    uint64_t n = 0;
    for (int32_t l = 0; l < e->d.numLines; ++l) n += e->d.lineTable[l].length;
    return n;
}

bool Mle_GetWordBeforeCaret(MleEdit* e, MleScripts* s, std::u16string* out) {
    out->clear();
    const MleLine* ln = CaretLine(e);
    if (!ln) return false;
    const int32_t c = CaretCol(e, ln);
    int32_t from = c;
    while (from > 0) {
        const char16_t ch = ln->cells[from - 1].ch;
        if (ch == u' ' || !(s->IsAlpha(ch) || s->IsDigit(ch))) break;
        --from;
    }
    if (from == c || uint32_t(c - from) > kMaxContext) return false;
    for (int32_t i = from; i < c; ++i) out->push_back(ln->cells[i].ch);
    return true;
}

bool Mle_GetTokenBeforeCaret(MleEdit* e, std::u16string* out) {
    out->clear();
    const MleLine* ln = CaretLine(e);
    if (!ln) return true;
    const int32_t c = CaretCol(e, ln);
    int32_t from = c;
    while (from > 0 && uint32_t(c - from) < kTokenLook && !Mle_IsSeparator(ln->cells[from - 1].ch)) --from;
    for (int32_t i = from; i < c; ++i) out->push_back(ln->cells[i].ch);
    return true;
}

bool Mle_GetKoreanBeforeCaret(MleEdit* e, MleScripts* s, std::u16string* out, uint8_t* state, int mode) {
    out->clear();
    if (state) *state = 0;
    const MleLine* ln = CaretLine(e);
    if (!ln) return false;
    const int32_t c = CaretCol(e, ln);
    if (mode == 0) {
        if (c > 0) {
            const MleCell cell = ln->cells[c - 1];
            if (s->IsHangul(cell.ch) || s->IsLeadConsonant(cell.ch)) {
                out->push_back(cell.ch);
                if (state) *state = cell.state;
            }
        }
        return true;
    }
    int32_t from = c;
    while (from > 0 && c - from < 4) {
        const char16_t ch = ln->cells[from - 1].ch;
        if (mode == 1 ? !s->IsHanja(ch) : !s->IsHangul(ch)) break;
        --from;
    }
    for (int32_t i = from; i < c; ++i) out->push_back(ln->cells[i].ch);
    return true;
}

bool Mle_CanMarkDeadKey(MleEdit* e) {
    const MleLine* ln = CaretLine(e);
    return ln && CaretCol(e, ln) > 0;
}

char16_t Mle_ProcessDK(MleEdit* e, MleScripts* s, char16_t typed) {
    const MleLine* ln = CaretLine(e);
    if (!ln) {
        detail::Error(e, e->d.lineTable ? "Mle_ProcessDK #3" : "Mle_ProcessDK #2");
        return typed;
    }
    const int32_t c = CaretCol(e, ln);
    if (c == 0) return typed;
    return s->ToAccent(ln->cells[c - 1].ch, int8_t(typed & 0xFF));
}

int Mle_ConvertPinyin(MleEdit* e, MleInputState* st, MleScripts* s, uint16_t mode) {
    std::u16string pinyin;
    Mle_GetWordBeforeCaret(e, s, &pinyin);
    if (pinyin.empty()) {
        st->lastPinyin.clear();
        return 2;
    }
    uint8_t record[68]{};
    if (!s->ChineseSelect(record, pinyin, mode)) {
        s->GiveFocusBack();
        st->lastPinyin.clear();
        return 0;
    }
    MleTypedInput in{};
    const uint32_t n = ChosenChars(record, &in);
    in.replace = uint8_t(pinyin.size());
    s->PaintStatusButtons();
    s->GiveFocusBack();
    PutIn(e, in.chars, in.count, in.replace, nullptr, kChoiceFlags);
    std::memcpy(st->lastSelection, record, sizeof(record));
    if (n) st->lastChar = in.chars[n - 1];
    st->lastPinyin = pinyin;
    return 1;
}

int Mle_ReconvertPinyin(MleEdit* e, MleInputState* st, MleScripts* s) {
    if (st->lastPinyin.empty() || (s->SearchMode() & 0x10)) return 0;
    const uint32_t n = std::min<uint32_t>(st->lastSelection[0], 33);
    const MleLine* ln = CaretLine(e);
    if (!ln || n == 0) return 0;
    const int32_t c = CaretCol(e, ln);
    if (uint32_t(c) < n) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        char16_t ch;
        std::memcpy(&ch, st->lastSelection + 2 + 2 * i, 2);
        if (ln->cells[c - n + i].ch != ch) return 0;
    }
    uint8_t record[68]{};
    const uint16_t mode = uint16_t(s->SearchMode() & ~(0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x80));
    if (!s->ChineseSelect(record, st->lastPinyin, mode)) {
        s->GiveFocusBack();
        return 0;
    }
    MleTypedInput in{};
    const uint32_t m = ChosenChars(record, &in);
    s->PaintStatusButtons();
    s->GiveFocusBack();
    PutIn(e, in.chars, m, n, nullptr, kInsSplit | kDelBack);
    std::memcpy(st->lastSelection, record, sizeof(record));
    return 1;
}

namespace {

// A character that only shows a letter: a positional form, the space after a lam-alef, the sign of a letter
// the form table did not know.
bool IsShownForm(char16_t ch) {
    return (ch >= 0xFB50 && ch <= 0xFDFF) || (ch >= 0xFE70 && ch <= 0xFEFF) || (ch >= 0xF8D8 && ch <= 0xF8DD) ||
           ch == 0x200B || ch == 0x0600;
}

// What the characters of a typed input stand for once the typing rule has had it: the letter (last) the one
// typed when it shows it in a form of its own, the embeddings put in front of it nothing. The cells and the
// undo record both keep this, so that the letter as typed is what a file receives, after undo and redo too.
void TypedSources(const MleTypedInput& in, char16_t typed, uint8_t prepended, uint8_t* sources) {
    std::fill(sources, sources + in.count, uint8_t(0));
    for (uint8_t i = 0; i < prepended && i < in.count; ++i)
        if (Mle_IsBidiControl(in.chars[i])) sources[i] = kCellShownOnly;
    if (!typed || in.count == 0) return;
    const char16_t letter = in.chars[in.count - 1];
    if ((typed & 0xFF00) == 0x0600 && (typed & 0xFF) != 0 && letter != typed && IsShownForm(letter))
        sources[in.count - 1] = uint8_t(typed & 0xFF);
}

// Direction: a right-to-left character after a replaced part has that part deleted first, then gets the
// embedding control or positional form the caret's level asks for; then the record goes in.
void PutInTyped(MleEdit* e, MleTypedInput* in, uint8_t attrs[2], bool withAttrs) {
    char16_t typed = 0;
    uint8_t prepended = 0;
    if (in->count && !Mle_IsSeparator(in->chars[0]) && !Mle_IsBidiControl(in->chars[0])) {
        if (ovr2l::IsRtlChar(in->chars[0]) && in->replace) {
            PutIn(e, nullptr, 0, in->replace, nullptr, kRtlDeleteFlags);
            in->replace = 0;
        }
        Mle_Eval_Level(e);
        const uint8_t before = in->count;
        if (before == 1) typed = in->chars[0];
        Mle_ApplyTypingRule(e, in);
        prepended = uint8_t(in->count > before ? in->count - before : 0);
        if (attrs && prepended) attrs[1] = attrs[0], attrs[0] = 0;
    }
    uint8_t sources[sizeof(in->chars) / sizeof(in->chars[0])];
    TypedSources(*in, typed, prepended, sources);
    PutIn(e, in->chars, in->count, in->replace, withAttrs ? attrs : nullptr, withAttrs ? kKoreanFlags : kTypedFlags,
          sources);
}

}  // namespace

int Mle_TypeChar(MleEdit* e, MleInputState* st, MleScripts* s, char16_t ch, int mode, uint32_t keyFlags) {
    MleData& d = e->d;
    if (d.readOnly || !d.lineTable) return 0;
    // The limit counts the whole text afresh, in 64 bits.
    if (st->maxChars && Mle_CharCount(e) >= st->maxChars) return 0;
    if (st->deadKey) {
        st->deadKey = false;
        ch = Mle_ProcessDK(e, s, ch);
        PutIn(e, nullptr, 0, 1, nullptr, kDeadKeyFlags);
        keyFlags |= kKeyFromDeadKey;
    }
    const bool ctrl = (keyFlags & kKeyCtrl) && !(keyFlags & kKeyAlt);
    if (!(ch >= 0x20 && ch <= 0x7E) && !ctrl && ch <= 0x80 && !(keyFlags & kKeyFromDeadKey)) return 0;

    MleLine* ln = Mle_GetLnRec(e, d.caretLine);
    if (!ln) return 0;
    if (detail::Language(e).IsRightLeft()) ln->flags |= kLineBidi;
    const int korean = s->IsLangKorean();
    const int chinese = s->IsLangChinese();
    const int dictionary = s->IsLangLanguageX();
    const bool blank = ch == u' ';
    std::u16string context;
    uint8_t state = 0;
    if (korean) {
        ln->flags |= kLineKorean;
        if (blank && (mode == kConvHanja || mode == kConvHangul)) Mle_GetKoreanBeforeCaret(e, s, &context, nullptr, mode);
        else if (blank && mode == kConvWord) Mle_GetWordBeforeCaret(e, s, &context);
        else Mle_GetKoreanBeforeCaret(e, s, &context, &state, 0);
    } else if (dictionary) {
        Mle_GetTokenBeforeCaret(e, &context);
    } else {
        Mle_GetWordBeforeCaret(e, s, &context);
    }

    // Conversions: a conversion key's blank, or a blank typed after pinyin or into a Japanese segment.
    if (blank) {
        if (korean && (mode == kConvHanja || mode == kConvHangul || mode == kConvWord)) {
            Choose(e, s, context, KoreanFlags(mode), uint32_t(context.size()), true,
                   [&](const std::u16string& t, uint32_t f, MleChoice* c, bool* r) { return s->KoreanSelect(t, f, c, r); });
            return 1;
        }
        if (chinese && !(s->SearchMode() & 0x10)) {
            Mle_ConvertPinyin(e, st, s, s->SearchMode());
            return 1;
        }
        if (s->JpnIsInputActive()) {
            MleTypedInput cand{};
            int32_t col = 0, line = 0, endCol = 0, endLine = 0;
            const int r = s->J_Convert(&cand, &col, &line, &endCol, &endLine);
            if (r == 1) {
                Mle_Replace(e, col, line, endCol, endLine, nullptr, 0, 0, nullptr, kDelForward);
                Mle_MoveCaretTo(e, col, line);
                PutIn(e, cand.chars, cand.count, 0, nullptr, kInsSplit);
                s->J_ResetSegment();
                s->J_MarkSegment(1);
                return 1;
            }
            if (r == 0) return 0;  // the reading stays for another try; the blank does not go into it
        }
        if (dictionary && (mode == kConvDictionary || mode == kConvHangul || mode == kConvWord)) {
            uint16_t& counter = Mle_DictionaryCounter();
            const int r = Choose(e, s, context, DictionaryFlags(mode), counter, false,
                                 [&](const std::u16string& t, uint32_t f, MleChoice* c, bool* rep) {
                                     return s->LanguageXSelect(t, f, c, rep);
                                 });
            if (r == 1) counter = 0;
            return 1;
        }
    }
    if (mode != kTyped) return 0;  // a conversion key where none applies puts in nothing

    MleTypedInput& in = st->pending;
    in = MleTypedInput{};
    uint8_t attrs[2] = {0, 0};
    bool withAttrs = false;
    if (ctrl) {
        in.count = 1;
        in.chars[0] = s->CntrlWord(char16_t(ch + 0x40), st->controlShift);
        st->controlShift = false;
    } else {
        const char16_t mapped = (chinese && (s->SearchMode() & 0x10)) ? ch : s->MapChar(ch);
        if (mapped == 0xFFFF) return 0;
        if (chinese) {
            s->TonePinyinString(&context, mapped, &in);
        } else if (korean) {
            uint8_t flags[2] = {state, 0};
            in.replace = 0, in.count = 1, in.chars[0] = mapped;
            if (s->ToHangul(context, mapped, flags, &in)) {
                // flags[0] belongs to the character before the caret (the typed one when there is none).
                const int first = (in.replace || context.empty()) ? 0 : 1;
                attrs[0] = flags[first];
                attrs[1] = first == 0 ? flags[1] : 0;
            }
            withAttrs = true;
        } else {
            s->ComboWord(context, mapped, &in);
            if (mapped != u' ') ++Mle_DictionaryCounter();
        }
    }
    if (in.count == 0 && in.replace == 0) return 0;

    // Several right-to-left characters from one key (lam and alef) go in one at a time, each taking the form
    // its neighbours give it.
    if (!withAttrs && in.count > 1 && ovr2l::IsRtlChar(in.chars[0])) {
        const MleTypedInput all = in;
        for (uint8_t i = 0; i < all.count; ++i) {
            MleTypedInput one{};
            one.replace = i == 0 ? all.replace : 0;
            one.count = 1;
            one.chars[0] = all.chars[i];
            PutInTyped(e, &one, nullptr, false);
        }
        st->lastChar = all.chars[all.count - 1];
        return 1;
    }
    PutInTyped(e, &in, attrs, withAttrs);
    if (in.count) st->lastChar = in.chars[in.count - 1];
    if (s->JpnIsInputActive()) {
        if (ch == kIdeographicSpace) s->J_MarkSegment(1);
        else s->J_ReadSegment(ch);
    }
    return 1;
}

uint32_t ParseHexValue(const char digits[4]) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = digits[i];
        if (c >= '0' && c <= '9') v = v * 16 + uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f') v = v * 16 + uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v = v * 16 + uint32_t(c - 'A' + 10);
    }
    return v;
}

}  // namespace mle
