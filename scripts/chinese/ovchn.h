// The Chinese library (ovchn.dll): the process-wide search-mode word and its options, the language tests and
// the search-mode status window. Programs bind these exports by the ordinals of ovchn.def.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// --- Search-mode word (process-wide; the editors keep their own copy per window and pass it in) ----------

// Reads the options Word, Tone, Def, NoDisk, Simple, NoConvt, NoCache and Net of `section` of winorvan.ini into
// the search-mode word: each sets its bit when its value is exactly "Yes". Runs once per process: later calls
// answer 1 at once. 0 for a null section.
int WINAPI InitChineseOptions(const char* section);
WORD WINAPI ChnGetSearchMode(void);
WORD WINAPI ChnSetSearchMode(WORD mode);        // replaces the word; returns it
WORD WINAPI SetSrchMode(WORD bits);             // sets the bits; returns the new word
WORD WINAPI UnSetSrchMode(WORD bits);           // clears the bits; returns the new word
// Clears the bits when any of them is set, else sets them: returns the bits when they are now set, 0 when cleared.
WORD WINAPI ToggleSrchMode(WORD bits);

// --- Language tests (against the language library's current language) -----------------------------------

int WINAPI IsLangChinese(void);                 // 1 when the current language's ScriptID is 41-50
int WINAPI IsLangCangjie(void);                 // 1 when it is 61-70
int WINAPI ChnIsLangIdChinese(WORD languageId);
int WINAPI ChnIsLangIdCangjie(WORD languageId);

// --- Tone marks while typing pinyin ------------------------------------------------------------------------

// What to put in for a typed character: the output replaces `replace` characters before the caret. The caller
// gives room for `room` characters.
struct PinyinToneEdit {
    uint8_t replace;
    uint8_t count;
    uint16_t chars[1];
};
// A tone digit 1-4 typed after `text`, the zero-terminated pinyin before the caret, puts the tone on the vowel
// that carries it; a vowel typed after a toned i, u or ü takes its tone over. The vowels and tones are the
// current keyboard's. `text` is changed in place to its new form and `out` says what to put in: preset to the
// typed character alone, which is also what it says when the change does not fit `room` (the text then stays
// as it was). 0 when `ch` is neither vowel nor tone digit and the text is empty, or for a null `out` or no
// room; else 1. A null `text` counts as an empty one.
int WINAPI TonePinyinString(WCHAR* text, UINT ch, PinyinToneEdit* out, UINT room);

// --- Chinese word selection ----------------------------------------------------------------------------

// The caller's result: byte 0 the number of characters n of the chosen word (0 for none), from byte 2 its
// characters with the high byte first, at byte 12 (for words of up to five characters) the two-letter
// abbreviation of its fourth word class, from byte 17 a copy of its dictionary record.
struct ChineseSelection {
    BYTE bytes[68];
};
static_assert(sizeof(ChineseSelection) == 68, "record layout shared with the suite's programs");

// Parses the pinyin (at most 55 characters; a capital first letter searches proper nouns, a tone on the first
// syllable matches tones), searches the dictionary and, with several candidates, lets the user choose in the
// "Chinese Selection" dialog. 1 when a word was chosen and the result filled; 0 after a box saying what failed,
// or when the user chose nothing.
int WINAPI ChineseSelect(ChineseSelection* result, const WCHAR* pinyin, WORD searchMode);
// Runs the search options dialog on a copy of the mode: the edited mode after OK, else the mode passed in.
WORD WINAPI UpdateChineseMenu(WORD mode);
// Draws `count` characters, given as big-endian UTF-16 pairs, from (x, y) in the medium size; 0.
int WINAPI ChinTextOut(HDC dc, int x, int y, const BYTE* chars, int count);
INT_PTR CALLBACK ChineseListBoxDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ChineseSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The word-class choice; its creation parameter is a word record, and it ends with the chosen class code.
INT_PTR CALLBACK WordClassDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Resets the word-class predictor's context: mode 0 empties it, mode 1 starts a sentence; 0.
int WINAPI ClearAheadWCLink(int mode);

// --- The search-mode status window ----------------------------------------------------------------------

// Creates the status window ("StatusWindow": eight toggle buttons for the most used search-mode bits and the
// toned pinyin of the last chosen word) as a hidden child of `parent`, 330 x 28 at (5, client bottom - 30).
// The parent keeps the handle, shows it and lays it out; null on failure.
HWND WINAPI CreateOVStatusWindow(HWND parent);
// Repaints the buttons and the text of a status window at once (after the search mode changed); a null
// window is ignored.
void WINAPI PaintStatusButtons(HWND statusWindow);
LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The text area's procedure: it draws the status text with the language library's fonts.
LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// --- The Cangjie input window ----------------------------------------------------------------------------
// A tool window ("CangjieWindow", one per thread) in which a Cangjie code of up to five letters is typed or built
// with the radical keys; the chosen character goes to the language library's browser client of the thread as
// its message with the character as wParam.

// An edit window of a Cangjie language got the focus: shows the thread's Cangjie window for it, made anew (at
// the old one's place) when the edit window is in another top-level window. Non-zero when shown, 0 when the
// window could not be made (a box said why).
LRESULT WINAPI ChnFocusCangjieInput(HWND edit);
// The edit window lost the focus to `activated`: the Cangjie window hides unless the focus went into it or came
// back. Non-zero when a visible Cangjie window was told.
BOOL WINAPI ChnUnfocusCangjieInput(HWND edit, HWND activated);
// After a language change of the focused edit window: opens the Cangjie window for it when `reopen` is set,
// else hides it. Nothing when `edit` has not the focus. The focus window.
HWND WINAPI ChnResetCangjieState(HWND edit, int reopen);
LRESULT CALLBACK CangWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Kept for old callers: makes nothing; 0.
HWND WINAPI CreateCangjieWindow(LPVOID unused);

}
