// Owner-drawn colour lists (each item's data a COLORREF): the measure request gives 16 pixels for the selection
// field and 20 for the items; an item is drawn as a swatch with its selection and focus frames.
#pragma once

#include <windows.h>

void DrawColorSwatch(const DRAWITEMSTRUCT& item, int inflation);
void DrawSwatchSelection(const DRAWITEMSTRUCT& item, int inflation);
void DrawSwatchFocus(const DRAWITEMSTRUCT& item, int inflation);
// TRUE when `msg` is WM_MEASUREITEM or WM_DRAWITEM, which it answers.
BOOL AnswerColourListItem(UINT msg, LPARAM lp);
