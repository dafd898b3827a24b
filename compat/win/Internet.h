// WinInet for the suite's transfers: a guard for internet handles, a session whose every transfer has time
// limits, and the library's own text for its last error.
#pragma once

#include <windows.h>
#include <wininet.h>

#include "compat/win/Guards.h"

#include <string>

namespace ovw {

struct CloseInternetHandle {
    void operator()(HINTERNET h) const { InternetCloseHandle(h); }
};
// Owns an internet handle and closes it at the end of the scope.
using NetHandle = Owned<HINTERNET, CloseInternetHandle>;

// How long a connection, a send or a receive may take before the transfer fails.
inline constexpr DWORD kInternetTimeoutMs = 15000;

// A synchronous session in the preconfigured access mode under `agent`, with the time limits set; null when
// the library refuses.
HINTERNET OpenInternetSession(const wchar_t* agent);

// The internet library's own text for the last error (GetLastError), with the server's answer when it gave
// one; at most 1024 characters.
std::wstring LastInternetError();

}  // namespace ovw
