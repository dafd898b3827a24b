// WinInet for the suite's transfers: a guard for internet handles, a session whose every transfer has time
// limits, and the library's own text for its last error.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

namespace ovw {

class NetHandle {
public:
    NetHandle() = default;
    explicit NetHandle(HINTERNET h) : h_(h) {}
    ~NetHandle() { Reset(); }
    NetHandle(const NetHandle&) = delete;
    NetHandle& operator=(const NetHandle&) = delete;
    void Reset(HINTERNET h = nullptr) {
        if (h_) InternetCloseHandle(h_);
        h_ = h;
    }
    HINTERNET Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HINTERNET h_ = nullptr;
};

// How long a connection, a send or a receive may take before the transfer fails.
inline constexpr DWORD kInternetTimeoutMs = 15000;

// A synchronous session in the preconfigured access mode under `agent`, with the time limits set; null when
// the library refuses.
HINTERNET OpenInternetSession(const wchar_t* agent);

// The internet library's own text for the last error (GetLastError), with the server's answer when it gave
// one; at most 1024 characters.
std::wstring LastInternetError();

}  // namespace ovw
