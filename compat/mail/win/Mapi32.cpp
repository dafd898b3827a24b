// A Simple MAPI provider for machines without a mail program: MAPILogon reads the provider's settings,
// MAPISendMail builds the message and hands it to the mail server they name over SMTP. Settings: the file
// ovmail.ini beside this library, section [SMTP]: Host (required), Port (default 25), Sender (the From address,
// required). The server is used as a relay: no login, no encryption.
#include "compat/mail/core/MailMessage.h"
#include "compat/win/ProfileFile.h"
#include "base/core/PathNames.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <mapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

HMODULE g_module = nullptr;

// A file larger than this is not attached: the send fails instead.
constexpr size_t kMaxAttachment = 32u << 20;
// The whole exchange with the server, from the connection to the reply after the message, ends within this
// time: a server that trickles its replies must not keep the student's lesson waiting (MAPISendMail blocks).
constexpr ULONGLONG kExchangeLimitMs = 20000;

// The time left of one exchange.
class Deadline {
public:
    explicit Deadline(ULONGLONG ms) : end_(GetTickCount64() + ms) {}
    // What is left, for select(); false once the time is up.
    bool Left(timeval* t) const {
        const ULONGLONG now = GetTickCount64();
        if (now >= end_) return false;
        const ULONGLONG left = end_ - now;
        t->tv_sec = long(left / 1000);
        t->tv_usec = long(left % 1000) * 1000;
        return true;
    }

private:
    ULONGLONG end_;
};

// Waits until the socket can be read (or written) or has failed; false when the deadline passes first.
bool WaitReady(SOCKET s, bool write, const Deadline& deadline) {
    timeval left{};
    if (!deadline.Left(&left)) return false;
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    return select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &left) > 0;
}

struct Settings {
    std::string host;
    std::string port = "25";
    std::string sender;
};

std::wstring SettingsPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return base::JoinPath(base::FolderOf(std::wstring_view(path, n)), L"ovmail.ini");
}

std::string Setting(const std::wstring& file, const wchar_t* key) {
    const std::wstring value = ovw::ProfileFile(file).String(L"SMTP", key);
    std::string out;
    for (const wchar_t c : value) {
        if (c > 0x7E || c < 0x20) return {};  // host names, ports and addresses are plain ASCII
        out += char(c);
    }
    return out;
}

bool ReadSettings(Settings* s) {
    const std::wstring file = SettingsPath();
    if (file.empty()) return false;
    s->host = Setting(file, L"Host");
    s->sender = Setting(file, L"Sender");
    const std::string port = Setting(file, L"Port");
    if (!port.empty()) s->port = port;
    return !s->host.empty() && mail::IsUsableAddress(s->sender);
}

// Text in the ANSI code page as UTF-8.
std::string Utf8FromAnsi(const char* text) {
    if (!text || !*text) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return {};
    std::string out(size_t(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), m, nullptr, nullptr);
    out.resize(size_t(m) - 1);
    return out;
}

bool ReadAttachment(const char* path, std::vector<uint8_t>* bytes) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= 0 && uint64_t(size.QuadPart) <= kMaxAttachment;
    if (ok) {
        bytes->resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = bytes->empty() || (ReadFile(f, bytes->data(), DWORD(bytes->size()), &read, nullptr) && read == bytes->size());
    }
    CloseHandle(f);
    return ok;
}

std::string BaseName(const char* path) { return std::string(base::FileNameOf(path ? path : "")); }

std::string DateHeader() {
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME t{};
    GetSystemTime(&t);
    char out[64];
    wsprintfA(out, "%s, %02u %s %04u %02u:%02u:%02u +0000", days[t.wDayOfWeek % 7], t.wDay, months[(t.wMonth + 11) % 12],
              t.wYear, t.wHour, t.wMinute, t.wSecond);
    return out;
}

// One SMTP conversation over a connected, non-blocking socket, all of it within one deadline.
class SmtpSession {
public:
    SmtpSession(SOCKET s, const Deadline& deadline) : s_(s), deadline_(deadline) {}

    // The next reply's code; 0 when the connection ended, timed out or sent something that is no reply.
    int Reply() {
        char chunk[1024];
        while (true) {
            size_t used = 0;
            const mail::Reply r = mail::ParseReply(pending_, &used);
            if (r.complete) {
                if (r.code == 0) return 0;
                pending_.erase(0, used);
                return r.code;
            }
            if (pending_.size() > 64 * 1024) return 0;
            if (!WaitReady(s_, false, deadline_)) return 0;
            const int n = recv(s_, chunk, sizeof chunk, 0);
            if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
            if (n <= 0) return 0;
            pending_.append(chunk, size_t(n));
        }
    }
    bool Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const int chunk = int(std::min<size_t>(bytes.size() - done, 64 * 1024));
            if (!WaitReady(s_, true, deadline_)) return false;
            const int n = send(s_, bytes.data() + done, chunk, 0);
            if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // Sends a command and checks that the reply's code is in the hundreds of `expected` (2 or 3).
    bool Command(const std::string& line, int expected) {
        return Send(line + "\r\n") && Reply() / 100 == expected;
    }

private:
    SOCKET s_;
    const Deadline& deadline_;
    std::string pending_;
};

// A connection to the first of the server's addresses that answers before the deadline; the socket stays
// non-blocking.
SOCKET Connect(const Settings& s, const Deadline& deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(s.host.c_str(), s.port.c_str(), &hints, &found) != 0) return INVALID_SOCKET;
    SOCKET sock = INVALID_SOCKET;
    for (addrinfo* a = found; a && sock == INVALID_SOCKET; a = a->ai_next) {
        sock = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (sock == INVALID_SOCKET) continue;
        u_long nonBlocking = 1;
        bool connected = ioctlsocket(sock, FIONBIO, &nonBlocking) == 0;
        if (connected && connect(sock, a->ai_addr, int(a->ai_addrlen)) != 0) {
            int error = 0, size = sizeof error;
            connected = WSAGetLastError() == WSAEWOULDBLOCK && WaitReady(sock, true, deadline) &&
                        getsockopt(sock, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
                        error == 0;
        }
        if (!connected) {
            closesocket(sock);
            sock = INVALID_SOCKET;
        }
    }
    freeaddrinfo(found);
    return sock;
}

ULONG Deliver(const Settings& s, const mail::OutgoingMail& m, const std::string& message) {
    WSADATA wsa{};
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return MAPI_E_FAILURE;
    ULONG result = MAPI_E_FAILURE;
    const Deadline deadline(kExchangeLimitMs);
    const SOCKET sock = Connect(s, deadline);
    if (sock != INVALID_SOCKET) {
        SmtpSession smtp(sock, deadline);
        bool ok = smtp.Reply() / 100 == 2;
        ok = ok && (smtp.Command("EHLO localhost", 2) || smtp.Command("HELO localhost", 2));
        ok = ok && smtp.Command("MAIL FROM:<" + m.from + ">", 2);
        for (const auto* list : {&m.to, &m.cc, &m.bcc})
            for (const std::string& a : *list)
                if (ok && !smtp.Command("RCPT TO:<" + a + ">", 2)) {
                    ok = false;
                    result = MAPI_E_UNKNOWN_RECIPIENT;
                }
        ok = ok && smtp.Command("DATA", 3);
        ok = ok && smtp.Send(mail::DotStuffed(message)) && smtp.Reply() / 100 == 2;
        if (ok) result = SUCCESS_SUCCESS;
        smtp.Command("QUIT", 2);
        closesocket(sock);
    }
    WSACleanup();
    return result;
}

ULONG SendMessageRecord(const Settings& s, const MapiMessage& msg) {
    mail::OutgoingMail m;
    m.from = s.sender;
    for (ULONG i = 0; i < msg.nRecipCount; ++i) {
        const MapiRecipDesc& r = msg.lpRecips[i];
        const char* given = r.lpszAddress && *r.lpszAddress ? r.lpszAddress : r.lpszName;
        const std::string address = mail::BareAddress(given ? given : "");
        if (!mail::IsUsableAddress(address)) return MAPI_E_UNKNOWN_RECIPIENT;
        (r.ulRecipClass == MAPI_CC ? m.cc : r.ulRecipClass == MAPI_BCC ? m.bcc : m.to).push_back(address);
    }
    if (m.to.empty() && m.cc.empty() && m.bcc.empty()) return MAPI_E_INVALID_RECIPS;
    m.subject = Utf8FromAnsi(msg.lpszSubject);
    m.body = Utf8FromAnsi(msg.lpszNoteText);
    for (ULONG i = 0; i < msg.nFileCount; ++i) {
        const MapiFileDesc& f = msg.lpFiles[i];
        if (!f.lpszPathName || !*f.lpszPathName) return MAPI_E_ATTACHMENT_NOT_FOUND;
        mail::Attachment a;
        if (!ReadAttachment(f.lpszPathName, &a.bytes)) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        a.name = Utf8FromAnsi(f.lpszFileName && *f.lpszFileName ? f.lpszFileName : BaseName(f.lpszPathName).c_str());
        m.attachments.push_back(std::move(a));
    }
    m.date = DateHeader();
    m.boundary = "=_ovmail_" + std::to_string(GetTickCount()) + "_" + std::to_string(GetCurrentProcessId());
    const std::string message = mail::BuildMessage(m);
    if (message.empty()) return MAPI_E_FAILURE;
    return Deliver(s, m, message);
}

// The one kind of session: the settings read at logon.
struct Session {
    Settings settings;
};

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
    if (!session) return MAPI_E_FAILURE;
    *session = 0;
    Settings s;
    if (!ReadSettings(&s)) return MAPI_E_LOGIN_FAILURE;
    *session = reinterpret_cast<LHANDLE>(new (std::nothrow) Session{s});
    return *session ? SUCCESS_SUCCESS : MAPI_E_INSUFFICIENT_MEMORY;
}

ULONG WINAPI MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) {
    if (!session) return MAPI_E_INVALID_SESSION;
    delete reinterpret_cast<Session*>(session);
    return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
    if (!message) return MAPI_E_FAILURE;
    // There is no window to show the message in: a caller that asks for one gets no silent send.
    if (flags & MAPI_DIALOG) return MAPI_E_NOT_SUPPORTED;
    try {
        if (session) return SendMessageRecord(reinterpret_cast<Session*>(session)->settings, *message);
        Settings s;
        if (!ReadSettings(&s)) return MAPI_E_LOGIN_FAILURE;
        return SendMessageRecord(s, *message);
    } catch (...) {
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
}

// Nothing this provider hands out needs freeing, and it has no address book.
ULONG WINAPI MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }
ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG,
                         lpMapiRecipDesc*) {
    return MAPI_E_NOT_SUPPORTED;
}

}  // extern "C"
