// MAIL: a lesson window's text goes by e-mail, as an attachment, to the address the lesson names. The text is
// saved to a fresh capture file, which the system's Simple MAPI library sends without a dialog; the library is
// loaded the first time the command runs and stays loaded. Each failure after the save is told to the student,
// and the capture file is deleted whether the mail went or not.
#include "player/windows/win/LessonWindows.h"
#include "player/app/win/Player.h"
#include "player/windows/win/WinHelpers.h"
#include "base/core/AnsiText.h"
#include "compat/win/OrdinalImport.h"

#include <mapi.h>

#include <cstring>
#include <string>

namespace {

constexpr char kCaptureName[] = "mailto.tmp";

struct MailLibrary {
    HMODULE module = nullptr;
    LPMAPILOGON logon = nullptr;
    LPMAPILOGOFF logoff = nullptr;
    LPMAPISENDMAIL send = nullptr;
    LPMAPIFREEBUFFER freeBuffer = nullptr;
    LPMAPIADDRESS address = nullptr;
};
MailLibrary g_mapi;

// Whether the system offers Simple MAPI: old systems say so in win.ini, later ones in the registry.
bool IsMapiPresent() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) return false;
    if (v.dwMajorVersion < 4 && !(v.dwMajorVersion == 3 && v.dwMinorVersion > 51))
        return GetProfileIntA("Mail", "MAPI", 0) != 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    char value[8] = {};
    DWORD size = sizeof value - 1;  // room kept for a terminator the value may lack
    DWORD type = 0;
    const bool read = RegQueryValueExA(key, "MAPI", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read && (type == REG_SZ || type == REG_EXPAND_SZ) && std::strcmp(value, "1") == 0;
}

bool LoadMapi() {
    if (!IsMapiPresent()) return false;
    if (!g_mapi.module) {
        const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
        g_mapi.module = LoadLibraryA("MAPI32.DLL");
        SetErrorMode(previous);
        if (!g_mapi.module) return false;
    }
    const HMODULE m = g_mapi.module;
    return ovw::Bind(m, "MAPILogon", &g_mapi.logon) && ovw::Bind(m, "MAPILogoff", &g_mapi.logoff) &&
           ovw::Bind(m, "MAPISendMail", &g_mapi.send) && ovw::Bind(m, "MAPIFreeBuffer", &g_mapi.freeBuffer) &&
           ovw::Bind(m, "MAPIAddress", &g_mapi.address);
}

void MapiError(UINT text) {
    MessageBoxW(nullptr, player::ResourceString(text).c_str(), player::ResourceString(IDS_MAIL_ERROR_TITLE).c_str(),
                MB_ICONEXCLAMATION);
}

// What the lesson has written so far stands on the screen before any box of the mail: a feedback text that
// leads up to the mail is read before the box that says how it went. The Diagnostic window shows itself only
// at the feedback's end, so it is placed and shown here when it holds text; another window is repainted.
void ShowWrittenText(HWND window) {
    if (!window || !IsWindow(window)) return;
    if (window == Wnd_FromNumber(kDiagnosticWindow)) {
        if (Wnd_GetLineCount(window) == 0) return;
        Wnd_PlaceDiagnostic();
        // Over the Question window, as at the feedback's end, without taking the activation.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The steps after the save; the capture file at `path` is the attachment.
int Send(const std::string& path, const std::string& address) {
    char recipientAddress[255] = {};
    const std::string smtp = "SMTP:" + address;
    char attachmentPath[MAX_PATH] = {};
    if (address.empty() || path.empty() || smtp.size() >= sizeof recipientAddress ||
        path.size() >= sizeof attachmentPath) {
        MapiError(IDS_MAIL_NOT_SENT);
        return 0;
    }
    std::memcpy(recipientAddress, smtp.c_str(), smtp.size() + 1);
    std::memcpy(attachmentPath, path.c_str(), path.size() + 1);
    char subject[] = "WinOrVan user e-mail";
    char note[] = "Winorvan user e-mail - see attached file.";
    char attachmentName[] = "mailto.ov";

    MapiRecipDesc originator{};
    MapiRecipDesc recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszAddress = recipientAddress;
    MapiFileDesc file{};
    file.nPosition = 0;
    file.lpszPathName = attachmentPath;
    file.lpszFileName = attachmentName;
    MapiMessage message{};
    message.lpszSubject = subject;
    message.lpszNoteText = note;
    message.lpOriginator = &originator;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = 1;
    message.lpFiles = &file;

    if (!LoadMapi()) {
        MapiError(IDS_MAIL_NO_MAPI);
        return 0;
    }
    LHANDLE session = 0;
    if (g_mapi.logon(0, nullptr, nullptr, MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &session) != SUCCESS_SUCCESS) {
        MapiError(IDS_MAIL_NO_LOGON);
        return 0;
    }
    const bool sent = g_mapi.send(session, 0, &message, 0, 0) == SUCCESS_SUCCESS;
    if (sent)
        MessageBoxW(nullptr, player::ResourceString(IDS_MAIL_SENT).c_str(),
                    player::ResourceString(IDS_MAIL_SENT_TITLE).c_str(), MB_OK);
    else
        MapiError(IDS_MAIL_NOT_SENT);
    g_mapi.logoff(session, 0, 0, 0);
    return sent ? 1 : 0;
}

}  // namespace

int SendCaptureMail(HWND receiving, uint16_t window, const std::string& address) {
    try {
        // A fresh capture file or none: a file an earlier run left behind is never what goes.
        const std::filesystem::path path = SaveNewWindowFile(receiving, window, kCaptureName);
        if (path.empty()) return 0;
        ShowWrittenText(receiving);
        // Simple MAPI takes an 8-bit path: a folder the code page cannot spell goes by its short form.
        std::string attachment;
        base::NarrowAnsiPathOrShortForm(path.wstring(), &attachment);
        const int sent = Send(attachment, address);
        // The capture file of the lesson's folder goes, whether the mail went or not; one written to the
        // capture folder stays there with the student's other captures.
        DeleteFileW(LessonFolderPath(kCaptureName).c_str());
        return sent;
    } catch (...) {
        return 0;
    }
}
