/*
 * Draws the items of owner-drawn colour lists and answers the measure and draw requests for them.
 * AnswerColourListItem reads the action bits of a draw request and repaints either the whole
 * swatch or just the frame that changed. A frame that is off is still painted, in the window
 * colour, which wipes the old one without redrawing the swatch.
 */
#include "editor/shell/win/ColourSwatches.h"

namespace {

void FrameWith(HDC dc, RECT r, int inflation, HBRUSH brush) {
    InflateRect(&r, inflation, inflation);
    FrameRect(dc, &r, brush);
}

}  // namespace

void DrawSwatchSelection(const DRAWITEMSTRUCT& item, int inflation) {
    FrameWith(item.hDC, item.rcItem, inflation,
              item.itemState & ODS_SELECTED ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                                            : GetSysColorBrush(COLOR_WINDOW));
}

void DrawSwatchFocus(const DRAWITEMSTRUCT& item, int inflation) {
    FrameWith(item.hDC, item.rcItem, inflation,
              item.itemState & ODS_FOCUS ? static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))
                                         : GetSysColorBrush(COLOR_WINDOW));
}

// The item's colour inside its rectangle shrunk by `inflation`, the selection frame on the item's edge and the
// focus frame just inside it.
void DrawColorSwatch(const DRAWITEMSTRUCT& item, int inflation) {
    RECT swatch = item.rcItem;
    // A negative inflation shrinks: -2 turns a 100 by 20 item into a 96 by 16 swatch and leaves
    // two pixels for the frames.
    InflateRect(&swatch, inflation, inflation);
    HBRUSH brush = CreateSolidBrush(COLORREF(item.itemData));
    FillRect(item.hDC, &swatch, brush);
    DeleteObject(brush);
    DrawSwatchSelection(item, 0);
    DrawSwatchFocus(item, -1);
}

BOOL AnswerColourListItem(UINT msg, LPARAM lp) {
    if (msg == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        measure->itemHeight = measure->itemID == UINT(-1) ? 16 : 20;
        return TRUE;
    }
    if (msg != WM_DRAWITEM) return FALSE;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    // An itemID of -1 means there is no item to draw, so itemData is not read as a colour.
    if (item.itemID == UINT(-1)) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    } else if (item.itemAction & ODA_DRAWENTIRE) {
        DrawColorSwatch(item, -2);
    } else if (item.itemAction & ODA_SELECT) {
        DrawSwatchSelection(item, 0);
    } else if (item.itemAction & ODA_FOCUS) {
        DrawSwatchFocus(item, -1);
    }
    return TRUE;
}
