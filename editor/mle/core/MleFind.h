// Searching an edit window's text, replacing what was found, sorting its lines and the word under the caret for
// the help file's keyword search, free of windows. Case folding comes from the caller (the language library's
// lower-case mapping in the programs).
#pragma once

#include <cstdint>
#include <string>

#include "editor/mle/core/MleCore.h"

namespace mle {

// The flags of a search record.
enum : uint32_t {
    kFindDown = 0x1,
    kFindWholeWord = 0x2,
    kFindMatchCase = 0x4,
    kFindNext = 0x8,
    kFindReplace = 0x10,
    kFindReplaceAll = 0x20,
};

using CaseFold = char16_t (*)(char16_t);

// A match never crosses a line end. The find text is matched against the characters the cells stand for (the
// letters behind joined forms, display-only embeddings passed over), so endCol - col may exceed its length.
struct MleMatch {
    int32_t line, col, endCol;
};

// Where whole-word matches must stand between: the word separators and the embedding controls.
inline bool Mle_IsFindBoundary(char16_t ch) { return Mle_IsWordBoundary(ch); }

// Searches from (col, line): down, matches starting at or after it; up, matches ending at or before it, the
// nearest first. 1 with the match, 0 when there is none, -1 after the editor-error box (no line table, a line
// without cells). Without kFindMatchCase, characters also match when `fold` maps both to the same unit (a null
// `fold` folds nothing). `limit` (down only): matches must end at or before this absolute offset (-1: none).
int Mle_FindFrom(MleEdit* e, int32_t col, int32_t line, const char16_t* text, uint32_t n, uint32_t flags,
                 CaseFold fold, MleMatch* match, int64_t limit = -1);

// Puts `text` (letters, as typed in the replace field) in place of the range as the window keeps text: Arabic
// shown in its joined forms, standing for the letters given. The number of units put in, or -1 when the text
// cannot be changed (read-only, out of memory); the caret goes to the range's start first.
int64_t Mle_PutReplacement(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine,
                           const char16_t* text, uint32_t n);
// Puts `text` in place of a match as Mle_PutReplacement does; the caret and (*col, *line) go behind the text put
// in, `units` (when given) receives its length in the window. 0 when the text cannot be changed.
int Mle_ReplaceMatch(MleEdit* e, const MleMatch& m, const char16_t* text, uint32_t n, int32_t* col, int32_t* line,
                     int64_t* units = nullptr);
// Replaces every match from (*col, *line) down to the end of the text, or, with `*limit` >= 0, those that end at
// or before that offset (which follows the text as replacements before it change its length). A replacement
// that contains the find text is never searched again. Returns the number replaced; (*col, *line) ends behind
// the last one.
int Mle_ReplaceAllFrom(MleEdit* e, int32_t* col, int32_t* line, const char16_t* find, uint32_t n,
                       const char16_t* text, uint32_t m, uint32_t flags, CaseFold fold, int64_t* limit);

// A text from a dialog's field as it is searched for or put in: cut to 255 characters and, for a find text,
// without a leading embedding control.
std::u16string Mle_FieldText(const char16_t* text, size_t n, bool findText);

// The order of SortLines: code units compared as unsigned numbers, a prefix before the longer line.
int CompareLines(MleEdit* e, int32_t a, int32_t b);
// Sorts the lines of the text; each line keeps its characters and takes the end cell of the place it moves
// to, so line breaks stay where they were. Caret to (0, 0), undo history emptied. 0 (nothing changed) when
// memory runs out.
int Mle_SortLines(MleEdit* e);

// The word at the caret for context help: from after the nearest boundary on the left (the find boundaries,
// '<' and '>') to the nearest one on the right, on the caret's line.
void Mle_ContextWord(MleEdit* e, int32_t* start, int32_t* end);

}  // namespace mle
