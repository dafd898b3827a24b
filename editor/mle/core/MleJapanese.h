// Japanese composition in an edit window, free of windows: the segment typed since the last commit (its
// reading), its conversion through the Japanese library into clauses, the moves between clauses, the shifting
// of a clause's boundary and the choice of another candidate for a clause. The window layer keeps one
// composition for the program (only the focused window composes) and draws its highlights.
#pragma once

#include <cstdint>
#include <string>

#include "editor/mle/core/MleCore.h"

namespace mle {

class MleScripts;

constexpr uint32_t kJpnMaxReading = 32;  // reading characters in one segment
constexpr uint32_t kJpnTextUnits = 34;   // the conversion text's area, its zero included
constexpr uint32_t kJpnMaxClauses = 31;  // the start table keeps one entry for the text's end

// The record the Japanese library fills on a conversion and the window keeps up to date: the converted text,
// each clause's start (a character offset into the text; the entry after the last clause is the text's end)
// and how many reading characters stand behind each clause.
struct JpnConversion {
    char16_t text[kJpnTextUnits];
    uint32_t clauseCount;
    uint32_t clauseStart[32];
    uint32_t readingLength[32];
};
static_assert(sizeof(JpnConversion) == 328, "the library fills the record by this layout");

struct JpnPoint {
    int32_t col = 0, line = 0;
};

// The composition state.
struct JpnComposition {
    JpnPoint segStart, segEnd;
    char16_t reading[kJpnMaxReading + 1] = {};
    uint32_t readingLength = 0;   // 0: no segment
    int32_t caretOffset = 0;      // the caret's distance from the segment end while the reading is edited
    uint8_t converting = 0;       // 1 from a successful conversion until the commit
    uint8_t clauseSelected = 0;   // 1 once the user moved between clauses
    uint32_t currentClause = 0;   // the clause count right after a conversion: no clause is current
};

// The Japanese library's conversion calls.
class JpnLibrary {
public:
    virtual ~JpnLibrary() = default;
    // Fills the record from a zero-terminated reading; false when nothing was converted.
    virtual bool Convert(const char16_t* reading, JpnConversion* out) = 0;
    // The next candidate for a clause, a different one at each call; false when there is none.
    virtual bool Candidate(uint32_t clause, const char16_t* reading, JpnConversion* conversion,
                           std::u16string* out) = 0;
};

// The text length of a record (up to its zero, at most the area less its zero).
uint32_t J_TextLength(const JpnConversion& c);
// Whether a record a library filled can be used: a zero-terminated text, at least one clause, starts that
// rise from 0 to the text's end, and reading lengths that do not exceed `readingLength` together.
bool J_IsValidConversion(const JpnConversion& c, uint32_t readingLength);
// The length of clause k; 0 past the last.
uint32_t J_ClauseLength(const JpnConversion& c, uint32_t k);

// A (column, line) whose column ran past its line's end, or below 0, moved onto the neighbouring lines of a
// wrapped paragraph (across soft line ends only). False, with the point kept, when the line tables are
// missing ("J_AdjustPtForWordWrap #2").
bool J_AdjustPtForWordWrap(MleEdit* e, JpnPoint* p);
// The point `n` characters after (before, when negative) `from` within its paragraph.
JpnPoint J_Advance(MleEdit* e, JpnPoint from, int32_t n);
// The characters between two points of a segment, line ends not counted.
int32_t J_Distance(MleEdit* e, JpnPoint from, JpnPoint to);

// Reading length 0, segment end at the caret. The reading's characters stay for the candidate calls.
void J_ResetSegment(MleEdit* e, JpnComposition* j);
// A new segment at the caret.
void J_BeginSegment(MleEdit* e, JpnComposition* j);
// Segment end := the caret moved on by the caret offset ("J_AdjustEndPt #2" without line tables).
void J_AdjustEndPt(MleEdit* e, JpnComposition* j);
// Re-reads the reading from the segment start to its end (the caret moved on by the caret offset), at most
// 32 characters. A segment whose end lies before its start (a keyboard combination reached behind it) starts
// again at the caret.
void J_ReadSegment(MleEdit* e, JpnComposition* j);

// After a character went in while composing: a blank typed with no reading starts a new segment behind it;
// any other character extends the reading.
void J_TypedChar(MleEdit* e, JpnComposition* j, char16_t ch);

// A blank while composing: 2 when there is no reading, 0 when the library converted nothing (the reading
// stays), else 1 with `out` holding the conversion text to put in place of the segment, whose ends come back in
// `from` and `to`; converting := 1, current clause := clause count, caret offset 0.
int J_Convert(MleEdit* e, JpnComposition* j, JpnConversion* c, JpnLibrary* lib, MleTypedInput* out, JpnPoint* from,
              JpnPoint* to);

// Keys on a converted segment.
enum class JpnClauseKey { End, Left, Right, ShiftLeft, ShiftRight };
// Result of a key: moved (or resized), nothing, or a resize refused because the clause that would shrink holds
// kanji that cannot be split by reading.
enum class JpnKeyResult { Moved, Nothing, NeedsKana };
JpnKeyResult J_ClauseKey(JpnComposition* j, JpnConversion* c, JpnClauseKey key);

// Shifts the start boundary of `clause` one text character left (`left`) or right, moving the reading
// characters behind it; opens a clause where none is (after the last, or before the first) and removes a clause
// left without reading. `*clause` follows the clause it named.
JpnKeyResult J_ResizeClause(JpnConversion* c, uint32_t* clause, int unit, bool left);

// Replaces `oldBytes` bytes at byte `offset` of the record's text by `newBytes` bytes of `text`, keeping what
// follows. False, with the record unchanged, when the result would not fit the text area.
bool J_SpliceBytes(JpnConversion* c, const char16_t* text, uint32_t offset, uint32_t oldBytes, uint32_t newBytes);

// Another candidate for the current clause: the clause's text in the window replaced by it, the following
// clauses and the segment end moved by the difference, the record's text updated. False when the library had
// none or it would not fit.
bool J_ChooseCandidate(MleEdit* e, JpnComposition* j, JpnConversion* c, JpnLibrary* lib);

// What becomes of a character typed in Japanese mode, decided before it goes on to the edit window.
enum class JpnCharAction {
    GoOn,       // on to the window's typing
    BeepGoOn,   // a beep, then on to the window's typing as the blank `*ch` became
    Beep,       // dropped with a beep
    Committed,  // Enter ended the composition and is consumed
    Candidate,  // a blank on a converted segment: another candidate for the current clause
};
// Enter commits (the caret to the segment end after a conversion); a blank on a converted segment asks a
// candidate; any other character on a converted segment is refused. Otherwise a printable character starts a
// segment at the caret when there is none, the 33rd character of a reading becomes a blank (so that the reading
// is converted), and a blank first takes the caret to the segment end.
JpnCharAction J_BeforeChar(MleEdit* e, JpnComposition* j, char16_t* ch);

// Keys that edit a reading. True when the key was taken here; false when it goes on to the window (Left and
// Right inside the reading move the caret there, other keys are the window's).
enum class JpnEditKey { Back, Delete, Left, Right, Home, End, Up, Down, Other };
bool J_EditKey(MleEdit* e, JpnComposition* j, JpnEditKey key, MleScripts* s);

// Where the current clause begins in the window.
JpnPoint J_ClausePoint(MleEdit* e, const JpnComposition& j, const JpnConversion& c);

}  // namespace mle
