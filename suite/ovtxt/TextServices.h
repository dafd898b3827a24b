// The text services' exports, as their callers bind them (by the ordinals of ovtxt.def). Strings are
// zero-terminated UTF-16 unless marked 8-bit; 8-bit text is in the ANSI code page. Every copy ends with a
// terminator: a copy limited to n characters needs room for n + 1.
#pragma once

#include <windows.h>

extern "C" {

// Compiles a folder description ("winorvan.dir", 8-bit path) into the include file of the same name with
// ".ovi"; `reserved` is 0. Non-zero when the include file was written; a failure leaves a log beside the source.
BOOL WINAPI lzelCompileInclude(LPCSTR description, int reserved);
// Compiles a lesson script (.ZEL, 8-bit path) into the compiled lesson of the same name with ".OVL". Non-zero when
// it was written; a failed compile leaves no compiled lesson behind, and a log beside the script.
BOOL WINAPI lzelCompileLesson(LPCSTR script);

// 0 when the first n units of a and b are equal (fewer when both end before); otherwise the difference of
// the first units that differ.
int WINAPI lzelstrncmp(LPCWSTR a, LPCWSTR b, int n);
// a compared with the 8-bit b widened; 0 when equal.
int WINAPI lzelstrcmpA(LPCWSTR a, LPCSTR b);
int WINAPI lzelstrcmp(LPCWSTR a, LPCWSTR b);
// Appends src to dst; gives dst.
LPWSTR WINAPI lzelstrcat(LPWSTR dst, LPCWSTR src);
// Units before the terminator, as a 16-bit count (0xFFFF for longer strings).
WORD WINAPI lzelstrlen(LPCWSTR s);
// Narrows at most n units of src into dst, and never more than n bytes; gives dst.
LPSTR WINAPI lzelstrncpyToA(LPSTR dst, LPCWSTR src, int n);
LPSTR WINAPI lzelstrcpyToA(LPSTR dst, LPCWSTR src);
// Copies at most n units of src into dst; gives dst.
LPWSTR WINAPI lzelstrncpy(LPWSTR dst, LPCWSTR src, int n);
// The first place of the 8-bit text, widened, in s; null when absent. An empty text is found at s.
LPWSTR WINAPI lzelstrstrA(LPCWSTR s, LPCSTR text);
// Cuts s at its first c: writes 0 there and gives the piece's start. A null s continues after the previous
// cut (on this thread). Null when c is not found (the position is kept); c = 0 gives the rest.
LPWSTR WINAPI lzelstrchr(LPWSTR s, WCHAR c);
LPWSTR WINAPI lzelstrcpy(LPWSTR dst, LPCWSTR src);
// The place of unit in table; null when absent (and for unit 0).
LPWSTR WINAPI lzelstrchr2(LPCWSTR table, WCHAR unit);
// Widens the 8-bit src and appends it to, or copies it into, dst; gives dst.
LPWSTR WINAPI lzelstrcatA(LPWSTR dst, LPCSTR src);
LPWSTR WINAPI lzelstrcpyFromA(LPWSTR dst, LPCSTR src);
// Widens at most n characters of the 8-bit src into dst; gives dst.
LPWSTR WINAPI lzelstrnwordcpy(LPWSTR dst, LPCSTR src, int n);
// Reads the next 8-bit line of a file opened with OpenFile into buffer (size bytes, terminator included),
// with its line end ("\n" or "\r\n"); a longer line comes in pieces. Gives buffer, null at the end of the file.
LPSTR WINAPI lzelfgets(LPSTR buffer, int size, HFILE file);
// The same for UTF-16 text (size in units); a line ends with the unit 0x000A.
LPWSTR WINAPI lzelfgetws(LPWSTR buffer, int size, HFILE file);
// Removes the line end (any CR and LF at the end) of an 8-bit line; gives line.
LPSTR WINAPI lzelstrclipA(LPSTR line);
// Removes the leading blanks (spaces and tabs) of s, moving the rest to its start; gives s.
LPWSTR WINAPI lzelstrltrim(LPWSTR s);

// Stores a run request for the player: the path of the lesson (a 260-byte block) and the 8-bit text of the
// task ranges to leave out, or null for the whole lesson. Any request waiting before is replaced; a path not
// terminated within 260 bytes or a range text longer than 1023 bytes stores none. Both blocks stay the
// caller's: they are copied.
void WINAPI lzelSetRunScript(LPSTR lessonPath, LPSTR taskRanges);
// Takes the waiting run request, if any: TRUE with *lessonPath pointing to the library's copy of the path
// (valid until the next fetch) and *taskRanges to a new block of global memory holding the range text (the
// caller frees it with GlobalFree), or null when the whole lesson is to run. FALSE when none is waiting.
BOOL WINAPI lzelGetRunScript(LPSTR* lessonPath, LPSTR* taskRanges);

}
