// Where the lesson windows go in the main window's client area: the Text and Question windows of an
// arrangement, a window placed beside its partner, the Diagnostic window under the student's answer and the
// height a window is made with. Client coordinates; a window's frame and line heights come from its caller.
#pragma once

#include "player/session/core/CaretMarks.h"

#include <optional>

namespace player {

// Layout modes of the Text window beside the Question window.
enum : unsigned { kTextHigh = 0x10, kTextLow = 0x20, kTextLeft = 0x40, kTextRight = 0x80, kTextPlaced = 2 };

// The Text window of an arrangement in a client of `w` x `h`: `textLines` and `questionLines` are the heights
// of each window's lines, `frame` the height of a dialog frame.
PixelRect ArrangedTextRect(unsigned arrangement, int w, int h, int textLines, int questionLines, int frame);

// The Question window beside a shown Text window whose rectangle is `text`; without one it fills the client.
PixelRect ArrangedQuestionRect(unsigned arrangement, int w, int h, const PixelRect* text);

// A window not placed by the lesson goes above or below its placed partner (`partner`), whichever side has
// more room, across the whole width.
PixelRect PartnerRect(int w, int h, const PixelRect& partner);

// The Diagnostic window: as high as its lines and as wide as its text (within the client), centred, from
// `below` down (the line after the student's answer), moved up so that it ends inside the client.
PixelRect DiagnosticRect(int w, int h, int linesHeight, int textWidth, int frame, int below);

// The height a lesson window is made with: `lines` lines of `lineHeight` inside its frame, or the whole
// client (`clientHeight`) for a negative count.
int CreationHeight(int lines, int clientHeight, int lineHeight, int frame);

// Where a window that floats over the lesson (`over`, the popup edit window) goes so that it leaves a text
// (`text`, the score report) in view, in a client of `w` x `h`: where it is when they do not meet; else beside
// the text on its right, or below it, keeping its size, where the client has room for it. Nothing when it
// has room on neither side: the text's window must then come above it.
std::optional<PixelRect> OutOfTheWay(int w, int h, const PixelRect& text, const PixelRect& over);

}  // namespace player
