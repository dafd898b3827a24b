// The language information library (ovkey.dll): data-file lookup, the installed languages and the language
// menu, per-thread state, the help-topic hook and shared strings. The suite's programs bind these exports by
// the ordinals of ovkey.def; names, texts and file names are 8-bit in the system code page.
#pragma once

#include <windows.h>

#include <cstdint>

#include "langinfo/CharFontSpec.h"
#include "langinfo/core/StrStorage.h"

extern "C" {

// --- Data files and per-thread state ---------------------------------------------------------------------

// Looks `name` up in the data folder, then in the library's own folder, and copies the full path of the first
// file (FindDataFile) or folder (FindDataFolder) of that name into `buffer`. When neither has it: with
// `mustExist` non-zero the result is null; otherwise the buffer receives the path the file would have in the
// data folder. A path that does not fit `size` (terminator included) is a failure. On failure the buffer is
// zeroed and the result is null; on success the result is `buffer`.
const char* WINAPI FindDataFile(const char* name, int mustExist, char* buffer, unsigned long size);
const char* WINAPI FindDataFolder(const char* name, int mustExist, char* buffer, unsigned long size);

// Copies the data folder (with its trailing backslash, at most 259 characters) into a buffer of at least 260
// bytes; 1, or 0 for a null buffer.
int WINAPI GetWinorvanHome(char* buffer);

// Makes an existing folder the data folder; 1, or 0 (nothing changed) when it is no folder or would not fit in
// 259 characters with its trailing backslash.
int WINAPI KeySetDataFolderPath(const char* path);

// The calling thread's record, created on the thread's first call that needs it and freed when the thread ends.
struct KeyThreadState {
    HWND browserDialog;     // this thread's Unicode character-selection dialog
    HWND keyboardPopup;     // this thread's keyboard-help popup
    HWND browserClient;     // receives the characters the browser inserts
    UINT browserClientMsg;  // ... with this message (default: the registered "UnicodeBrowser")
    HWND closeNotify;       // told when the browser or the keyboard help closes
    UINT closeNotifyMsg;    // ... with this message (default: the registered "UnicodeBrowser")
    HWND cangjieWindow;     // this thread's Cangjie window
    int32_t cangjieX;       // its saved position
    int32_t cangjieY;
};

// Stores the thread's Cangjie window and, when `position` is given, its position; returns the record (null when
// it could not be made).
KeyThreadState* WINAPI KeySetCangjieInfo(HWND cangjie, const POINT* position);
// The thread's Cangjie window (null when none); fills `position` when given.
HWND WINAPI KeyGetCangjieInfo(POINT* position);

// The previous language (a 16-bit LanguageID) of the whole process.
UINT WINAPI SetPrevLangID(UINT languageId);  // returns the value kept
UINT WINAPI GetPrevLangID(void);

// --- Installed languages ---------------------------------------------------------------------------------

// How a language query finds its language; the key is an 8-bit Name pointer for LangByName, a number otherwise.
enum LangLookupMode { LangByName = 0, LangCurrent = 1, LangByIndex = 2, LangByLanguageID = 3, LangByScriptID = 4 };

// The full path of winorvan.ini, found once; when it is missing a box says so and the path it would have in the
// data folder is used from then on.
const char* WINAPI KeyGetIniFilePath(void);
// The full path of the default language's INI file; non-zero when found (the buffer is empty otherwise).
int WINAPI GetDefaultLangIni(unsigned long size, char* buffer);
// The full path of the INI file listed as Language<id> in winorvan.ini; non-zero when found.
int WINAPI GetLangIniFileFromId(UINT languageId, unsigned long size, char* buffer);

WORD WINAPI LanguageCount(void);
WORD WINAPI GetCurrentLangOffset(void);                  // 0xFFFF before a language is current
int WINAPI QueryLanguages(WORD* ids, int n);             // LanguageIDs of the first min(n, count) languages
int WINAPI GetLangName(char* buffer, int mode, LONG_PTR key);  // buffer of 75 bytes; untouched when not found
int WINAPI IsRightLeft(int mode, LONG_PTR key);
int WINAPI KeyIsLangRightToLeft(UINT languageId);
int WINAPI IsPositionDependent(int mode, LONG_PTR key);
UINT WINAPI GetCharSet(int mode, LONG_PTR key);
UINT WINAPI GetLangID(int mode, LONG_PTR key);
UINT WINAPI GetScriptID(int mode, LONG_PTR key);
UINT WINAPI GetDeadKey(int mode, LONG_PTR key);
int WINAPI SetDeadKey(int mode, LONG_PTR key, UINT virtualKey);  // in memory only
// which: 0 DictFile, 1 IndexFile, other: nothing. The buffer (15 bytes) is emptied first.
int WINAPI GetDictFileName(char* buffer, int which, int mode, LONG_PTR key);
int WINAPI IsLanguagePresent(const char* name);          // case-insensitive

// Makes a language current and loads its keyboard; with `update` non-zero and both a popup and a frame given,
// renames the frame's menu-bar item at `position` after the language and checks it in the popup.
int WINAPI LoadKeyBindings(int mode, LONG_PTR key, HMENU popup, HWND frame, int position, int update);
// Builds the language popup into `bar` at `position`, one item per language from `firstId` up to `lastId`;
// style 0 adds Add Language (lastId + 1) and Delete Language (lastId + 2). Null on failure, after showing a
// load error recorded since the last build.
HMENU WINAPI CreateLanguageMenu(HMENU bar, int position, UINT firstId, UINT lastId, int style);
// The Name of a language INI file that could be added (a static buffer valid until the next call), or null.
const char* WINAPI LangName(const char* file);
// Adds the language of an INI file; `file` is cut to its upper-cased base name. The new popup, or null.
HMENU WINAPI AddLanguage(char* file, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId);
// Removes a language (never the default one). The new popup, or null.
HMENU WINAPI DeleteLanguage(const char* name, HMENU popup, HWND frame, int position, UINT firstId, UINT lastId);

// --- Help-topic hook -------------------------------------------------------------------------------------

// show 0: non-zero when help exists for the topic type; show 1: shows it, non-zero on success.
typedef int(CALLBACK* KeyHelpProc)(HWND owner, int type, int show);
KeyHelpProc WINAPI KeySetHelpCallback(KeyHelpProc proc);  // returns the previous one
int CALLBACK KeyDefaultHelpProc(HWND owner, int type, int show);
int WINAPI KeyIsHelpTopicOK(HWND dialog, int type, int buttonId);   // shows or hides the Help button
int WINAPI KeyShowHelpTopic(HWND dialog, int type, int buttonId);   // disables the button when help failed

// --- Shared strings --------------------------------------------------------------------------------------

void WINAPI KeyInitStr(ovkey::Str8* s);
void WINAPI KeyInitWStr(ovkey::Str16* s);

// --- Font engine -----------------------------------------------------------------------------------------
// Each character is drawn, measured or selected in a font that can show it: the first Unicode font of
// ovfnt32.inf that covers it, else the legacy font of its render code, else a middle dot. The Face variants try
// the record's face first. Fonts handed out stay the library's: callers delete them only through Fnt_Destroy.

// The extent of `ch` in the font chosen for it; non-zero on success.
int WINAPI Fnt_MeasureChar(HDC dc, WCHAR ch, const CharFontSpec* spec, SIZE* size);
int WINAPI Fnt_MeasureFaceChar(HDC dc, WCHAR ch, const CharFontSpec* spec, SIZE* size);
// Draws `ch` with its top-left corner at (x, y) and, when `size` is given, measures it: the measuring result,
// 0 when not asked. The font chosen stays selected in the context (as with every draw, measure and select).
int WINAPI Fnt_DrawChar(HDC dc, WCHAR ch, const CharFontSpec* spec, int x, int y, SIZE* size);
int WINAPI Fnt_DrawFaceChar(HDC dc, WCHAR ch, const CharFontSpec* spec, int x, int y, SIZE* size);
// The common drawing routine: `face` is the preferred face, or null.
int WINAPI Fnt_DrawCharBoth(HDC dc, WCHAR ch, int sizeClass, int style, const char* face, int x, int y,
                            SIZE* size);
// Selects the font chosen for `ch` into the context and leaves it there; returns it (null on failure).
HFONT WINAPI Fnt_SelectFont(HDC dc, WCHAR ch, const CharFontSpec* spec);
HFONT WINAPI Fnt_SelectFace(HDC dc, WCHAR ch, const CharFontSpec* spec);
// The legacy font of `index` (0-255) for the character format, kept in the library's slots. An empty face becomes the
// index's face; with `keep` zero the record's face is given back as it came, otherwise it holds the face used.
HFONT WINAPI Fnt_Create(HDC dc, CharFontSpec* spec, int index, int keep);
// A new legacy font that the caller owns, or null (no language to take its height from, or a bad index).
HFONT WINAPI CreateWinOrvFont(const CharFontSpec* spec, int index);
// Deletes a legacy font, or with null every font and the font lists, which are read again on next use; 1.
int WINAPI Fnt_Destroy(HFONT font);
int WINAPI Fnt_EnumerateFonts(void);  // Fnt_Destroy(null); 1
void WINAPI Fnt_ClearCache(void);     // lets go of the cached Unicode fonts
// A font-enumeration callback: sets the byte that `flag` points to to 1 and stops the enumeration.
int CALLBACK Fnt_EnumFontsProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM flag);
// The render code of `ch` (legacy font index * 256 + glyph byte); `ch` itself without render tables.
WORD WINAPI RTW_GetRenderCode(WCHAR ch);

// --- Key translation, character classes and positional forms ----------------------------------------------
// Characters are UTF-16 code units (the low 16 bits of the argument); results are 16-bit values in 32 bits. The
// key functions answer from the held keyboard (the current language's, once LoadKeyBindings made it current)
// and give their input back (0 for ToneOf and the tests) while none is held. The file-based tests answer from
// winorvan.ogi, read once on first need; without it they answer "no" and the mappings give their input.

UINT WINAPI MapChar(UINT ch);                         // the key map's character for a typed one, else ch
// The first output of the keyboard's Ctrl combination for `key` when `control` is non-zero; else the key,
// lower-cased in the system code page first when it is below 256 and `keepCase` is 0.
UINT WINAPI CntrlWord(UINT key, int keepCase, int control);

// What ComboWord fills in: how many characters before the caret the outputs replace (keys consumed - 1), how
// many outputs there are, and the outputs. The caller gives room for `room` outputs (at least 1).
struct ComboResult {
    uint8_t consumed;
    uint8_t count;
    uint16_t chars[1];  // `room` characters in the caller's record
};
// Appends `key` to the caller's zero-terminated key sequence of `sequenceSize` units (when it has room for the
// key and the terminator; a full sequence is left as it was, the match still takes the key into account) and
// fills `result` from the combination that takes the longest tail of the keys: the first in the file among
// those of that length whose outputs fit `room`. Without a match the result is the key alone (consumed 0).
// 1 when a keyboard is held, else 0 (the result then holds the key alone); 0 for a null result or no room.
int WINAPI ComboWord(uint16_t* sequence, UINT sequenceSize, UINT key, ComboResult* result, UINT room);
int WINAPI IsAnAccentChar(UINT key);                  // 1 for an accent key of the held keyboard
UINT WINAPI ToAccent(UINT ch, UINT accentKey);        // ch with the accent of that key, else ch
UINT WINAPI ToNumAccent(UINT ch, UINT n);             // the n-th toned form of ch (n from 1), else ch
UINT WINAPI ToneOf(UINT ch);                          // the tone number of a toned vowel, else 0 (0 for U+00FC)

int WINAPI IsNonSpacingMark(UINT ch);
int WINAPI IsPunc(UINT ch);
int WINAPI IsUpper(UINT ch);
int WINAPI IsLower(UINT ch);
int WINAPI IsAccent(UINT ch);
UINT WINAPI ToUpper(UINT ch);
UINT WINAPI ToLower(UINT ch);
UINT WINAPI UnAccent(UINT ch);                        // U+00FC is always its own base

// The held keyboard's classes: 0x01 alpha, 0x02 punctuation, 0x04 space, 0x08 digit, 0x10 upper, 0x20 lower,
// 0x40 accented, 0x80 vowel. One class is tested: the first set bit in the order 01 02 04 08 80 10 20 40.
int WINAPI IsAnyOf(UINT ch, UINT mask);
int WINAPI IsAlpha(UINT ch);
int WINAPI IsSpace(UINT ch);
int WINAPI IsDigit(UINT ch);
int WINAPI IsVowel(UINT ch);                          // the vowel list and its toned (accented) forms
int WINAPI IsConsonant(UINT ch);                      // alphabetic and not a vowel

// Positional forms (0 isolated, 1 initial, 2 medial, 3 final), while the current language is position-dependent.
int WINAPI IsPDepChar(UINT ch);
int WINAPI IsPosition(UINT ch, int form);
UINT WINAPI ToPosition(UINT ch, int form);
// Replaces triple[1] by its form between triple[0] and triple[2]; returns `triple`.
uint16_t* WINAPI FixPosition(uint16_t* triple);

// --- Unicode character selection -------------------------------------------------------------------------
// The browser inserts a character with SendMessage(client, client message, UTF-16 unit, 255) and tells the
// close-notify window that it (or the keyboard help) closed with PostMessage(window, message, closing window, 1).

HWND WINAPI Mle_uniscroll(HWND owner);                 // the thread's browser dialog, created when there is none
void WINAPI KeySetBrowserClient(HWND client, UINT message);
HWND WINAPI KeyGetBrowserClient(UINT* message);        // `message` may be null
void WINAPI KeyUnsetBrowserClient(HWND client);        // only when `client` is the thread's client
void WINAPI KeySetBrowserClose(HWND window, UINT message);
INT_PTR CALLBACK UniDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK UnicodeBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Keyboard help ----------------------------------------------------------------------------------------

HWND WINAPI PopupKeyboardHelp(int unused, HWND owner);  // the thread's popup, created when there is none
void WINAPI UpdateKeyboardHelp(HWND window);            // follows a language change; repaints `window` too
HWND WINAPI DoIHaveaKeyboard(HWND owner);               // the thread's popup when `owner` owns it, else null
LRESULT CALLBACK PopupHelpWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int WINAPI GetHelpKeyboardType(void);                   // [WinOrvan] KeyboardType: 0, 1 or 2

}  // extern "C"
