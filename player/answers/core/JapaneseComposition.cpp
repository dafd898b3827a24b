/*
 * Turns typed characters into an open range of the answer, converts that range into clauses, and
 * lets keys move between them until it is committed. The host brackets each typed character with
 * BeforeChar and AfterChar, and offers keys to OnKey, which either consumes them or hands them
 * back. The state runs from none to typing to converted and back to none. The range and the
 * current clause are offsets into the answer's text, while the record holds clause starts relative
 * to the range's start, so every edit must keep both in step.
 */
#include "player/answers/core/JapaneseComposition.h"

#include <algorithm>

namespace ovanswers {

// A caret outside the open range starts a new composition there; the earlier one is dropped and
// its text stays as typed. A caret on either edge still counts as inside.
bool JapaneseComposition::BeforeChar(const AnswerBuffer& answer) {
    if (state_ == kConverted) return false;
    if (state_ == kNone || answer.Caret() < start_ || answer.Caret() > end_) {
        state_ = kTyping;
        start_ = end_ = answer.Caret();
    }
    return true;
}

void JapaneseComposition::AfterChar(const AnswerBuffer& answer, size_t oldLength) {
    const size_t length = answer.Text().size();
    // A key combination may take back characters typed before it: the composition keeps what is left of it.
    if (length >= oldLength) end_ += length - oldLength;
    else end_ -= std::min(end_ - start_, oldLength - length);
    // Keeps the caret within the range, so that the next BeforeChar continues this composition
    // instead of opening another.
    end_ = std::max(end_, answer.Caret());
    if (start_ > answer.Caret()) start_ = answer.Caret();
    if (start_ == end_) state_ = kNone;
}

JapaneseComposition::Outcome JapaneseComposition::OnKey(JapaneseKey key, AnswerBuffer& answer,
                                                          JapaneseConverter& converter, size_t maxLength) {
    if (state_ == kNone) return Outcome::NotMine;
    switch (key) {
    case JapaneseKey::Enter:
    case JapaneseKey::Up:
    case JapaneseKey::Down: {
        // Committed converted text leaves the caret after it, as typed text would.
        if (state_ == kConverted) answer.SetCaret(end_);
        const bool empty = start_ == end_;
        Commit();
        // Enter is consumed when it commits text. Up and Down commit too but still go on to the
        // field.
        return key == JapaneseKey::Enter && !empty ? Outcome::Handled : Outcome::NotMine;
    }
    default: break;
    }
    if (state_ == kConverted) {
        switch (key) {
        case JapaneseKey::Space:
            // The first Space after a conversion has no current clause yet, so it only highlights
            // clause 1; the next one replaces clause 1 and moves on to clause 2, or back to 1 if
            // there is no other.
            if (segment_ != 0) Candidates(answer, converter, maxLength);
            MoveSegment(answer, true);
            return Outcome::DropBlank;
        case JapaneseKey::Right: MoveSegment(answer, true); return Outcome::Handled;
        case JapaneseKey::Left: MoveSegment(answer, false); return Outcome::Handled;
        default: return Outcome::Handled;  // Home, End, Delete and Backspace do nothing to converted text
        }
    }
    const size_t caret = answer.Caret(), length = answer.Text().size();
    switch (key) {
    case JapaneseKey::Space: {
        Convert(answer, converter, maxLength);
        return state_ == kConverted ? Outcome::DropBlank : Outcome::NotMine;
    }
    case JapaneseKey::Home: answer.SetCaret(start_); return Outcome::Handled;
    case JapaneseKey::End: answer.SetCaret(end_); return Outcome::Handled;
    case JapaneseKey::Left:
        if (caret > start_) answer.SetCaret(caret - 1);
        return Outcome::Handled;
    case JapaneseKey::Right:
        if (caret < end_) answer.SetCaret(caret + 1);
        return Outcome::Handled;
    case JapaneseKey::Delete:
        // At the end of the range Delete would take a character that follows the composition. The
        // amount removed is measured from the text's length rather than taken as one unit.
        if (caret != end_ && answer.Delete()) end_ -= std::min(end_ - start_, length - answer.Text().size());
        break;
    case JapaneseKey::Back:
        if (caret != start_ && caret != 0 && answer.Backspace()) end_ -= std::min(end_ - start_, length - answer.Text().size());
        break;
    default: return Outcome::NotMine;
    }
    if (start_ == end_) state_ = kNone;
    return Outcome::Handled;
}

// Any early return leaves the state at typing, which OnKey reports as NotMine, so Space then types
// its blank.
void JapaneseComposition::Convert(AnswerBuffer& answer, JapaneseConverter& converter, size_t maxLength) {
    const std::u16string_view text = answer.Text();
    if (end_ > text.size() || start_ >= end_) return;
    reading_ = std::u16string(text.substr(start_, std::min(end_ - start_, ovjpn::kMaxReading)));
    ovjpn::JpnConversion record{};
    if (!converter.Convert(reading_, record) || record.clauseCount == 0 ||
        record.clauseCount > ovjpn::kMaxClauses)
        return;
    std::u16string converted;
    for (uint16_t u : record.text) {
        if (!u) break;
        converted.push_back(char16_t(u));
    }
    // The entry after the last clause is where that clause ends. It must match the text's length,
    // or MoveSegment would compute a range that does not fit the answer.
    if (record.clauseStart[record.clauseCount] != converted.size()) return;
    answer.SetCaret(start_ + reading_.size());
    if (!answer.ReplaceBeforeCaret(reading_.size(), converted, maxLength)) return;
    record_ = record;
    state_ = kConverted;
    // The rest of a reading that was too long to convert at once stays after the composition as typed.
    end_ = segStart_ = segEnd_ = start_ + converted.size();
    segment_ = 0;
}

void JapaneseComposition::Candidates(AnswerBuffer& answer, JapaneseConverter& converter, size_t maxLength) {
    // segment_ counts from 1, the converter's clauses from 0.
    const std::optional<std::u16string> chosen = converter.Candidate(int(segment_) - 1, reading_, record_);
    if (!chosen || chosen->empty()) return;
    const size_t old = segEnd_ - segStart_;
    answer.SetCaret(segEnd_);
    if (!answer.ReplaceBeforeCaret(old, *chosen, maxLength)) return;
    // Signed, as the candidate may be shorter than the clause it replaces.
    const ptrdiff_t diff = ptrdiff_t(chosen->size()) - ptrdiff_t(old);
    // The record's text follows when it still fits, so that the library sees the clause's text as it is.
    std::u16string text;
    for (uint16_t u : record_.text) {
        if (!u) break;
        text.push_back(char16_t(u));
    }
    const size_t at = record_.clauseStart[segment_ - 1];
    if (at + old <= text.size()) text.replace(at, old, *chosen);
    // Shifts the end of the current clause and all later boundaries. With starts 0, 2, 5 and
    // clause 1 going from 2 to 3 units, they become 0, 3, 6.
    for (uint32_t k = segment_; k <= record_.clauseCount; ++k) record_.clauseStart[k] = uint32_t(ptrdiff_t(record_.clauseStart[k]) + diff);
    // Clearing first leaves no old units behind a shorter text; a text that does not fit leaves
    // the record's text all zero, while the clause starts stay valid for the answer.
    std::fill(std::begin(record_.text), std::end(record_.text), uint16_t(0));
    if (text.size() < ovjpn::kTextUnits) std::copy(text.begin(), text.end(), record_.text);
    segEnd_ = size_t(ptrdiff_t(segEnd_) + diff);
    end_ = size_t(ptrdiff_t(end_) + diff);
    answer.SetCaret(segEnd_);
}

// Wraps at both ends. From 0, the state just after converting, next gives the first clause and
// previous the last.
void JapaneseComposition::MoveSegment(AnswerBuffer& answer, bool next) {
    const uint32_t count = record_.clauseCount;
    if (count == 0) return;
    if (next) segment_ = segment_ >= count ? 1 : segment_ + 1;
    else segment_ = segment_ <= 1 ? count : segment_ - 1;
    segStart_ = start_ + record_.clauseStart[segment_ - 1];
    segEnd_ = start_ + record_.clauseStart[segment_];
    answer.SetCaret(segEnd_);
}

// Splits converted text around the current clause and leaves out empty sides. With start 4, clause
// starts 0, 2, 5 and clause 2 current, the runs are 4 to 6 unmarked and 6 to 9 marked.
std::vector<JapaneseComposition::Run> JapaneseComposition::Runs() const {
    if (state_ == kNone || start_ == end_) return {};
    if (state_ == kTyping) return {{start_, end_, false, false}};
    if (segment_ == 0) return {{start_, end_, true, false}};
    std::vector<Run> runs;
    if (segStart_ > start_) runs.push_back({start_, segStart_, true, false});
    runs.push_back({segStart_, segEnd_, true, true});
    if (end_ > segEnd_) runs.push_back({segEnd_, end_, true, false});
    return runs;
}

}  // namespace ovanswers
