#include "editlib/core/EditWindowText.h"

#include <string>

namespace editlib {

uint32_t CopyTextOut(const mle::MleData& d, char16_t* out, uint32_t capacity) {
    if (capacity == 0) return 0;
    // One unit always stays for the terminator: the suite's callers pass exactly the room they have.
    const uint32_t room = capacity - 1;
    uint32_t n = 0;
    for (int32_t l = 0; l < d.numLines && d.lineTable; ++l) {
        const mle::MleLine& line = d.lineTable[l];
        // What the cells stand for: Arabic letters rather than the joined forms and embeddings they are shown with.
        std::u16string stored;
        mle::Mle_AppendStoredChars(line.cells, line.length, stored);
        for (size_t i = 0; i < stored.size() && n < room; ++i) out[n++] = stored[i];
        if (line.cells && line.cells[line.length].ch == mle::kEndHard && n + 2 <= room) {
            out[n++] = u'\r';
            out[n++] = u'\n';
        }
    }
    out[n] = 0;
    return n;
}

std::vector<PopupItemState> PopupItemStates(const PopupWindowState& st) {
    const bool writable = !st.readOnly;
    return {
        {kItemUndo, st.undoPos > 0 && writable},
        {kItemRedo, st.undoPos < st.undoCount && writable},
        {kItemCopy, st.hasSelection},
        {kItemCut, st.hasSelection && writable},
        {kItemDelete, st.hasSelection && writable},
        {kItemPaste, st.clipboardHasText && writable},
        {kItemPasteAs, st.clipboardHasText && writable},
        {kItemSelectAll, !st.empty},
        {kItemUnicodeInput, false},
    };
}

}  // namespace editlib
