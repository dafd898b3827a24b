/*
 * Wraps single Win32 calls in inline functions that hand back the call's own result.
 */
#include <windows.h>
inline FARPROC Find(HMODULE m, const char* name) { return GetProcAddress(m, name); }
/* At most 7 characters and the terminator fit; the length copied is returned, the text dropped. */
inline DWORD Read(const wchar_t* file) { wchar_t v[8]; return GetPrivateProfileStringW(L"S", L"K", L"", v, 8, file); }
inline LONG_PTR Swap(HWND w, WNDPROC p) { return SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(p)); }
inline ATOM Register(const WNDCLASSEXW* c) { return RegisterClassExW(c); }
inline BOOL Save(OPENFILENAMEW* o) { return GetSaveFileNameW(o); }
