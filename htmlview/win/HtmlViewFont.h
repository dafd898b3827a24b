/* Text of the HTML view in faces that have its letters (HtmlViewFont.c). */
#ifndef OV_HTMLVIEW_FONT_H
#define OV_HTMLVIEW_FONT_H

#include <windows.h>

struct plot_font_style;
struct plotter_table;

/* A font of the style's size and weight in a face that has the letters of `text` (`n` UTF-16 units). */
HFONT HtmlView_FontFor(const struct plot_font_style *style, const wchar_t *text, int n);

/* The engine's plotters, with text drawn by HtmlView_FontFor. */
const struct plotter_table *HtmlView_Plotters(void);

#endif
