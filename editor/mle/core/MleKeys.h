// The caret-movement and deletion commands of an edit window: the extended keys (arrows visual in right-to-left
// lines, Home, End, Page Up, Page Down), Ctrl with Home, End, Left and Right (logical word moves), Backspace and
// Delete with their line joins, and Backspace over a Hangul syllable one jamo at a time.
#pragma once

#include <cstdint>

#include "editor/mle/core/MleCore.h"
#include "editor/mle/core/MleTyping.h"

namespace mle {

// The virtual keys of the extended-key command (the window system's codes).
enum : unsigned {
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
};

// The separators of the word moves; line ends are none.
bool Mle_IsWordSeparator(char16_t ch);

// 1 when done; 0 when it beeped, or when Up on line 0 became Home. Any other key only shows the caret again.
int Mle_ExtKeyProc(MleEdit* e, unsigned virtualKey);
int Mle_vkCntlHome(MleEdit* e);
int Mle_vkCntlEnd(MleEdit* e);
int Mle_vkCntlRight(MleEdit* e);
int Mle_vkCntlLeft(MleEdit* e);
// 1 when something was deleted or decomposed, 0 at the very start of the text.
int Mle_vkBack(MleEdit* e, MleScripts* s);
// 1 after deleting a character, 0 after joining lines or at the end of the text. Flags: kNoUndo.
int Mle_vkDelete(MleEdit* e, uint32_t flags);
// 1 when the Hangul character before the caret lost its last jamo.
int ProcessHangulBackspace(MleEdit* e, MleScripts* s);

}  // namespace mle
