/* htmlview.exe: the HTML view's page, drawn by the HTML engine in a window that lives inside a window of the
   player's HTML View dialog (HtmlViewHost.h has the conversation). This file is the program's window layer:
   start-up, the page window (painting, scrolling, the mouse and keys), the engine's window calls, and the
   dialog's commands. Text goes through HtmlViewFont.c, PNG and JPEG pictures through HtmlViewImage.c and web
   pages through HtmlViewFetch.c; the other drawing, bitmaps and the scheduler are the engine's Windows parts.

   This program links the engine's core and so is under the GNU General Public License, version 2, as the
   engine is; the player only starts it. */
#include "utils/config.h"

#include <winsock2.h> /* before windows.h: the engine's page headers need it */
#include <windows.h>
#include <psapi.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "desktop/browser_history.h"
#include "netsurf/browser.h"
#include "netsurf/browser_window.h"
#include "netsurf/fetch.h"
#include "netsurf/misc.h"
#include "netsurf/mouse.h"
#include "netsurf/keypress.h"
#include "netsurf/netsurf.h"
#include "netsurf/plotters.h"
#include "netsurf/window.h"
#include "utils/file.h"
#include "utils/filepath.h"
#include "utils/messages.h"
#include "utils/nsoption.h"
#include "utils/nsurl.h"
#include "utils/log.h"
#include "utils/corestrings.h"
#include "html/form_internal.h"
#include "html/private.h"
#include "content/fetch.h"

#include "windows/bitmap.h"
#include "windows/fetch.h"
#include "windows/file.h"
#include "windows/findfile.h"
#include "windows/font.h"
#include "windows/gui.h"
#include "windows/plot.h"
#include "windows/schedule.h"

#include "HtmlViewFetch.h"
#include "HtmlViewFont.h"
#include "HtmlViewHost.h"
#include "HtmlViewImage.h"

HINSTANCE hinst;
char **G_resource_pathv;
char *G_config_path;

static const wchar_t kPageClass[] = L"OrvanHtmlPage";
static const int kLineStep = 30;

struct gui_window {
  struct browser_window *bw;
  HWND page;
  int scrollx, scrolly;
  int width, height;
  browser_mouse_state mouse;
  int pressedx, pressedy;
  bool caret; /* a field of a form takes the keys */
  /* The left button's presses that came one soon after another at one place (the system's double-click time
     and distance): the second is a double click, the third a triple click, the fourth a first again. */
  int clicks;
  DWORD clickTime;
  int clickx, clicky;
};

static HWND g_host;   /* the dialog's window that holds the page */
static HWND g_dialog; /* its parent, which hears what happens */
static struct gui_window *g_window;
static bool g_quit;
static wchar_t g_folder[MAX_PATH]; /* the lesson's folder, ending in '\\'; empty when not given */
static nsurl *g_home;               /* the page the view opened, where Home goes */

/* ---- What the dialog hears. */

static void Tell(DWORD what, const char *text) {
  if (!IsWindow(g_dialog)) return;
  COPYDATASTRUCT data = {.dwData = what, .cbData = text ? (DWORD)strlen(text) : 0, .lpData = (void *)text};
  DWORD_PTR result = 0;
  SendMessageTimeoutW(g_dialog, WM_COPYDATA, (WPARAM)(g_window ? g_window->page : NULL), (LPARAM)&data,
                      SMTO_ABORTIFHUNG, 2000, &result);
}

static void TellUrl(DWORD what, struct gui_window *gw) {
  if (gw == NULL || gw->bw == NULL) return;
  Tell(what, nsurl_access(browser_window_access_url(gw->bw)));
}

/* ---- Files. A page's own links and forms carry a name's letters as a browser does, UTF-8 escaped
   ("r%C3%A9ponse.html"), while the address the view opens a lesson's page by carries the code page's bytes:
   the engine's path of a file address is read part by part, a part that is UTF-8 taken as such into the code
   page that the engine opens files with, any other as it stands. */

static struct gui_file_table g_files;

static nserror FilePath(struct nsurl *url, char **path_out) {
  char *path = NULL;
  const nserror error = win32_file_table->nsurl_to_path(url, &path);
  if (error != NSERROR_OK) return error;
  const size_t n = strlen(path);
  char *out = malloc(n + 1);
  if (out == NULL) {
    free(path);
    return NSERROR_NOMEM;
  }
  size_t used = 0;
  for (size_t from = 0; from <= n;) {
    size_t end = from;
    while (end < n && path[end] != '\\' && path[end] != '/') ++end;
    bool wide = false;
    for (size_t i = from; i < end; ++i) wide |= (unsigned char)path[i] >= 0x80;
    wchar_t letters[MAX_PATH];
    int count = 0, bytes = 0;
    BOOL lost = FALSE;
    if (wide && end - from < MAX_PATH)
      count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path + from, (int)(end - from), letters, MAX_PATH);
    /* The code page's form is never longer than the UTF-8 one. */
    if (count > 0)
      bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, letters, count, out + used, (int)(end - from), NULL,
                                  &lost);
    if (bytes > 0 && !lost) {
      used += (size_t)bytes;
    } else {
      memcpy(out + used, path + from, end - from);
      used += end - from;
    }
    if (end < n) out[used++] = path[end];
    from = end + 1;
  }
  out[used] = 0;
  free(path);
  *path_out = out;
  return NSERROR_OK;
}

/* ---- Forms. The engine's form submission is linked wrapped (--wrap=form_submit): a form that sends to a file
   goes only to a file of the lesson's folder, read as the engine reads a file's address (escapes and all);
   one that sends elsewhere is not sent, and the dialog tells the student. Web addresses go as they are. */

nserror __real_form_submit(nsurl *page_url, struct browser_window *target, struct form *form,
                           struct form_control *submit_button);

/* Whether `path` (in the code page, as the engine opens it) names a file inside the lesson's folder. `full`
   receives the path with its folders resolved, as the student is told it (or the path as it came). */
static bool InLessonFolder(const char *path, wchar_t full[MAX_PATH]) {
  wchar_t wide[MAX_PATH];
  full[0] = 0;
  if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, wide, MAX_PATH)) return false;
  const DWORD n = GetFullPathNameW(wide, MAX_PATH, full, NULL);
  if (n == 0 || n >= MAX_PATH) {
    wcscpy(full, wide);
    return false;
  }
  const size_t folder = wcslen(g_folder);
  if (folder == 0 || n <= folder) return false;
  /* A stream of a file ("page.html:hidden") is no file of the folder. */
  if (wcschr(full + 2, L':') != NULL) return false;
  /* The file system's names match without case, by the system's upper-case table. */
  wchar_t start[MAX_PATH], head[MAX_PATH];
  wcscpy(start, g_folder);
  wcsncpy(head, full, folder);
  CharUpperBuffW(start, (DWORD)folder);
  CharUpperBuffW(head, (DWORD)folder);
  return wcsncmp(head, start, folder) == 0;
}

static void TellRefused(const wchar_t *path) {
  char text[MAX_PATH * 4];
  if (WideCharToMultiByte(CP_UTF8, 0, path, -1, text, sizeof text, NULL, NULL)) Tell(OV_HTMLVIEW_REFUSED, text);
}

/* ---- Loads. Every load of the engine (a page, a frame, an object, a picture, a style sheet, a script, a form's
   target, a redirection) starts with fetch_start, which is linked wrapped (--wrap=fetch_start): what a page
   may load is a file of the lesson's folder that is not a folder (the engine would list a folder's files), or
   a web address. The engine's own style sheets and icons come too. Anything else is not loaded, and the
   dialog tells the student. */

nserror __real_fetch_start(nsurl *url, nsurl *referer, fetch_callback callback, void *p, bool only_2xx,
                           const char *post_urlenc, const struct fetch_multipart_data *post_multipart,
                           bool verifiable, bool downgrade_tls, const char *headers[], struct fetch **fetch_out);

static bool SchemeIs(nsurl *url, const char *name) {
  lwc_string *scheme = nsurl_get_component(url, NSURL_SCHEME);
  const bool is = scheme != NULL && lwc_string_length(scheme) == strlen(name) &&
                  _strnicmp(lwc_string_data(scheme), name, strlen(name)) == 0;
  if (scheme) lwc_string_unref(scheme);
  return is;
}

static bool PathEndsWith(nsurl *url, const char *const *endings) {
  lwc_string *path = nsurl_get_component(url, NSURL_PATH);
  bool ends = false;
  if (path != NULL) {
    const size_t n = lwc_string_length(path);
    for (; *endings && !ends; ++endings) {
      const size_t m = strlen(*endings);
      ends = n > m && _strnicmp(lwc_string_data(path) + n - m, *endings, m) == 0;
    }
    lwc_string_unref(path);
  }
  return ends;
}

/* Whether the engine may load `url`; `shown` receives what the student is told of one it may not. */
static bool MayLoad(nsurl *url, wchar_t shown[MAX_PATH]) {
  shown[0] = 0;
  if (SchemeIs(url, "http") || SchemeIs(url, "https")) return true;
  /* The engine's style sheets (a page's own style elements among them) and icons, and its pages of errors
     (about:query/...) and the empty page. */
  static const char *const kEngineParts[] = {".css", ".ico", ".png", ".gif", NULL};
  static const char *const kStyle[] = {".css", NULL};
  if (SchemeIs(url, "resource") && PathEndsWith(url, kEngineParts)) return true;
  if (SchemeIs(url, "x-ns-css")) return true;
  if (SchemeIs(url, "about") && PathEndsWith(url, kStyle)) return true;
  if (SchemeIs(url, "about")) {
    lwc_string *path = nsurl_get_component(url, NSURL_PATH);
    const bool engine = path != NULL && (strcmp(lwc_string_data(path), "blank") == 0 ||
                                         strncmp(lwc_string_data(path), "query/", 6) == 0);
    if (path) lwc_string_unref(path);
    if (engine) return true;
  }
  if (SchemeIs(url, "file")) {
    /* A file of another machine ("file://server/share/...") is none of the lesson's. */
    lwc_string *host = nsurl_get_component(url, NSURL_HOST);
    const bool remote = host != NULL && lwc_string_length(host) > 0 &&
                        _stricmp(lwc_string_data(host), "localhost") != 0;
    if (host) lwc_string_unref(host);
    char *path = NULL;
    if (!remote && FilePath(url, &path) == NSERROR_OK) {
      /* Only a whole path from a drive ("c:\..."); the engine reads any other from the current folder. */
      const bool whole = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && path[2] == '\\';
      const bool inside = whole && InLessonFolder(path, shown);
      free(path);
      if (inside) {
        const DWORD attributes = GetFileAttributesW(shown);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
      }
      if (shown[0]) return false;
    }
  }
  MultiByteToWideChar(CP_UTF8, 0, nsurl_access(url), -1, shown, MAX_PATH);
  shown[MAX_PATH - 1] = 0;
  return false;
}

static void TellBlocked(const wchar_t *what) {
  char text[MAX_PATH * 4];
  if (WideCharToMultiByte(CP_UTF8, 0, what, -1, text, sizeof text, NULL, NULL)) Tell(OV_HTMLVIEW_BLOCKED, text);
}

nserror __wrap_fetch_start(nsurl *url, nsurl *referer, fetch_callback callback, void *p, bool only_2xx,
                           const char *post_urlenc, const struct fetch_multipart_data *post_multipart,
                           bool verifiable, bool downgrade_tls, const char *headers[], struct fetch **fetch_out) {
  wchar_t shown[MAX_PATH];
  if (!MayLoad(url, shown)) {
    NSLOG(netsurf, INFO, "refused: %s", nsurl_access(url));
    TellBlocked(shown);
    return NSERROR_PERMISSION;
  }
  return __real_fetch_start(url, referer, callback, p, only_2xx, post_urlenc, post_multipart, verifiable,
                            downgrade_tls, headers, fetch_out);
}

/* A page that goes elsewhere (a link, a script, a refresh) is let go before the engine stops the page it is
   on: one that may not load is refused and the page stays as it is. */
nserror __real_browser_window_navigate(struct browser_window *bw, nsurl *url, nsurl *referrer,
                                       enum browser_window_nav_flags flags, char *post_urlenc,
                                       struct fetch_multipart_data *post_multipart, struct hlcache_handle *parent);

nserror __wrap_browser_window_navigate(struct browser_window *bw, nsurl *url, nsurl *referrer,
                                       enum browser_window_nav_flags flags, char *post_urlenc,
                                       struct fetch_multipart_data *post_multipart, struct hlcache_handle *parent) {
  wchar_t shown[MAX_PATH];
  if (url != NULL && !SchemeIs(url, "javascript") && !MayLoad(url, shown)) {
    TellBlocked(shown);
    return NSERROR_OK;
  }
  return __real_browser_window_navigate(bw, url, referrer, flags, post_urlenc, post_multipart, parent);
}

nserror __wrap_form_submit(nsurl *page_url, struct browser_window *target, struct form *form,
                           struct form_control *submit_button) {
  nsurl *action = NULL;
  if (form != NULL && form->action != NULL && nsurl_create(form->action, &action) == NSERROR_OK) {
    lwc_string *scheme = nsurl_get_component(action, NSURL_SCHEME);
    bool file = false;
    if (scheme != NULL) {
      lwc_string_caseless_isequal(scheme, corestring_lwc_file, &file);
      lwc_string_unref(scheme);
    }
    char *path = NULL;
    bool refused = false;
    if (file) {
      wchar_t full[MAX_PATH] = L"";
      refused = FilePath(action, &path) != NSERROR_OK || !InLessonFolder(path, full);
      if (refused && full[0] == 0) MultiByteToWideChar(CP_UTF8, 0, nsurl_access(action), -1, full, MAX_PATH);
      if (refused) TellRefused(full);
      free(path);
    }
    nsurl_unref(action);
    if (refused) return NSERROR_OK;
  }
  return __real_form_submit(page_url, target, form, submit_button);
}

/* ---- Pages shown as objects. A page that another shows in an <object> is opened before it has been laid out,
   and the engine then measures its text for selection from a layout that is not there yet (which ended the
   program). The engine's measure is linked wrapped (--wrap=html_textselection_get_end): a page not laid out
   yet holds no text; it is measured again once it is. */

nserror __real_html_textselection_get_end(struct content *c, unsigned *end_idx);

nserror __wrap_html_textselection_get_end(struct content *c, unsigned *end_idx) {
  if (c == NULL || ((html_content *)c)->layout == NULL) {
    *end_idx = 0;
    return NSERROR_OK;
  }
  return __real_html_textselection_get_end(c, end_idx);
}

nserror win32_warning(const char *warning, const char *detail) {
  char text[512];
  snprintf(text, sizeof text, "%s %s", messages_get(warning ? warning : "Error"), detail ? detail : "");
  NSLOG(netsurf, INFO, "%s", text);
  return NSERROR_OK;
}

nserror win32_report_nserror(nserror error, const char *detail) {
  return win32_warning(messages_get_errorcode(error), detail);
}

void win32_set_quit(bool q) { g_quit = q; }

/* ---- Scrolling. */

static void ClampScroll(struct gui_window *gw) {
  int w = 0, h = 0;
  if (gw->bw == NULL || browser_window_get_extents(gw->bw, true, &w, &h) != NSERROR_OK) return;
  if (gw->scrollx > w - gw->width) gw->scrollx = w - gw->width;
  if (gw->scrolly > h - gw->height) gw->scrolly = h - gw->height;
  if (gw->scrollx < 0) gw->scrollx = 0;
  if (gw->scrolly < 0) gw->scrolly = 0;
}

static void UpdateScrollBars(struct gui_window *gw) {
  int w = 0, h = 0;
  if (gw->bw == NULL || browser_window_get_extents(gw->bw, true, &w, &h) != NSERROR_OK) return;
  ClampScroll(gw);
  SCROLLINFO si = {.cbSize = sizeof si, .fMask = SIF_ALL | SIF_DISABLENOSCROLL, .nMax = h - 1,
                   .nPage = (UINT)gw->height, .nPos = gw->scrolly};
  SetScrollInfo(gw->page, SB_VERT, &si, TRUE);
  si.nMax = w - 1;
  si.nPage = (UINT)gw->width;
  si.nPos = gw->scrollx;
  si.fMask = SIF_ALL;
  SetScrollInfo(gw->page, SB_HORZ, &si, TRUE);
}

static void ScrollTo(struct gui_window *gw, int x, int y) {
  const int oldx = gw->scrollx, oldy = gw->scrolly;
  gw->scrollx = x;
  gw->scrolly = y;
  ClampScroll(gw);
  if (gw->scrollx == oldx && gw->scrolly == oldy) return;
  UpdateScrollBars(gw);
  InvalidateRect(gw->page, NULL, FALSE);
}

static int ScrollPosition(struct gui_window *gw, int bar, WPARAM wparam) {
  SCROLLINFO si = {.cbSize = sizeof si, .fMask = SIF_ALL};
  GetScrollInfo(gw->page, bar, &si);
  const int page = bar == SB_VERT ? gw->height : gw->width;
  switch (LOWORD(wparam)) {
    case SB_TOP: return si.nMin;
    case SB_BOTTOM: return si.nMax;
    case SB_LINEUP: return si.nPos - kLineStep;
    case SB_LINEDOWN: return si.nPos + kLineStep;
    case SB_PAGEUP: return si.nPos - page;
    case SB_PAGEDOWN: return si.nPos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return si.nTrackPos;
    default: return si.nPos;
  }
}

/* ---- The page window. */

static browser_mouse_state Modifiers(void) {
  browser_mouse_state m = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= BROWSER_MOUSE_MOD_1;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= BROWSER_MOUSE_MOD_2;
  if (GetKeyState(VK_MENU) & 0x8000) m |= BROWSER_MOUSE_MOD_3;
  return m;
}

static browser_mouse_state CountClick(struct gui_window *gw, int x, int y) {
  const DWORD now = (DWORD)GetMessageTime();
  const bool again = gw->clicks > 0 && now - gw->clickTime <= GetDoubleClickTime() &&
                     abs(x - gw->clickx) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     abs(y - gw->clicky) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  gw->clicks = again ? gw->clicks % 3 + 1 : 1;
  gw->clickTime = now;
  gw->clickx = x;
  gw->clicky = y;
  return gw->clicks == 2 ? BROWSER_MOUSE_DOUBLE_CLICK : gw->clicks == 3 ? BROWSER_MOUSE_TRIPLE_CLICK : 0;
}

static void Paint(struct gui_window *gw, HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  if (gw->bw != NULL) {
    struct redraw_context ctx = {.interactive = true, .background_images = true, .plot = HtmlView_Plotters()};
    struct rect clip = {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
    plot_hdc = ps.hdc;
    browser_window_redraw(gw->bw, -gw->scrollx, -gw->scrolly, &clip, &ctx);
  }
  EndPaint(hwnd, &ps);
}

/* The page lies over the host window, and is hidden with it. It stays just above the dialog: a click on one of
   the dialog's buttons brings the dialog to the top, and the system keeps a window of another program that the
   dialog owns above it nowhere it can be relied on. */
static void Place(struct gui_window *gw) {
  RECT r;
  if (!IsWindow(g_host)) {
    g_quit = true;  // the dialog is gone
    return;
  }
  const bool shown = IsWindowVisible(g_host) && !IsIconic(g_dialog);
  GetWindowRect(g_host, &r);
  HWND above = GetWindow(g_dialog, GW_HWNDPREV);
  const bool inPlace = above == gw->page;
  SetWindowPos(gw->page, above == NULL ? HWND_TOP : above, r.left, r.top, r.right - r.left, r.bottom - r.top,
               (inPlace ? SWP_NOZORDER : 0) | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

static void Command(struct gui_window *gw, WPARAM command) {
  struct browser_window *bw = gw->bw;
  if (command == OV_HTMLVIEW_PLACE) Place(gw);
  if (bw == NULL) return;
  switch (command) {
    case OV_HTMLVIEW_BACK:
      if (browser_window_back_available(bw)) browser_window_history_back(bw, false);
      break;
    case OV_HTMLVIEW_FORWARD:
      if (browser_window_forward_available(bw)) browser_window_history_forward(bw, false);
      break;
    case OV_HTMLVIEW_REFRESH:
      browser_window_reload(bw, true);
      break;
    case OV_HTMLVIEW_STOP:
      browser_window_stop(bw);
      break;
    case OV_HTMLVIEW_HOME:
      /* Home is the lesson's page: the engine's own start page links to sites outside the lesson. */
      if (g_home != NULL) browser_window_navigate(bw, g_home, NULL, BW_NAVIGATE_HISTORY, NULL, NULL, NULL);
      break;
  }
}

static bool Key(struct gui_window *gw, WPARAM key) {
  switch (key) {
    case VK_UP: ScrollTo(gw, gw->scrollx, gw->scrolly - kLineStep); return true;
    case VK_DOWN: ScrollTo(gw, gw->scrollx, gw->scrolly + kLineStep); return true;
    case VK_LEFT: ScrollTo(gw, gw->scrollx - kLineStep, gw->scrolly); return true;
    case VK_RIGHT: ScrollTo(gw, gw->scrollx + kLineStep, gw->scrolly); return true;
    case VK_PRIOR: ScrollTo(gw, gw->scrollx, gw->scrolly - gw->height); return true;
    case VK_NEXT: ScrollTo(gw, gw->scrollx, gw->scrolly + gw->height); return true;
    case VK_HOME: ScrollTo(gw, 0, 0); return true;
    case VK_END: ScrollTo(gw, 0, 1 << 30); return true;
    case VK_BACK:
      /* In a field it deletes a letter (its character goes to the engine); elsewhere it goes back. */
      if (gw->caret) return false;
      Command(gw, OV_HTMLVIEW_BACK);
      return true;
    case VK_ESCAPE:
      /* Esc closes the view. The dialog is made the active window first: a dialog that ends active gives the
         activation back to the player's window, where the student types on. */
      SetForegroundWindow(g_dialog);
      PostMessageW(g_dialog, WM_CLOSE, 0, 0);
      return true;
    default: return false;
  }
}

static LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  struct gui_window *gw = (struct gui_window *)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (gw == NULL) return DefWindowProcW(hwnd, msg, wparam, lparam);
  const int x = (short)LOWORD(lparam), y = (short)HIWORD(lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(gw, hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      gw->width = LOWORD(lparam);
      gw->height = HIWORD(lparam);
      if (gw->bw) browser_window_schedule_reformat(gw->bw);
      return 0;
    case WM_VSCROLL:
      ScrollTo(gw, gw->scrollx, ScrollPosition(gw, SB_VERT, wparam));
      return 0;
    case WM_HSCROLL:
      ScrollTo(gw, ScrollPosition(gw, SB_HORZ, wparam), gw->scrolly);
      return 0;
    case WM_MOUSEWHEEL:
      ScrollTo(gw, gw->scrollx, gw->scrolly - GET_WHEEL_DELTA_WPARAM(wparam) * kLineStep * 3 / WHEEL_DELTA);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      gw->mouse = (msg == WM_LBUTTONDOWN ? BROWSER_MOUSE_PRESS_1 : BROWSER_MOUSE_PRESS_2) | Modifiers();
      /* A double click selects a word of a field, a triple click the field's line, as the engine does with
         them; the class takes no double clicks of the system's, which know no third. */
      if (msg == WM_LBUTTONDOWN) gw->mouse |= CountClick(gw, x, y);
      gw->pressedx = x + gw->scrollx;
      gw->pressedy = y + gw->scrolly;
      if (gw->bw) browser_window_mouse_click(gw->bw, gw->mouse, gw->pressedx, gw->pressedy);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const browser_mouse_state press = msg == WM_LBUTTONUP ? BROWSER_MOUSE_PRESS_1 : BROWSER_MOUSE_PRESS_2;
      const browser_mouse_state click = msg == WM_LBUTTONUP ? BROWSER_MOUSE_CLICK_1 : BROWSER_MOUSE_CLICK_2;
      if (gw->bw == NULL) return 0;
      if (gw->mouse & press) {
        browser_window_mouse_click(gw->bw, (gw->mouse & ~press) | click, x + gw->scrollx, y + gw->scrolly);
      } else {
        browser_window_mouse_track(gw->bw, 0, x + gw->scrollx, y + gw->scrolly);
      }
      gw->mouse = 0;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (gw->bw) {
        const int px = x + gw->scrollx, py = y + gw->scrolly;
        if ((gw->mouse & BROWSER_MOUSE_PRESS_1) && (abs(px - gw->pressedx) >= 5 || abs(py - gw->pressedy) >= 5)) {
          browser_window_mouse_click(gw->bw, BROWSER_MOUSE_DRAG_1, gw->pressedx, gw->pressedy);
          gw->mouse = (gw->mouse & ~BROWSER_MOUSE_PRESS_1) | BROWSER_MOUSE_HOLDING_1 | BROWSER_MOUSE_DRAG_ON;
        }
        browser_window_mouse_track(gw->bw, gw->mouse, px, py);
      }
      return 0;
    case WM_KEYDOWN:
      if (Key(gw, wparam)) return 0;
      break;
    case WM_CHAR:
      /* Letters, and in a field Backspace, Tab to the next field, Enter, which sends the field's form, and
         Ctrl+A, which selects the field's text. */
      if (gw->bw && (wparam >= 0x20 || (gw->caret && (wparam == NS_KEY_DELETE_LEFT || wparam == NS_KEY_TAB ||
                                                      wparam == NS_KEY_CR || wparam == NS_KEY_SELECT_ALL))))
        browser_window_key_press(gw->bw, (uint32_t)wparam);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT && GetPropW(hwnd, L"OvCursor")) {
        SetCursor((HCURSOR)GetPropW(hwnd, L"OvCursor"));
        return TRUE;
      }
      break;
    case WM_TIMER:
      Place(gw);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      g_quit = true;
      return 0;
    default:
      if (msg == OV_HTMLVIEW_COMMAND) {
        Command(gw, wparam);
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

/* ---- The engine's window calls. The view has one page window; a page that asks for a new window gets the
   same one. */

static struct gui_window *WindowCreate(struct browser_window *bw, struct gui_window *existing,
                                       gui_window_create_flags flags) {
  (void)existing;
  (void)flags;
  if (g_window != NULL) return NULL;
  struct gui_window *gw = calloc(1, sizeof *gw);
  if (gw == NULL) return NULL;
  RECT r;
  GetWindowRect(g_host, &r);
  gw->bw = bw;
  gw->page = CreateWindowExW(0, kPageClass, L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, g_dialog, NULL, hinst, NULL);
  if (gw->page == NULL) {
    free(gw);
    return NULL;
  }
  GetClientRect(gw->page, &r);
  gw->width = r.right;
  gw->height = r.bottom;
  SetWindowLongPtrW(gw->page, GWLP_USERDATA, (LONG_PTR)gw);
  SetTimer(gw->page, 1, 500, NULL);
  font_hwnd = gw->page;
  g_window = gw;
  Tell(OV_HTMLVIEW_READY, NULL);
  return gw;
}

static void WindowDestroy(struct gui_window *gw) {
  if (gw == NULL) return;
  if (IsWindow(gw->page)) {
    SetWindowLongPtrW(gw->page, GWLP_USERDATA, 0);
    DestroyWindow(gw->page);
  }
  if (g_window == gw) g_window = NULL;
  free(gw);
  g_quit = true;
}

static nserror WindowInvalidate(struct gui_window *gw, const struct rect *rect) {
  if (rect == NULL) {
    InvalidateRect(gw->page, NULL, FALSE);
  } else {
    RECT r = {rect->x0 - gw->scrollx, rect->y0 - gw->scrolly, rect->x1 - gw->scrollx, rect->y1 - gw->scrolly};
    InvalidateRect(gw->page, &r, FALSE);
  }
  return NSERROR_OK;
}

static bool WindowGetScroll(struct gui_window *gw, int *sx, int *sy) {
  *sx = gw->scrollx;
  *sy = gw->scrolly;
  return true;
}

static nserror WindowSetScroll(struct gui_window *gw, const struct rect *rect) {
  ScrollTo(gw, rect->x0, rect->y0);
  return NSERROR_OK;
}

static nserror WindowGetDimensions(struct gui_window *gw, int *width, int *height) {
  *width = gw->width;
  *height = gw->height;
  return NSERROR_OK;
}

static nserror WindowEvent(struct gui_window *gw, enum gui_window_event event) {
  switch (event) {
    case GW_EVENT_UPDATE_EXTENT:
      UpdateScrollBars(gw);
      break;
    case GW_EVENT_REMOVE_CARET:
      if (gw->caret) DestroyCaret();
      gw->caret = false;
      break;
    case GW_EVENT_START_THROBBER:
      TellUrl(OV_HTMLVIEW_LOADING, gw);
      break;
    case GW_EVENT_STOP_THROBBER:
      TellUrl(OV_HTMLVIEW_LOADED, gw);
      break;
    case GW_EVENT_NEW_CONTENT:
      gw->scrollx = gw->scrolly = 0;
      UpdateScrollBars(gw);
      break;
    default:
      break;
  }
  return NSERROR_OK;
}

static void WindowSetTitle(struct gui_window *gw, const char *title) {
  (void)gw;
  Tell(OV_HTMLVIEW_TITLE, title);
}

static void WindowSetPointer(struct gui_window *gw, enum gui_pointer_shape shape) {
  LPCWSTR id = (LPCWSTR)IDC_ARROW;
  switch (shape) {
    case GUI_POINTER_POINT: id = (LPCWSTR)IDC_HAND; break;
    case GUI_POINTER_CARET: id = (LPCWSTR)IDC_IBEAM; break;
    case GUI_POINTER_WAIT: id = (LPCWSTR)IDC_WAIT; break;
    case GUI_POINTER_PROGRESS: id = (LPCWSTR)IDC_APPSTARTING; break;
    default: break;
  }
  HCURSOR cursor = LoadCursorW(NULL, id);
  SetPropW(gw->page, L"OvCursor", cursor);
  SetCursor(cursor);
}

static void WindowPlaceCaret(struct gui_window *gw, int x, int y, int height, const struct rect *clip) {
  (void)clip;
  gw->caret = true;
  CreateCaret(gw->page, NULL, 1, height);
  SetCaretPos(x - gw->scrollx, y - gw->scrolly);
  ShowCaret(gw->page);
}

static struct gui_window_table window_table = {
    .create = WindowCreate,
    .destroy = WindowDestroy,
    .invalidate = WindowInvalidate,
    .get_scroll = WindowGetScroll,
    .set_scroll = WindowSetScroll,
    .get_dimensions = WindowGetDimensions,
    .event = WindowEvent,
    .set_title = WindowSetTitle,
    .set_pointer = WindowSetPointer,
    .place_caret = WindowPlaceCaret,
};

static struct gui_misc_table misc_table = {
    .schedule = win32_schedule,
};

/* ---- Start-up. */

static nserror SetDefaults(struct nsoption_s *defaults) {
  (void)defaults;
  nsoption_set_charp(font_sans, strdup("DejaVu Sans"));
  nsoption_set_charp(font_serif, strdup("DejaVu Serif"));
  nsoption_set_charp(font_mono, strdup("DejaVu Sans Mono"));
  nsoption_set_charp(font_cursive, strdup("DejaVu Sans"));
  nsoption_set_charp(font_fantasy, strdup("DejaVu Sans"));
  nsoption_setnull_charp(homepage_url, strdup(NETSURF_HOMEPAGE));
  /* Pages run their scripts, as a lesson's pages expect of a browser. */
  nsoption_set_bool(enable_javascript, true);
  return NSERROR_OK;
}

/* A file's address for the engine: "file:///" and the path with '/' between its folders, every byte but a
   letter, a digit, "-._~/" and the drive's colon escaped. The engine reads the escapes back into the path it
   opens, so a '#', '?' or '%' of a name stays a letter of the name: unescaped, the first two would end the path
   at a fragment or a query, and the engine's normalising would read "%2e%2e" as "..". */
static nserror FileUrl(const char *path, nsurl **url) {
  static const char kHex[] = "0123456789ABCDEF";
  const size_t n = strlen(path);
  char *text = malloc(3 * n + 16);
  if (text == NULL) return NSERROR_NOMEM;
  char *out = text + sprintf(text, "file:///");
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)path[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("-._~/", c) ||
        (c == ':' && i == 1)) {
      *out++ = (char)c;
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    }
  }
  *out = 0;
  const nserror error = nsurl_create(text, url);
  free(text);
  return error;
}

/* ---- The watch. A thread of its own, so that it acts while a page's script or layout holds the window's
   thread: the helper ends when the player has ended (killed, too, when nobody closed the view), and when the
   page has taken more memory than the bound, after telling the dialog, which tells the student. */

enum { kMemoryBoundMB = 1024, kWatchMs = 100 };

static DWORD WINAPI Watch(void *player) {
  for (;;) {
    if (WaitForSingleObject((HANDLE)player, kWatchMs) != WAIT_TIMEOUT) TerminateProcess(GetCurrentProcess(), 3);
    PROCESS_MEMORY_COUNTERS used = {.cb = sizeof used};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &used, sizeof used) &&
        used.PagefileUsage > (SIZE_T)kMemoryBoundMB * 1024 * 1024) {
      char bound[16];
      snprintf(bound, sizeof bound, "%d", kMemoryBoundMB);
      Tell(OV_HTMLVIEW_OVER_MEMORY, bound);
      TerminateProcess(GetCurrentProcess(), 4);
    }
  }
}

static bool StartWatch(void) {
  DWORD id = 0;
  GetWindowThreadProcessId(g_dialog, &id);
  HANDLE player = id ? OpenProcess(SYNCHRONIZE, FALSE, id) : NULL;
  if (player == NULL) return false;
  HANDLE thread = CreateThread(NULL, 64 * 1024, Watch, player, 0, NULL);
  if (thread == NULL) return false;
  CloseHandle(thread);
  return true;
}

static int Fail(const char *what) {
  Tell(OV_HTMLVIEW_FAILED, what);
  return 1;
}

/* The main loop: messages, and the engine's scheduled work between them. */
static void Run(void) {
  while (!g_quit) {
    const int timeout = schedule_run();
    MSG msg;
    BOOL got;
    if (timeout == 0) {
      got = PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE);
    } else {
      UINT_PTR timer = timeout > 0 ? SetTimer(NULL, 0, (UINT)timeout, NULL) : 0;
      got = GetMessageW(&msg, NULL, 0, 0);
      if (timer) KillTimer(NULL, timer);
      if (got == 0) break;  // WM_QUIT
    }
    if (got > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  (void)show;
  hinst = instance;
  int argc = 0;
  LPWSTR *argw = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argw == NULL || (argc != 3 && argc != 4)) return 2;
  g_host = (HWND)(INT_PTR)_wtoi64(argw[1]);
  if (!IsWindow(g_host)) return 2;
  g_dialog = GetParent(g_host);
  if (!StartWatch()) return Fail("The HTML view could not watch the player.");
  if (argc == 4) {
    const DWORD n = GetFullPathNameW(argw[3], MAX_PATH - 1, g_folder, NULL);
    if (n == 0 || n >= MAX_PATH - 1) return Fail("The lesson's folder is too long.");
    if (g_folder[n - 1] != L'\\') wcscat(g_folder, L"\\");
  }
  /* A web address in UTF-8; a file's path in the code page, which is what the engine's file reading opens it
     with (its file: address carries those bytes escaped and gives them back unchanged). */
  char address[2048];
  const size_t schemeChars = wcsspn(argw[2], L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
  const BOOL web = schemeChars >= 2 && argw[2][schemeChars] == L':';
  BOOL lost = FALSE;
  /* A path's folders are parted by '/' before it is narrowed: in a double-byte code page the second byte of a
     letter can be a '\\'. */
  if (!web)
    for (wchar_t *c = argw[2]; *c; ++c)
      if (*c == L'\\') *c = L'/';
  if (!WideCharToMultiByte(web ? CP_UTF8 : CP_ACP, web ? 0 : WC_NO_BEST_FIT_CHARS, argw[2], -1, address,
                           sizeof address, NULL, web ? NULL : &lost))
    return Fail("The address is too long.");
  LocalFree(argw);
  if (lost) return Fail("The page cannot be opened: its path has letters that the system's code page lacks.");

  g_files = *win32_file_table;
  g_files.nsurl_to_path = FilePath;
  struct netsurf_table table = {
      .misc = &misc_table,
      .window = &window_table,
      .fetch = win32_fetch_table,
      .file = &g_files,
      .utf8 = win32_utf8_table,
      .bitmap = win32_bitmap_table,
      .layout = win32_layout_table,
  };
  if (netsurf_register(&table) != NSERROR_OK) return Fail("The HTML engine could not start.");

  /* The engine's style sheets and messages are resources of this program; files beside it come next. */
  wchar_t self[MAX_PATH];
  char folder[MAX_PATH * 3];
  const DWORD n = GetModuleFileNameW(NULL, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return Fail("The HTML view could not find its folder.");
  *wcsrchr(self, L'\\') = 0;
  WideCharToMultiByte(CP_ACP, 0, self, -1, folder, sizeof folder, NULL, NULL);
  char respath[MAX_PATH * 3 + 16];
  snprintf(respath, sizeof respath, "%s\\htmlview", folder);
  G_resource_pathv = nsws_init_resource(respath);
  G_config_path = NULL;
  if (nsoption_init(SetDefaults, &nsoptions, &nsoptions_default) != NSERROR_OK)
    return Fail("The HTML engine's settings could not be made.");
  const uint8_t *messages;
  size_t size;
  if (nsw32_get_resource_data("messages", &messages, &size) == NSERROR_OK) messages_add_from_inline(messages, size);

  if (netsurf_init(NULL) != NSERROR_OK) return Fail("The HTML engine could not start.");
  /* Without the system's decoders a page shows no PNG or JPEG picture, and nothing else is lost. */
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  HtmlView_RegisterImages();
  if (HtmlView_RegisterFetchers() != NSERROR_OK) return Fail("The HTML view cannot load web pages.");
  HDC screen = GetDC(NULL);
  browser_set_dpi(GetDeviceCaps(screen, LOGPIXELSY) > 10 ? GetDeviceCaps(screen, LOGPIXELSY) : 96);
  ReleaseDC(NULL, screen);
  nsoption_set_bool(target_blank, false);

  WNDCLASSEXW wc = {.cbSize = sizeof wc};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PageProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  wc.lpszClassName = kPageClass;
  if (!RegisterClassExW(&wc)) return Fail("The HTML view's window could not be made.");

  /* A web address as it stands; a file by its path ("c:/lessons/page.htm"). */
  nsurl *url = NULL;
  nserror error = web ? nsurl_create(address, &url) : FileUrl(address, &url);
  if (error == NSERROR_OK) {
    error = browser_window_create(BW_CREATE_HISTORY, url, NULL, NULL, NULL);
    g_home = url;
  }
  if (error != NSERROR_OK) {
    char what[300];
    snprintf(what, sizeof what, "The address cannot be opened: %s", messages_get_errorcode(error));
    return Fail(what);
  }
  Run();
  netsurf_exit();
  nsurl_unref(g_home);
  nsoption_finalise(nsoptions, nsoptions_default);
  return 0;
}
