// The packaging and upload dialogs. Every failure is shown, never counted as done: a file that cannot be read
// leaves no archive behind (an older one of the same name stays as it was), and an upload counts a file only
// when the FTP server stored it or the web server answered the PUT with a success status. A typed password is
// read from its control for the connection and wiped after it.
#include "editor/package/win/PackageDialogs.h"

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "compat/win/FailureLog.h"
#include "compat/win/FileChooser.h"
#include "compat/win/ProfileFile.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/Guards.h"
#include "compat/win/Internet.h"
#include "editor/package/core/PackageRules.h"
#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "base/core/TextHelpers.h"
#include "compat/win/WindowProc.h"

#include <cderr.h>
#include <wincrypt.h>
#include <commdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace package {

namespace {

constexpr DWORD kBlockBytes = 1024;
// A multiple choice of files comes back as the folder and the names in one buffer.
constexpr DWORD kChoiceChars = 32768;

HINSTANCE ModuleOf(HWND dialog) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)); }

std::wstring ModuleString(HWND dialog, UINT id) { return ovw::LoadResourceString(ModuleOf(dialog), id); }
// String `id` of the dialog's module with its "%s" filled in.
std::wstring ModuleText(HWND dialog, UINT id, std::initializer_list<std::wstring_view> args) {
    return ovw::FillIn(ModuleString(dialog, id), args);
}

// A box that a transfer's own thread asks the dialog's thread to show (lParam: the BoxRequest); the answer is
// the box's, or IDCANCEL when the transfer has been stopped or the dialog has gone.
constexpr UINT kBoxRequest = WM_APP + 1;
// A transfer's thread has ended (wParam: the transfer's number, lParam: the number of files sent).
constexpr UINT kTransferEnded = WM_APP + 2;
constexpr UINT_PTR kDeadlineTimer = 1;

struct BoxRequest {
    const std::wstring* text;
    const std::wstring* caption;
    UINT flags;
};

// A box owned by `owner`. Asked for on another thread than the owner's (a transfer's), the owner's thread
// shows it, so that every box of a dialog belongs to the dialog's thread; that thread waits for its answer.
int Box(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    if (owner && GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) {
        BoxRequest request{&text, &caption, flags};
        return int(SendMessageW(owner, kBoxRequest, 0, reinterpret_cast<LPARAM>(&request)));
    }
    return ovw::FittedMessageBox(owner, text.c_str(), caption.c_str(), flags);
}

// The dialogs' fields are read up to the system's path length.
std::wstring ItemText(HWND dialog, int id) { return ovw::FieldText(dialog, id, MAX_PATH); }

// The text of a control that holds a secret, wiped when this goes.
class SecretText {
public:
    SecretText(HWND dialog, int id, bool take) : text_(take ? ItemText(dialog, id) : std::wstring()) {}
    ~SecretText() { SecureZeroMemory(text_.data(), text_.size() * sizeof(wchar_t)); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    const wchar_t* Get() const { return text_.c_str(); }

private:
    std::wstring text_;
};

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

// Fills list `id` of `dialog` with `items`, scrollable to the end of the longest.
void FillList(HWND dialog, int id, const std::vector<std::wstring>& items) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    ovw::WindowDC dc(list);
    ovw::SelectGuard font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const std::wstring& item : items) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SIZE size{};
        if (GetTextExtentPoint32W(dc, item.c_str(), int(item.size()), &size)) widest = std::max(widest, int(size.cx));
    }
    SendMessageW(list, LB_SETHORIZONTALEXTENT, WPARAM(widest + 8), 0);
}

// Files chosen in a multiple-selection open dialog: `first` is the full path of a single file, or the folder
// of several; `names` their names.
struct Choice {
    std::wstring first;
    std::vector<std::wstring> names;
    bool single = false;
};

bool ChooseFiles(HWND owner, const std::wstring& title, Choice* out) {
    ovw::FileChoice choice{.owner = owner,
                           .title = title,
                           .filter = ovw::LoadResourceFilter(ModuleOf(owner), IDS_FILTER_ALL_FILES),
                           .flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT |
                                    OFN_NOREADONLYRETURN,
                           .capacity = DWORD(kChoiceChars)};
    if (!ovw::ChooseOpenFile(choice)) {
        if (choice.error == FNERR_BUFFERTOOSMALL)
            Box(owner, ModuleString(owner, IDS_ZIP_TOO_MANY_CHOSEN), title, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const ovw::ChosenFiles chosen = ovw::ReadChosenFiles(choice);
    out->single = chosen.single;
    out->first = chosen.single ? choice.file : chosen.folder;
    out->names = chosen.names;
    return !out->names.empty();
}

// The buttons of both dialogs: each runs its action, and Cancel ends the dialog with 1.
INT_PTR Command(HWND dialog, WORD id, std::initializer_list<std::pair<int, std::function<void()>>> actions) {
    if (id == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    for (const auto& [button, action] : actions)
        if (id == button) {
            action();
            return TRUE;
        }
    return FALSE;
}

// ---- Packaging

class CZipFiles {
public:
    explicit CZipFiles(HWND dialog) : dialog_(dialog) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(dialog_, IDC_ZIP_NAME, EM_LIMITTEXT, MAX_PATH - 1, 0);
            return TRUE;
        case WM_COMMAND:
            return Command(dialog_, LOWORD(wp), {{IDC_ZIP_CHOOSE, [this] { OnChoose(); }}, {IDC_ZIP_CREATE, [this] { OnCreate(); }}});
        default:
            return FALSE;
        }
    }

private:
    void OnChoose() {
        SendDlgItemMessageW(dialog_, IDC_ZIP_LIST, LB_RESETCONTENT, 0, 0);
        entries_.clear();
        folder_.clear();
        Choice choice;
        const std::wstring title = ModuleString(dialog_, IDS_CHOOSE_ZIP_FILES);
        if (!ChooseFiles(dialog_, title, &choice)) return;
        if (choice.names.size() > kMaxPackageFiles) {
            Box(dialog_,
                ModuleText(dialog_, IDS_ZIP_TOO_MANY_FILES,
                           {std::to_wstring(kMaxPackageFiles), std::to_wstring(choice.names.size())}),
                title, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        std::vector<std::string> entries;
        for (const std::wstring& name : choice.names) {
            // Several files come as their folder (a drive's root with its backslash) and their names.
            const std::wstring path = choice.single ? choice.first : base::JoinPath(choice.first, name);
            // The packer takes 8-bit paths: a name the code page cannot write would name another file.
            std::string narrow;
            if (!base::NarrowAnsiPath(path, &narrow)) {
                Box(dialog_, ModuleText(dialog_, IDS_ZIP_NAME_NOT_PACKABLE, {path}), title, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            entries.push_back(std::move(narrow));
        }
        entries_ = std::move(entries);
        folder_ = base::FolderOf(entries_.front());
        std::vector<std::wstring> shown;
        for (const std::string& entry : entries_) shown.push_back(base::WidenAnsi(entry));
        FillList(dialog_, IDC_ZIP_LIST, shown);
    }

    void OnCreate() {
        std::wstring name = ItemText(dialog_, IDC_ZIP_NAME);
        while (!name.empty() && name.back() == L' ') name.pop_back();
        while (!name.empty() && name.front() == L' ') name.erase(0, 1);
        if (name.empty() || entries_.empty()) return;
        const std::wstring title = ModuleString(dialog_, IDS_PROGRAM_NAME);
        if (name.size() < 4 || _wcsicmp(name.c_str() + name.size() - 4, L".zip") != 0) name += L".zip";
        // A name is one file of the files' folder: no folder, drive or stream (a colon would put the archive in a
        // hidden stream of another file), and only characters the system's code page keeps.
        std::string narrowName;
        if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos || !base::NarrowAnsiPath(name, &narrowName)) {
            Box(dialog_, ModuleText(dialog_, IDS_ZIP_NAME_NOT_USABLE, {name}), title, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        const std::string archive = base::JoinPath(folder_, narrowName);
        char temp[MAX_PATH + 1] = {};
        const DWORD tempLength = GetTempPathA(DWORD(std::size(temp)), temp);
        if (tempLength == 0 || tempLength > MAX_PATH) temp[0] = 0;
        const int result = ZipFileList(entries_, archive, temp);
        if (result == zip::kDzipOk) {
            Box(GetFocus(), ModuleString(dialog_, IDS_ZIP_CREATED), title, MB_OK | MB_ICONINFORMATION);
        } else if (result == kListTooLong) {
            Box(dialog_, ModuleString(dialog_, IDS_ZIP_PATHS_TOO_LONG), title, MB_OK | MB_ICONSTOP);
        } else {
            Box(dialog_, ModuleText(dialog_, IDS_ZIP_NOT_CREATED, {base::WidenAnsi(zip::LastDzipError())}), title,
                MB_OK | MB_ICONSTOP);
        }
    }

    HWND dialog_;
    std::vector<std::string> entries_;   // full 8-bit paths of the chosen files
    std::string folder_;                 // their folder, where the archive goes
};

// ---- Upload

DWORD StatusOf(HINTERNET request) {
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
    return status;
}

std::wstring StatusText(HINTERNET request) {
    wchar_t text[256] = {};
    DWORD size = sizeof text;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_TEXT, text, &size, nullptr)) return {};
    return text;
}

// Wipes a string that held a secret when it goes.
template <class S>
class Wiped {
public:
    explicit Wiped(S& s) : s_(s) {}
    ~Wiped() { SecureZeroMemory(s_.data(), s_.size() * sizeof(s_[0])); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

private:
    S& s_;
};

std::wstring LoginOption(HINTERNET connection, DWORD option) {
    wchar_t text[MAX_PATH] = {};
    DWORD size = sizeof text;
    if (!InternetQueryOptionW(connection, option, text, &size)) return {};
    std::wstring value = text;
    SecureZeroMemory(text, sizeof text);
    return value;
}

// The header that gives a server asking for a Basic login the connection's user name and password; empty when
// the server asked for another kind or the connection has no user name.
std::wstring BasicLoginHeader(HINTERNET connection, HINTERNET request) {
    wchar_t asked[256] = {};
    DWORD size = sizeof asked;
    if (!HttpQueryInfoW(request, HTTP_QUERY_WWW_AUTHENTICATE, asked, &size, nullptr) || _wcsnicmp(asked, L"Basic", 5) != 0)
        return {};
    // The request answers for its connection's login (some libraries answer on the connection only).
    std::wstring user = LoginOption(request, INTERNET_OPTION_USERNAME);
    std::wstring password = LoginOption(request, INTERNET_OPTION_PASSWORD);
    if (user.empty()) {
        user = LoginOption(connection, INTERNET_OPTION_USERNAME);
        password = LoginOption(connection, INTERNET_OPTION_PASSWORD);
    }
    Wiped<std::wstring> wipeUser(user), wipePassword(password);
    if (user.empty()) return {};
    std::string pair = Utf8(user + L":" + password);
    Wiped<std::string> wipePair(pair);
    DWORD chars = 0;
    if (!CryptBinaryToStringA(reinterpret_cast<const BYTE*>(pair.data()), DWORD(pair.size()),
                              CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars))
        return {};
    std::string encoded(chars, '\0');
    Wiped<std::string> wipeEncoded(encoded);
    if (!CryptBinaryToStringA(reinterpret_cast<const BYTE*>(pair.data()), DWORD(pair.size()),
                              CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, encoded.data(), &chars))
        return {};
    encoded.resize(chars);
    return L"Authorization: Basic " + std::wstring(encoded.begin(), encoded.end()) + L"\r\n";
}

// Sets how long each step on `handle` (and the requests made on it) may wait for the server: to connect, to send,
// to receive.
void LimitWaits(HINTERNET handle, DWORD ms) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionW(handle, option, &ms, sizeof ms);
}

// One sending of files, shared by the dialog and the thread that sends them. The dialog stops it (Cancel, or its
// time is up) by closing its internet session; from then on the thread shows nothing and leaves every handle
// alone, since closing the session closed them all. Closing a handle does not end a step that waits on the
// server (the library ends it when the step's own time is up), and the connection stays open as long as that
// step: so no step is let wait past the sending's deadline.
class Transfer {
public:
    explicit Transfer(HINTERNET session) : session_(session) {}
    ~Transfer() { Finish(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    HINTERNET Session() const { return session_; }
    bool Stopped() const { return stopped_; }
    // The moment (GetTickCount64) by which the sending must end; the dialog moves it on while a box is shown.
    void SetDeadline(ULONGLONG at) { deadline_ = at; }
    // How long a step may wait for the server now: the library's usual limit, or the time left, if less.
    DWORD WaitLimit() const {
        const ULONGLONG now = GetTickCount64(), at = deadline_;
        const ULONGLONG left = at > now ? at - now : 0;
        return DWORD(std::clamp<ULONGLONG>(left, kShortestWaitMs, ovw::kInternetTimeoutMs));
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
        if (session_) InternetCloseHandle(session_);
    }
    // Closes a handle opened on the session, unless the session's closing has closed it already.
    void Close(HINTERNET handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handle && !stopped_) InternetCloseHandle(handle);
    }
    // The sending is over: the session is closed, once.
    void Finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopped_ && session_) InternetCloseHandle(session_);
        stopped_ = true;
    }

private:
    static constexpr ULONGLONG kShortestWaitMs = 250;
    std::mutex mutex_;
    HINTERNET session_;
    std::atomic<bool> stopped_{false};
    std::atomic<ULONGLONG> deadline_{~0ULL};
};

// An internet handle of a transfer (or of no transfer), closed at the end of the scope.
class TransferHandle {
public:
    TransferHandle(HINTERNET handle, Transfer* transfer) : handle_(handle), transfer_(transfer) {}
    ~TransferHandle() {
        if (transfer_) transfer_->Close(handle_);
        else if (handle_) InternetCloseHandle(handle_);
    }
    TransferHandle(const TransferHandle&) = delete;
    TransferHandle& operator=(const TransferHandle&) = delete;
    HINTERNET Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
    Transfer* transfer_;
};

int PutOverHttp(HINTERNET connection, const wchar_t* localPath, const wchar_t* object, HWND owner, Transfer* transfer);

// How long a sending may take: a base for the connection and the server's answers, and a second for every
// 32 KB of the files, a slow line's pace.
constexpr ULONGLONG kDeadlineBaseMs = 30000;
constexpr ULONGLONG kDeadlineBytesPerSecond = 32 * 1024;

// What a sending needs, copied from the dialog when Send is pressed; the password is wiped with it.
struct SendJob {
    std::wstring host;
    uint16_t port = 0;
    std::string folder;
    std::wstring file;
    std::vector<std::wstring> names;
    bool http = false, login = false;
    std::wstring user, password;
    ~SendJob() { SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t)); }
};

// Sends the job's files on the calling thread (a transfer's own); the number sent. Boxes go to the dialog's
// thread through Box.
int SendFiles(HWND dialog, const SendJob& job, Transfer* transfer) {
    int sent = 0;
    for (const std::wstring& name : job.names) {
        if (transfer->Stopped()) break;
        const std::wstring local = job.names.size() > 1 ? base::JoinPath(job.file, name) : job.file;
        const std::wstring remote(base::FileNameOf(local));
        const wchar_t* user = job.login ? job.user.c_str() : nullptr;
        const wchar_t* password = job.login ? job.password.c_str() : nullptr;
        if (job.http) {
            TransferHandle connection(InternetConnectW(transfer->Session(), job.host.c_str(),
                                                       job.port ? job.port : INTERNET_DEFAULT_HTTP_PORT, user, password,
                                                       INTERNET_SERVICE_HTTP, 0, 0),
                                      transfer);
            if (!connection) {
                Box(dialog, ovw::LastInternetError(), ModuleString(dialog, IDS_UPLOAD_HTTP_CAPTION), MB_OK | MB_ICONEXCLAMATION);
                break;
            }
            const std::string object = HttpObject(job.folder, Utf8(remote));
            sent += PutOverHttp(connection.Get(), local.c_str(), std::wstring(object.begin(), object.end()).c_str(), dialog,
                                transfer);
            continue;
        }
        const std::wstring ftpCaption = ModuleString(dialog, IDS_UPLOAD_FTP_CAPTION);
        TransferHandle connection(InternetConnectW(transfer->Session(), job.host.c_str(),
                                                   job.port ? job.port : INTERNET_DEFAULT_FTP_PORT, user, password,
                                                   INTERNET_SERVICE_FTP, 0, 1),
                                  transfer);
        if (!connection) {
            Box(dialog, ovw::LastInternetError(), ftpCaption, MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        if (!job.folder.empty() && !FtpSetCurrentDirectoryW(connection.Get(), FromUtf8(job.folder).c_str()))
            Box(dialog, FromUtf8(job.folder), ModuleString(dialog, IDS_UPLOAD_FOLDER_INACCESSIBLE), MB_OK | MB_ICONSTOP);
        if (FtpPutFileW(connection.Get(), local.c_str(), remote.c_str(), FTP_TRANSFER_TYPE_BINARY, 1))
            ++sent;
        else
            Box(dialog, remote + L"\n\n" + ovw::LastInternetError(), ModuleString(dialog, IDS_UPLOAD_FTP_FAILED), MB_OK | MB_ICONSTOP);
    }
    return sent;
}

class CUpload {
public:
    CUpload(HWND dialog, LPARAM settingsFile) : dialog_(dialog) {
        if (settingsFile) settingsFile_ = reinterpret_cast<const wchar_t*>(settingsFile);
    }

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_INITDIALOG:
            return OnInit();
        case WM_COMMAND:
            // Cancel stops a sending at once, and the dialog ends.
            if (LOWORD(wp) == IDCANCEL) StopTransfer();
            return Command(dialog_, LOWORD(wp), {{IDC_UPLOAD_CHOOSE, [this] { OnChoose(); }}, {IDC_UPLOAD_SEND, [this] { OnSend(); }}});
        case WM_TIMER:
            if (wp == kDeadlineTimer) OnDeadline();
            return TRUE;
        case kBoxRequest:
            SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, OnBoxRequest(*reinterpret_cast<const BoxRequest*>(lp)));
            return TRUE;
        case kTransferEnded:
            OnTransferEnded(uint32_t(wp), int(lp));
            return TRUE;
        case WM_DESTROY:
            StopTransfer();
            return FALSE;
        default:
            return FALSE;
        }
    }

private:
    INT_PTR OnInit() {
        CheckDlgButton(dialog_, IDC_UPLOAD_ANONYMOUS, BST_CHECKED);
        CheckDlgButton(dialog_, IDC_UPLOAD_REPORT, BST_CHECKED);
        CheckDlgButton(dialog_, IDC_UPLOAD_LOGIN, BST_UNCHECKED);
        CheckDlgButton(dialog_, IDC_UPLOAD_HTTP, BST_UNCHECKED);
        for (int id : {IDC_UPLOAD_SITE, IDC_UPLOAD_FILE, IDC_UPLOAD_USER, IDC_UPLOAD_PASSWORD})
            SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, MAX_PATH - 1, 0);
        std::wstring site;
        if (!settingsFile_.empty()) site = ovw::ProfileFile(settingsFile_).String(L"WinOrvan", L"DefaultFTPSite");
        SetDlgItemTextW(dialog_, IDC_UPLOAD_SITE, site.substr(0, MAX_PATH - 1).c_str());
        SetFocus(GetDlgItem(dialog_, IDC_UPLOAD_SITE));
        return FALSE;   // the focus is set
    }

    void OnChoose() {
        Choice choice;
        if (!ChooseFiles(dialog_, ModuleString(dialog_, IDS_UPLOAD_CHOOSE_FILES), &choice)) return;
        SetDlgItemTextW(dialog_, IDC_UPLOAD_FILE, choice.first.c_str());
        EnableWindow(GetDlgItem(dialog_, IDC_UPLOAD_FILE), FALSE);
        FillList(dialog_, IDC_UPLOAD_LIST, choice.names);
    }

    std::vector<std::wstring> ListedNames() const {
        std::vector<std::wstring> names;
        HWND list = GetDlgItem(dialog_, IDC_UPLOAD_LIST);
        const int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring name(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
            name.resize(size_t(SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name.data()))));
            names.push_back(std::move(name));
        }
        return names;
    }

    // Nothing chosen in the open dialog: the local file field names the one file to send, typed there. `file`
    // becomes its full path and `names` its name; false when it names no file (a folder, or nothing there).
    static bool TypedFile(std::wstring* file, std::vector<std::wstring>* names) {
        const DWORD n = GetFullPathNameW(file->c_str(), 0, nullptr, nullptr);
        if (n == 0) return false;
        std::wstring full(n, L'\0');
        full.resize(GetFullPathNameW(file->c_str(), n, full.data(), nullptr));
        const DWORD attributes = GetFileAttributesW(full.c_str());
        if (full.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        *file = full;
        names->assign(1, std::wstring(base::FileNameOf(full)));
        return true;
    }

    // Send: the files go on a thread of their own, so that the dialog keeps answering; Send and the choice of
    // files wait until the sending ends, is cancelled or runs out of time.
    void OnSend() {
        if (transfer_) return;
        const std::wstring siteText = ItemText(dialog_, IDC_UPLOAD_SITE);
        auto job = std::make_unique<SendJob>();
        job->file = ItemText(dialog_, IDC_UPLOAD_FILE);
        if (job->file.empty()) return;
        job->http = IsDlgButtonChecked(dialog_, IDC_UPLOAD_HTTP) == BST_CHECKED;
        const UploadSite site = SplitUploadSite(Utf8(siteText));
        std::string host;
        const std::wstring caption = ModuleString(dialog_, job->http ? IDS_UPLOAD_HTTP_CAPTION : IDS_UPLOAD_FTP_CAPTION);
        if (!base::SplitHostPort(site.server, &host, &job->port)) {
            Box(dialog_, ModuleString(dialog_, IDS_UPLOAD_NO_SERVER), caption, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        job->host = base::WidenAnsi(host);
        job->folder = site.folder;
        job->names = ListedNames();
        if (job->names.empty() && !TypedFile(&job->file, &job->names)) {
            Box(dialog_, job->file, ModuleString(dialog_, IDS_UPLOAD_CANNOT_OPEN), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        job->login = IsDlgButtonChecked(dialog_, IDC_UPLOAD_LOGIN) == BST_CHECKED;
        if (job->login) {
            SecretText user(dialog_, IDC_UPLOAD_USER, true), password(dialog_, IDC_UPLOAD_PASSWORD, true);
            job->user = user.Get();
            job->password = password.Get();
        }
        const std::wstring agent = ModuleString(dialog_, IDS_PROGRAM_NAME);
        HINTERNET session = ovw::OpenInternetSession(agent.c_str());
        if (!session) {
            Box(dialog_, ovw::LastInternetError(), caption, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ULONGLONG bytes = 0;
        for (const std::wstring& name : job->names) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            const std::wstring local = job->names.size() > 1 ? base::JoinPath(job->file, name) : job->file;
            if (GetFileAttributesExW(local.c_str(), GetFileExInfoStandard, &data))
                bytes += (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
        allowedMs_ = kDeadlineBaseMs * std::max<ULONGLONG>(1, job->names.size()) + bytes * 1000 / kDeadlineBytesPerSecond;
        deadline_ = GetTickCount64() + allowedMs_;
        server_ = job->host;
        reportCaption_ = caption;
        transfer_ = std::make_shared<Transfer>(session);
        transfer_->SetDeadline(deadline_);
        const uint32_t number = ++transferNumber_;
        EnableWindow(GetDlgItem(dialog_, IDC_UPLOAD_SEND), FALSE);
        EnableWindow(GetDlgItem(dialog_, IDC_UPLOAD_CHOOSE), FALSE);
        SetTimer(dialog_, kDeadlineTimer, 250, nullptr);
        try {
            std::thread([dialog = dialog_, job = std::shared_ptr<SendJob>(std::move(job)), transfer = transfer_, number] {
                int sent = 0;
                try {
                    sent = SendFiles(dialog, *job, transfer.get());
                } catch (...) {
                    ovw::LogFailure("SendFiles");
                }
                const bool stopped = transfer->Stopped();
                transfer->Finish();
                if (!stopped) PostMessageW(dialog, kTransferEnded, WPARAM(number), LPARAM(sent));
            }).detach();
        } catch (...) {
            transfer_->Finish();
            EndTransfer();
        }
    }

    // A box the sending thread asks for: shown while its sending goes on, its time not counted.
    int OnBoxRequest(const BoxRequest& request) {
        if (!transfer_ || transfer_->Stopped()) return IDCANCEL;
        const ULONGLONG shownAt = GetTickCount64();
        boxShown_ = true;
        const int answer = ovw::FittedMessageBox(dialog_, request.text->c_str(), request.caption->c_str(), request.flags);
        boxShown_ = false;
        deadline_ += GetTickCount64() - shownAt;
        if (transfer_) transfer_->SetDeadline(deadline_);
        return answer;
    }

    void OnDeadline() {
        if (!transfer_ || boxShown_ || GetTickCount64() < deadline_) return;
        StopTransfer();
        Box(dialog_, ModuleText(dialog_, IDS_UPLOAD_TIMED_OUT, {server_, std::to_wstring((allowedMs_ + 999) / 1000)}),
            reportCaption_, MB_OK | MB_ICONEXCLAMATION);
    }

    void OnTransferEnded(uint32_t number, int sent) {
        if (!transfer_ || number != transferNumber_) return;   // one stopped earlier: already reported
        EndTransfer();
        if (IsDlgButtonChecked(dialog_, IDC_UPLOAD_REPORT) == BST_CHECKED)
            Box(dialog_, ModuleText(dialog_, IDS_UPLOAD_FILES_SENT, {std::to_wstring(sent)}), reportCaption_, MB_OK);
    }

    // Stops the sending under way, if any: its thread returns from what it waits for and reports nothing more.
    void StopTransfer() {
        if (!transfer_) return;
        transfer_->Stop();
        EndTransfer();
    }

    void EndTransfer() {
        KillTimer(dialog_, kDeadlineTimer);
        transfer_.reset();
        EnableWindow(GetDlgItem(dialog_, IDC_UPLOAD_SEND), TRUE);
        EnableWindow(GetDlgItem(dialog_, IDC_UPLOAD_CHOOSE), TRUE);
    }

    HWND dialog_;
    std::wstring settingsFile_;
    std::shared_ptr<Transfer> transfer_;   // the sending under way, or none
    uint32_t transferNumber_ = 0;
    ULONGLONG deadline_ = 0, allowedMs_ = 0;
    bool boxShown_ = false;
    std::wstring server_, reportCaption_;
};

}  // namespace

INT_PTR CALLBACK ZipFilesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<CZipFiles>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK UploadDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<CUpload>(dialog, msg, wp, lp);
}

INT_PTR ShowZipFilesDialog(HINSTANCE module, HWND owner) {
    return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_ZIP_FILES), owner, ZipFilesDlgProc, 0);
}

INT_PTR ShowUploadDialog(HINSTANCE module, HWND owner, const wchar_t* settingsFile) {
    return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_UPLOAD), owner, UploadDlgProc, reinterpret_cast<LPARAM>(settingsFile));
}

namespace {

int PutOverHttp(HINTERNET connection, const wchar_t* localPath, const wchar_t* object, HWND owner, Transfer* transfer) {
    try {
        // A server that asks for a login answers the first request with 401; the connection's user name and
        // password then go with the second.
        std::wstring login;
        Wiped<std::wstring> wipeLogin(login);
        const std::wstring caption = ModuleString(owner, IDS_UPLOAD_HTTP_CAPTION);
        for (int attempt = 0;; ++attempt) {
            // No step of the request waits for the server past the sending's deadline, nor longer than the
            // library's limit (set on the session, which some libraries do not hand on to requests).
            const DWORD waitMs = transfer ? transfer->WaitLimit() : ovw::kInternetTimeoutMs;
            LimitWaits(connection, waitMs);
            TransferHandle request(HttpOpenRequestW(connection, L"PUT", object, nullptr, nullptr, nullptr,
                                                    INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_CACHE_WRITE, 0),
                                   transfer);
            if (!request) {
                Box(owner, ModuleString(owner, IDS_UPLOAD_NO_REQUEST), caption, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            if (!login.empty()) HttpAddRequestHeadersW(request.Get(), login.c_str(), DWORD(-1), HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
            HANDLE file = CreateFileW(localPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                Box(owner, localPath, ModuleString(owner, IDS_UPLOAD_CANNOT_OPEN), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            ovw::Handle fileGuard(file);
            LARGE_INTEGER size{};
            if (!GetFileSizeEx(file, &size) || size.QuadPart > 0xFFFFFFFFLL) {
                Box(owner, localPath, ModuleString(owner, IDS_UPLOAD_CANNOT_READ), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            INTERNET_BUFFERSW body{};
            body.dwStructSize = sizeof body;
            body.dwBufferTotal = DWORD(size.QuadPart);
            if (!HttpSendRequestExW(request.Get(), &body, nullptr, 0, 0)) {
                Box(owner, ModuleText(owner, IDS_UPLOAD_SEND_FAILED, {ovw::LastInternetError()}), caption,
                    MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            uint64_t written = 0;
            char block[kBlockBytes];
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(file, block, kBlockBytes, &got, nullptr)) {
                    Box(owner, localPath, ModuleString(owner, IDS_UPLOAD_CANNOT_READ), MB_OK | MB_ICONEXCLAMATION);
                    return 0;
                }
                if (got == 0) break;
                DWORD put = 0;
                if (!InternetWriteFile(request.Get(), block, got, &put) || put != got) {
                    Box(owner, ModuleString(owner, IDS_UPLOAD_WRITE_FAILED), caption, MB_OK | MB_ICONEXCLAMATION);
                    return 0;
                }
                written += put;
            }
            if (written != uint64_t(size.QuadPart)) {
                Box(owner, localPath, ModuleString(owner, IDS_UPLOAD_CANNOT_READ), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            if (!HttpEndRequestW(request.Get(), nullptr, 0, 0)) {
                Box(owner, ModuleText(owner, IDS_UPLOAD_CLOSE_FAILED, {ovw::LastInternetError()}), caption,
                    MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            const DWORD status = StatusOf(request.Get());
            if (status == HTTP_STATUS_DENIED && attempt == 0) {
                login = BasicLoginHeader(connection, request.Get());
                if (!login.empty()) continue;
            }
            if (status < 200 || status > 299) {
                std::wstring answer = std::to_wstring(status);
                const std::wstring reason = StatusText(request.Get());
                if (!reason.empty()) answer += L" " + reason;
                std::wstring text = ModuleText(owner, IDS_UPLOAD_REFUSED, {base::FileNameOf(localPath), answer});
                if (status == HTTP_STATUS_DENIED) text += L"\n\n" + ModuleString(owner, IDS_UPLOAD_CHECK_LOGIN);
                else if (status == HTTP_STATUS_NOT_FOUND) text += L"\n\n" + ModuleString(owner, IDS_UPLOAD_CHECK_FOLDER);
                Box(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            Box(owner, ModuleText(owner, IDS_UPLOAD_BYTES_WRITTEN, {std::to_wstring(written)}), caption, MB_OK);
            return 1;
        }
    } catch (...) {
        return 0;
    }
}

}  // namespace

}  // namespace package
