/*
 * Opens a WinInet session whose time limits pass to the handles made from it, and turns the
 * thread's last error into text. Ask for that text straight after the call that failed, before
 * another call sets the last error.
 */
#include "compat/win/Internet.h"

#include <iterator>

namespace ovw {

HINTERNET OpenInternetSession(const wchar_t* agent) {
    HINTERNET s = InternetOpenW(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (s) {
        DWORD t = kInternetTimeoutMs;
        for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                             INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
            InternetSetOptionW(s, option, &t, sizeof t);
    }
    return s;
}

std::wstring LastInternetError() {
    // Read first, because the system calls below may set the last error themselves.
    const DWORD code = GetLastError();
    wchar_t text[1024] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleW(L"wininet.dll"), code, 0,
                   text, DWORD(std::size(text)), nullptr);
    std::wstring message = text;
    if (code == ERROR_INTERNET_EXTENDED_ERROR || message.empty()) {
        DWORD error = 0, size = DWORD(std::size(text));
        text[0] = 0;
        if (InternetGetLastResponseInfoW(&error, text, &size) && text[0]) message += (message.empty() ? L"" : L"\n") + std::wstring(text);
    }
    if (message.empty()) message = L"Error " + std::to_wstring(code);
    // The library's text and the server's answer, up to 1023 characters each, can reach 2047 with
    // the newline between them.
    if (message.size() > 1024) message.resize(1024);
    return message;
}

}  // namespace ovw
