// A text document's lines in and out of an edit engine: what a file gives a window when it is opened, and what
// a window gives a file when it is saved.
#pragma once
#include "editor/mle/core/MleCore.h"
#include "editor/conv/core/TextDocument.h"

#include <vector>

namespace mle {

// Replaces the engine's text by a document's lines: a line longer than an engine line goes on in pieces that end
// softly, the last line of the document has no end, shaped lines keep what their characters stand for. 0, and
// the text as it was, when memory runs out.
int Mle_LoadDocument(MleEdit* e, const conv::DocText& doc);
// The engine's lines as a file keeps them: the characters the cells stand for, a hard end where a line ends hard,
// written as LF alone where the loaded file had LF alone at that line's end, and everywhere when `lfEnds`.
std::vector<conv::DocLine> Mle_StoredDocument(MleEdit* e, bool lfEnds);

}  // namespace mle
