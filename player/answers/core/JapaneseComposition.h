// The answer field's Japanese composition: kana typed while Japanese input is on form a composition; Space
// converts it into clauses of kana-kanji text through the Japanese input library, the arrow keys move between
// the clauses, Space on a clause offers its candidates, and Enter commits. This part edits the answer and keeps
// the composition's state; the window side draws the runs it names and binds the library.
#pragma once

#include "player/answers/core/AnswerBuffer.h"
#include "suite/ovjpn/core/JpnRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace ovanswers {

// The Japanese input library as the composition uses it.
struct JapaneseConverter {
    virtual ~JapaneseConverter() = default;
    // Fills the record from a reading; false when nothing was converted.
    virtual bool Convert(std::u16string_view reading, ovjpn::JpnConversion& record) = 0;
    // The candidate chosen for clause `clause` (from 0), or none.
    virtual std::optional<std::u16string> Candidate(int clause, std::u16string_view reading,
                                                    ovjpn::JpnConversion& record) = 0;
};

enum class JapaneseKey { Space, Left, Right, Home, End, Delete, Back, Enter, Up, Down };

class JapaneseComposition {
public:
    enum State { kNone = 0, kTyping = 1, kConverted = 2 };
    enum class Outcome {
        NotMine,      // the key goes on to the answer field's own handling
        Handled,      // done; the answer and the composition are to be drawn again
        DropBlank,    // done, and the blank the Space key types is not typed
    };
    // How a stretch of the answer is drawn.
    struct Run {
        size_t from, to;
        bool converted;   // red when converted, blue while typed
        bool marked;      // the current clause, on a highlight
        bool operator==(const Run&) const = default;
    };

    State GetState() const { return state_; }
    size_t Start() const { return start_; }
    size_t End() const { return end_; }
    uint32_t Segment() const { return segment_; }
    const ovjpn::JpnConversion& Record() const { return record_; }

    // A character is about to be typed at the caret: false when it is to be ignored (converted text shown);
    // otherwise a composition is open at the caret.
    bool BeforeChar(const AnswerBuffer& answer);
    // The character was typed and the answer went from `oldLength` characters to its length now.
    void AfterChar(const AnswerBuffer& answer, size_t oldLength);
    // A key while a composition is open (any key passes when none is).
    Outcome OnKey(JapaneseKey key, AnswerBuffer& answer, JapaneseConverter& converter, size_t maxLength);
    // Commits: the composition's text stays as it is in the answer, drawn as the rest.
    void Commit() { state_ = kNone, segment_ = 0; }
    // The stretches to draw in the composition's colours; empty when none is open.
    std::vector<Run> Runs() const;

private:
    void Convert(AnswerBuffer& answer, JapaneseConverter& converter, size_t maxLength);
    void Candidates(AnswerBuffer& answer, JapaneseConverter& converter, size_t maxLength);
    void MoveSegment(AnswerBuffer& answer, bool next);

    State state_ = kNone;
    size_t start_ = 0, end_ = 0;
    uint32_t segment_ = 0;          // 1..clause count; 0 = none highlighted
    size_t segStart_ = 0, segEnd_ = 0;
    std::u16string reading_;
    ovjpn::JpnConversion record_{};
};

}  // namespace ovanswers
