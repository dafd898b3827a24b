// What the edit-window library reads of an edit window without a window: its text as a caller's buffer takes
// it, and the state of the shared popup menu's editing items for one window.
#pragma once
#include <cstdint>
#include <vector>

#include "editor/mle/core/MleCore.h"

namespace editlib {

// Copies the text of the window's lines into `out`, which holds `capacity` units: each character the cells stand
// for (Arabic letters, not the joined forms shown; no display-only embeddings), and
// CR LF after a line that ends with a hard return when the pair and a terminator still fit; soft line ends add
// nothing, and the rest of a line that does not fit is left out. The text always ends with a terminator (none
// is written for a capacity of 0). Returns the number of units before the terminator.
uint32_t CopyTextOut(const mle::MleData& d, char16_t* out, uint32_t capacity);

// The command ids of the editing items that the popup menu's state depends on.
enum PopupItem : uint16_t {
    kItemUndo = 1201,
    kItemRedo = 1202,
    kItemSelectAll = 1203,
    kItemCut = 1204,
    kItemCopy = 1205,
    kItemPaste = 1206,
    kItemDelete = 1207,
    kItemUnicodeInput = 1212,
    kItemPasteAs = 1218,
};

struct PopupWindowState {
    int32_t undoPos = 0, undoCount = 0;
    bool readOnly = false;
    bool hasSelection = false;
    bool clipboardHasText = false;
    bool empty = true;
};

struct PopupItemState {
    uint16_t id;
    bool enabled;
};

// Every item the shared menu sets when it opens over a window: each opening sets all of them, since the menu
// serves every edit window of the process.
std::vector<PopupItemState> PopupItemStates(const PopupWindowState& st);

}  // namespace editlib
