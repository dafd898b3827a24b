/* Text of the HTML view: measuring and drawing, each piece of a text in a face that has its letters. The engine
   asks for one face per CSS family and draws whatever that face lacks as empty boxes; here a text is cut into
   pieces: letters the family's face has stay in it, and a letter it lacks goes, with the letters after it that
   the same face has, to the first face of the suite's font table (ovfnt32.inf, read from the current folder,
   the player's data folder) that has it. A heading "Hello — שלום — 안녕" is thus drawn in three faces.

   Measuring works on UTF-16 and hands positions back as offsets into the engine's UTF-8. */
#include "utils/config.h"

#include <windows.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include "utils/errors.h"
#include "netsurf/types.h"
#include "netsurf/layout.h"
#include "netsurf/plot_style.h"
#include "netsurf/plotters.h"
#include "netsurf/utf8.h"
#include "utils/nsoption.h"
#include "utils/utf8.h"

#include "windows/font.h"
#include "windows/plot.h"

#include "HtmlViewFont.h"

HWND font_hwnd;

enum { kMaxFaces = 24, kFaceChars = LF_FACESIZE };

struct Face {
  wchar_t name[kFaceChars];
  GLYPHSET *glyphs; /* NULL: not known yet; the face is left out when it is not installed */
  HFONT probe;      /* the face at one size, for asking it about single letters */
  bool missing;
};

static struct Face g_faces[kMaxFaces];
static int g_faceCount = -1;

static void AddFace(const wchar_t *name) {
  if (g_faceCount >= kMaxFaces || wcslen(name) >= kFaceChars) return;
  for (int i = 0; i < g_faceCount; ++i)
    if (_wcsicmp(g_faces[i].name, name) == 0) return;
  wcscpy(g_faces[g_faceCount].name, name);
  g_faces[g_faceCount].glyphs = NULL;
  g_faces[g_faceCount].probe = NULL;
  g_faces[g_faceCount].missing = false;
  ++g_faceCount;
}

static void ReadFaceTable(void) {
  if (g_faceCount >= 0) return;
  g_faceCount = 0;
  wchar_t path[MAX_PATH];
  wchar_t section[8192];
  const DWORD n = GetFullPathNameW(L"ovfnt32.inf", MAX_PATH, path, NULL);
  if (n > 0 && n < MAX_PATH && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES &&
      GetPrivateProfileSectionW(L"Fonts", section, sizeof section / sizeof section[0], path) > 0) {
    for (wchar_t *line = section; *line; line += wcslen(line) + 1) {
      wchar_t *eq = wcschr(line, L'=');
      if (eq == NULL || line[0] == L';') continue;
      *eq = 0;
      AddFace(line);
      *eq = L'=';
    }
  }
  /* Without the table: the faces the suite installs everywhere. */
  AddFace(L"DejaVu Sans");
  AddFace(L"Noto Sans CJK SC");
  AddFace(L"WenQuanYi Zen Hei");
}

static HFONT MakeFont(const plot_font_style_t *style, const wchar_t *face, DWORD family) {
  HDC hdc = GetDC(font_hwnd);
  const int height = -MulDiv(style->size, GetDeviceCaps(hdc, LOGPIXELSY), 72 * PLOT_STYLE_SCALE);
  ReleaseDC(font_hwnd, hdc);
  return CreateFontW(height, 0, 0, 0, style->weight, (style->flags & FONTF_ITALIC) ? TRUE : FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, family, face);
}

/* The face the engine's settings give the style's family. */
static void FamilyFace(const plot_font_style_t *style, wchar_t face[kFaceChars], DWORD *family) {
  const char *name;
  switch (style->family) {
    case PLOT_FONT_FAMILY_SERIF: name = nsoption_charp(font_serif); *family = FF_ROMAN; break;
    case PLOT_FONT_FAMILY_MONOSPACE: name = nsoption_charp(font_mono); *family = FF_MODERN; break;
    case PLOT_FONT_FAMILY_CURSIVE: name = nsoption_charp(font_cursive); *family = FF_SCRIPT; break;
    case PLOT_FONT_FAMILY_FANTASY: name = nsoption_charp(font_fantasy); *family = FF_DECORATIVE; break;
    default: name = nsoption_charp(font_sans); *family = FF_SWISS; break;
  }
  *family |= DEFAULT_PITCH;
  if (name == NULL || !MultiByteToWideChar(CP_UTF8, 0, name, -1, face, kFaceChars)) face[0] = 0;
}

/* The characters a face has, from the face itself; NULL when the face is not installed. */
static GLYPHSET *GlyphsOf(const wchar_t *name) {
  HDC hdc = GetDC(NULL);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name);
  HGDIOBJ old = SelectObject(hdc, font);
  wchar_t got[kFaceChars] = {0};
  GLYPHSET *glyphs = NULL;
  if (GetTextFaceW(hdc, kFaceChars, got) && _wcsicmp(got, name) == 0) {
    const DWORD size = GetFontUnicodeRanges(hdc, NULL);
    if (size > 0 && (glyphs = malloc(size)) != NULL) {
      glyphs->cbThis = size;
      if (!GetFontUnicodeRanges(hdc, glyphs)) {
        free(glyphs);
        glyphs = NULL;
      }
    }
  }
  SelectObject(hdc, old);
  DeleteObject(font);
  ReleaseDC(NULL, hdc);
  return glyphs;
}

static struct Face *FaceNamed(const wchar_t *name) {
  ReadFaceTable();
  for (int i = 0; i < g_faceCount; ++i)
    if (_wcsicmp(g_faces[i].name, name) == 0) return &g_faces[i];
  if (g_faceCount >= kMaxFaces) return NULL;
  AddFace(name);
  return &g_faces[g_faceCount - 1];
}

/* Whether the face has a glyph of its own for `c`. The ranges the system reports for a face can hold letters it
   draws only as boxes, so a letter inside them is asked of the face itself. */
static bool Has(struct Face *face, wchar_t c) {
  static HDC probeDC;
  if (face == NULL || face->missing) return false;
  if (face->glyphs == NULL && (face->glyphs = GlyphsOf(face->name)) == NULL) {
    face->missing = true;
    return false;
  }
  bool inRange = false;
  for (DWORD i = 0; i < face->glyphs->cRanges && !inRange; ++i) {
    const WCRANGE *r = &face->glyphs->ranges[i];
    inRange = c >= r->wcLow && c < r->wcLow + r->cGlyphs;
  }
  if (!inRange) return false;
  if (probeDC == NULL && (probeDC = CreateCompatibleDC(NULL)) == NULL) return true;
  if (face->probe == NULL)
    face->probe = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face->name);
  if (face->probe == NULL) return true;
  HGDIOBJ old = SelectObject(probeDC, face->probe);
  WORD glyph = 0xFFFF;
  const DWORD got = GetGlyphIndicesW(probeDC, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(probeDC, old);
  return got != GDI_ERROR && glyph != 0xFFFF;
}

/* Characters every face may lack without a box being drawn: spaces, controls, joiners and marks of direction. */
static bool Invisible(wchar_t c) {
  return c <= 0x20 || c == 0xA0 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF;
}

/* The face that draws `c`: `current` (the face of the piece before it) when it has it, else the family's own
   face, else the first face of the table that has it; the family's own face when none has it (its box). */
static struct Face *FaceFor(struct Face *own, struct Face *current, wchar_t c) {
  if (current != NULL && (Invisible(c) || Has(current, c))) return current;
  if (Invisible(c) || Has(own, c)) return own;
  for (int f = 0; f < g_faceCount; ++f)
    if (&g_faces[f] != own && Has(&g_faces[f], c)) return &g_faces[f];
  return own;
}

/* A run of a text that one face draws: units [start, end). */
struct Piece {
  int start, end;
  struct Face *face;
};

/* The pieces of `text` in a buffer the caller frees (at most `n`, at least one), their count in `count`; the
   family's face and its kind in `face` and `family`. */
static struct Piece *Pieces(const plot_font_style_t *style, const wchar_t *text, int n, int *count,
                            wchar_t face[kFaceChars], DWORD *family) {
  FamilyFace(style, face, family);
  struct Face *own = FaceNamed(face);
  struct Piece *pieces = malloc(sizeof(struct Piece) * (size_t)(n > 0 ? n : 1));
  if (pieces == NULL) return NULL;
  *count = 0;
  struct Face *current = NULL;
  for (int i = 0; i < n; ++i) {
    struct Face *f = FaceFor(own, current, text[i]);
    if (f != current || *count == 0) pieces[(*count)++] = (struct Piece){i, i, f};
    pieces[*count - 1].end = i + 1;
    current = f;
  }
  if (*count == 0) pieces[(*count)++] = (struct Piece){0, 0, own};
  return pieces;
}

static HFONT PieceFont(const plot_font_style_t *style, const struct Piece *piece, const wchar_t *face,
                       DWORD family) {
  return MakeFont(style, piece->face != NULL && piece->face->name[0] ? piece->face->name : face, family);
}

HFONT HtmlView_FontFor(const plot_font_style_t *style, const wchar_t *text, int n) {
  wchar_t face[kFaceChars];
  DWORD family;
  int count = 0;
  struct Piece *pieces = Pieces(style, text, n, &count, face, &family);
  if (pieces == NULL) return MakeFont(style, face, family);
  HFONT font = PieceFont(style, &pieces[0], face, family);
  free(pieces);
  return font;
}

/* The engine's own call, for the few places that measure without a text. */
HFONT get_font(const plot_font_style_t *style) { return HtmlView_FontFor(style, NULL, 0); }

/* ---- UTF-8 and UTF-16. */

/* The text as UTF-16 in a buffer the caller frees, its length in `n`; with `bytes`, the UTF-8 offset where
   each unit's character begins (and one past the end). */
static wchar_t *Wide(const char *utf8, size_t len, int *n, size_t **bytes) {
  const int units = len ? MultiByteToWideChar(CP_UTF8, 0, utf8, (int)len, NULL, 0) : 0;
  wchar_t *w = malloc(sizeof(wchar_t) * (size_t)(units + 1));
  if (w == NULL) return NULL;
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, (int)len, w, units);
  w[units] = 0;
  *n = units;
  if (bytes != NULL) {
    *bytes = malloc(sizeof(size_t) * (size_t)(units + 1));
    if (*bytes == NULL) {
      free(w);
      return NULL;
    }
    size_t b = 0;
    for (int i = 0; i < units; ++i) {
      (*bytes)[i] = b;
      const unsigned char c = (unsigned char)utf8[b < len ? b : len - 1];
      const size_t step = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (step == 4 && i + 1 < units) (*bytes)[++i] = b; /* the second unit of a pair */
      b += step;
      if (b > len) b = len;
    }
    (*bytes)[units] = len;
  }
  return w;
}

/* ---- Measuring. */

/* Walks the pieces of `w` on a screen DC: the width of the whole text, or with `limit` >= 0 the count of units
   that fit in `limit` pixels (`fit`) and their width. */
static bool Measure(const plot_font_style_t *style, const wchar_t *w, int n, int limit, int *fit, int *width) {
  wchar_t face[kFaceChars];
  DWORD family;
  int count = 0;
  struct Piece *pieces = Pieces(style, w, n, &count, face, &family);
  if (pieces == NULL) return false;
  HDC hdc = GetDC(NULL);
  bool ok = true;
  *width = 0;
  if (fit != NULL) *fit = 0;
  for (int p = 0; p < count && ok; ++p) {
    const struct Piece *piece = &pieces[p];
    const int units = piece->end - piece->start;
    if (units == 0) continue;
    HFONT font = PieceFont(style, piece, face, family);
    HGDIOBJ old = SelectObject(hdc, font);
    SIZE size = {0, 0};
    if (limit < 0) {
      ok = GetTextExtentPoint32W(hdc, w + piece->start, units, &size) != 0;
      *width += size.cx;
    } else {
      int inside = 0;
      ok = GetTextExtentExPointW(hdc, w + piece->start, units, limit - *width, &inside, NULL, &size) != 0;
      if (ok && inside > 0) ok = GetTextExtentPoint32W(hdc, w + piece->start, inside, &size) != 0;
      if (ok) {
        *fit = piece->start + inside;
        if (inside > 0) *width += size.cx;
      }
      if (inside < units) p = count; /* the rest does not fit */
    }
    SelectObject(hdc, old);
    DeleteObject(font);
  }
  ReleaseDC(NULL, hdc);
  free(pieces);
  return ok;
}

static nserror Width(const plot_font_style_t *style, const char *utf8, size_t len, int *width) {
  *width = 0;
  if (len == 0) return NSERROR_OK;
  int n = 0;
  wchar_t *w = Wide(utf8, len, &n, NULL);
  if (w == NULL) return NSERROR_NOMEM;
  const bool ok = Measure(style, w, n, -1, NULL, width);
  free(w);
  return ok ? NSERROR_OK : NSERROR_INVALID;
}

static nserror Position(const plot_font_style_t *style, const char *utf8, size_t len, int x, size_t *offset,
                        int *actual) {
  *offset = 0;
  *actual = 0;
  if (len == 0 || x < 1) return NSERROR_OK;
  int n = 0;
  size_t *bytes = NULL;
  wchar_t *w = Wide(utf8, len, &n, &bytes);
  if (w == NULL) return NSERROR_NOMEM;
  int fit = 0, width = 0;
  const bool ok = Measure(style, w, n, x, &fit, &width);
  if (ok) {
    *offset = bytes[fit < 0 ? 0 : fit > n ? n : fit];
    *actual = width;
  }
  free(w);
  free(bytes);
  return ok ? NSERROR_OK : NSERROR_UNKNOWN;
}

/* Where to break a text to fit `x`: at the last space before it, else at the first after it (the engine breaks
   lines at spaces only). */
static nserror Split(const plot_font_style_t *style, const char *utf8, size_t len, int x, size_t *offset,
                     int *actual) {
  nserror res = Position(style, utf8, len, x, offset, actual);
  if (res != NSERROR_OK || *offset == len) return res;
  const size_t fit = *offset;
  while (*offset > 0 && utf8[*offset] != ' ') --*offset;
  if (*offset == 0) {
    *offset = fit;
    while (*offset < len && utf8[*offset] != ' ') ++*offset;
  }
  return Width(style, utf8, *offset, actual);
}

static struct gui_layout_table layout_table = {
    .width = Width,
    .position = Position,
    .split = Split,
};
struct gui_layout_table *win32_layout_table = &layout_table;

/* ---- The engine's local encoding: UTF-16. */

static nserror ToLocal(const char *string, size_t len, char **result) {
  return utf8_to_enc(string, "UCS-2", len, result);
}

static nserror FromLocal(const char *string, size_t len, char **result) {
  if (len == 0) len = strlen(string);
  *result = strndup(string, len);
  return *result ? NSERROR_OK : NSERROR_NOMEM;
}

static struct gui_utf8_table utf8_table = {
    .utf8_to_local = ToLocal,
    .local_to_utf8 = FromLocal,
};
struct gui_utf8_table *win32_utf8_table = &utf8_table;

/* ---- Drawing: the engine's plotters, with text drawn in the face chosen above. */

static struct plotter_table g_plotters;
static RECT g_clip;

static nserror Clip(const struct redraw_context *ctx, const struct rect *clip) {
  g_clip.left = clip->x0;
  g_clip.top = clip->y0;
  g_clip.right = clip->x1;
  g_clip.bottom = clip->y1;
  return win_plotters.clip(ctx, clip);
}

/* Letters of the scripts written from right to left: Hebrew, Arabic, Syriac, Thaana, N'Ko and their forms. */
static bool RightToLeft(wchar_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

/* Whether a text reads from right to left: its first letter does (the engine tells the drawing nothing of its
   paragraph's direction). */
static bool ReadsRightToLeft(const wchar_t *w, int n) {
  for (int i = 0; i < n; ++i) {
    if (RightToLeft(w[i])) return true;
    if (IsCharAlphaW(w[i])) return false;
  }
  return false;
}

static nserror Text(const struct redraw_context *ctx, const struct plot_font_style *style, int x, int y,
                    const char *utf8, size_t len) {
  (void)ctx;
  if (plot_hdc == NULL) return NSERROR_INVALID;
  int n = 0;
  wchar_t *w = Wide(utf8, len, &n, NULL);
  if (w == NULL) return NSERROR_NOMEM;
  wchar_t face[kFaceChars];
  DWORD family;
  int count = 0;
  struct Piece *pieces = Pieces(style, w, n, &count, face, &family);
  if (pieces == NULL) {
    free(w);
    return NSERROR_NOMEM;
  }
  HRGN region = CreateRectRgnIndirect(&g_clip);
  SelectClipRgn(plot_hdc, region);
  SetTextAlign(plot_hdc, TA_BASELINE | TA_LEFT);
  SetBkMode(plot_hdc, TRANSPARENT);
  SetTextColor(plot_hdc, (DWORD)(style->foreground & 0x00FFFFFF));
  /* A text that reads from right to left is laid out from the right end of its space: its pieces from right to
     left, each in right-to-left reading order, so that its final stop stands at its left end. */
  const bool rtl = ReadsRightToLeft(w, n);
  if (rtl) {
    int total = 0;
    if (Measure(style, w, n, -1, NULL, &total)) x += total;
  }
  for (int p = 0; p < count; ++p) {
    const int units = pieces[p].end - pieces[p].start;
    if (units == 0) continue;
    HFONT font = PieceFont(style, &pieces[p], face, family);
    HGDIOBJ old = SelectObject(plot_hdc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32W(plot_hdc, w + pieces[p].start, units, &size);
    /* A right-to-left piece ends at its right edge: joined Arabic letters draw narrower than they measure. */
    SetTextAlign(plot_hdc, TA_BASELINE | (rtl ? TA_RIGHT : TA_LEFT));
    ExtTextOutW(plot_hdc, x, y, rtl ? ETO_RTLREADING : 0, NULL, w + pieces[p].start, (UINT)units, NULL);
    x += rtl ? -size.cx : size.cx;
    SelectObject(plot_hdc, old);
    DeleteObject(font);
  }
  SelectClipRgn(plot_hdc, NULL);
  DeleteObject(region);
  free(pieces);
  free(w);
  return NSERROR_OK;
}

const struct plotter_table *HtmlView_Plotters(void) {
  if (g_plotters.text == NULL) {
    g_plotters = win_plotters;
    g_plotters.clip = Clip;
    g_plotters.text = Text;
  }
  return &g_plotters;
}
