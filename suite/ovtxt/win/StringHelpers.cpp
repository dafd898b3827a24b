// The UTF-16 string helpers and their 8-bit widening and narrowing (ANSI code page).
#include "suite/ovtxt/TextServices.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr int kMaxCharBytes = 8;   // enough for one character in any ANSI code page

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The bytes of one character of `src` (one unit, or a surrogate pair) in the ANSI code page; characters the
// code page lacks become '?', never a look-alike. Gives the number of bytes and of units taken.
int NarrowChar(LPCWSTR src, char* out, int* units) {
    *units = IsHighSurrogate(src[0]) && IsLowSurrogate(src[1]) ? 2 : 1;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, *units, out, kMaxCharBytes, nullptr, nullptr);
    if (n <= 0) {
        out[0] = '?';
        n = 1;
    }
    return n;
}

// The units of one character of the 8-bit `src` (one byte, or a lead and a trail byte). Gives the number of
// units (1 or 2) and of bytes taken.
int WidenChar(LPCSTR src, wchar_t* out, int* bytes) {
    *bytes = IsDBCSLeadByteEx(CP_ACP, BYTE(src[0])) && src[1] != 0 ? 2 : 1;
    int n = MultiByteToWideChar(CP_ACP, 0, src, *bytes, out, 2);
    if (n <= 0) {
        out[0] = L'?';
        n = 1;
    }
    return n;
}

// Widens all of `src` into `dst`, which has room for it; gives the units written (without terminator).
size_t WidenInto(LPWSTR dst, LPCSTR src) {
    size_t n = 0;
    while (*src) {
        int bytes = 0;
        n += size_t(WidenChar(src, dst + n, &bytes));
        src += bytes;
    }
    dst[n] = 0;
    return n;
}

thread_local LPWSTR g_nextPiece = nullptr;   // where lzelstrchr continues after a cut

}  // namespace

extern "C" {

int WINAPI lzelstrncmp(LPCWSTR a, LPCWSTR b, int n) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return int(WORD(a[i])) - int(WORD(b[i]));
        if (a[i] == 0) break;
    }
    return 0;
}

int WINAPI lzelstrcmp(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (size_t i = 0;; ++i) {
        if (a[i] != b[i]) return int(WORD(a[i])) - int(WORD(b[i]));
        if (a[i] == 0) return 0;
    }
}

int WINAPI lzelstrcmpA(LPCWSTR a, LPCSTR b) {
    if (!a || !b) return !a && !b ? 0 : (a ? 1 : -1);
    size_t i = 0;
    while (*b) {
        wchar_t units[2];
        int bytes = 0;
        const int n = WidenChar(b, units, &bytes);
        for (int k = 0; k < n; ++k, ++i)
            if (a[i] != units[k]) return int(WORD(a[i])) - int(WORD(units[k]));
        b += bytes;
    }
    return int(WORD(a[i]));
}

LPWSTR WINAPI lzelstrcat(LPWSTR dst, LPCWSTR src) {
    if (dst && src) std::wcscat(dst, src);
    return dst;
}

WORD WINAPI lzelstrlen(LPCWSTR s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n] && n < 0xFFFF) ++n;
    return WORD(n);
}

LPSTR WINAPI lzelstrncpyToA(LPSTR dst, LPCWSTR src, int n) {
    if (!dst) return dst;
    int written = 0;
    for (int used = 0; src && src[used] && used < n;) {
        char bytes[kMaxCharBytes];
        int units = 0;
        const int k = NarrowChar(src + used, bytes, &units);
        if (used + units > n || written + k > n) break;
        for (int i = 0; i < k; ++i) dst[written + i] = bytes[i];
        written += k;
        used += units;
    }
    dst[written] = 0;
    return dst;
}

LPSTR WINAPI lzelstrcpyToA(LPSTR dst, LPCWSTR src) {
    if (!dst) return dst;
    size_t written = 0;
    for (size_t used = 0; src && src[used];) {
        int units = 0;
        written += size_t(NarrowChar(src + used, dst + written, &units));
        used += size_t(units);
    }
    dst[written] = 0;
    return dst;
}

LPWSTR WINAPI lzelstrncpy(LPWSTR dst, LPCWSTR src, int n) {
    if (!dst) return dst;
    int i = 0;
    for (; src && i < n && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPWSTR WINAPI lzelstrstrA(LPCWSTR s, LPCSTR text) {
    if (!s || !text) return nullptr;
    try {
        std::wstring wide(2 * std::strlen(text) + 1, L'\0');
        wide.resize(WidenInto(wide.data(), text));
        return const_cast<LPWSTR>(std::wcsstr(s, wide.c_str()));
    } catch (...) {
        return nullptr;
    }
}

LPWSTR WINAPI lzelstrchr(LPWSTR s, WCHAR c) {
    LPWSTR start = s ? s : g_nextPiece;
    if (!start) return nullptr;
    if (c == 0) {
        g_nextPiece = nullptr;
        return start;
    }
    LPWSTR cut = std::wcschr(start, c);
    if (!cut) {
        g_nextPiece = start;
        return nullptr;
    }
    *cut = 0;
    g_nextPiece = cut + 1;
    return start;
}

LPWSTR WINAPI lzelstrcpy(LPWSTR dst, LPCWSTR src) {
    if (dst && src) std::wcscpy(dst, src);
    return dst;
}

LPWSTR WINAPI lzelstrchr2(LPCWSTR table, WCHAR unit) {
    if (!table || unit == 0) return nullptr;
    return const_cast<LPWSTR>(std::wcschr(table, unit));
}

LPWSTR WINAPI lzelstrcatA(LPWSTR dst, LPCSTR src) {
    if (dst && src) WidenInto(dst + std::wcslen(dst), src);
    return dst;
}

LPWSTR WINAPI lzelstrcpyFromA(LPWSTR dst, LPCSTR src) {
    if (dst) WidenInto(dst, src ? src : "");
    return dst;
}

LPWSTR WINAPI lzelstrnwordcpy(LPWSTR dst, LPCSTR src, int n) {
    if (!dst) return dst;
    int written = 0;
    for (int chars = 0; src && *src && chars < n; ++chars) {
        wchar_t units[2];
        int bytes = 0;
        const int k = WidenChar(src, units, &bytes);
        if (written + k > n) break;
        for (int i = 0; i < k; ++i) dst[written + i] = units[i];
        written += k;
        src += bytes;
    }
    dst[written] = 0;
    return dst;
}

LPSTR WINAPI lzelstrclipA(LPSTR line) {
    if (!line) return line;
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    return line;
}

LPWSTR WINAPI lzelstrltrim(LPWSTR s) {
    if (!s) return s;
    size_t blanks = 0;
    while (s[blanks] == L' ' || s[blanks] == L'\t') ++blanks;
    if (blanks) std::wmemmove(s, s + blanks, std::wcslen(s + blanks) + 1);
    return s;
}

}  // extern "C"
