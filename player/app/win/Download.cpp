// Download Exercises from the Internet: the dialog that fetches lesson files from an FTP server (a folder's
// list, or one file named in the address) or a web server (one file, or the lesson links of a page, each
// checked before it is listed) into the current folder, over WinInet.
//
// Names that a server or a page gives become local files only when they are plain file names. A file arrives
// under a temporary name and takes its own name only once it has come whole with status 200, so a failed or
// cut transfer never replaces a lesson nor counts as done. Every transfer has time limits.
#include "player/app/win/Player.h"

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "player/download/core/DownloadRules.h"
#include "compat/win/Guards.h"
#include "compat/win/Internet.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/common/win/ResourceModules.h"
#include "compat/win/ResourceText.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowProc.h"

#include <commctrl.h>
#include <wininet.h>

#include <memory>

namespace {

constexpr wchar_t kAgent[] = L"WinOrVan";
// The limit, 4,194,304 bytes, is tested before each read of up to 4096 bytes, so a page can end at
// most 4095 bytes above it.
constexpr size_t kMaxPage = 4 << 20;

using ovw::LastInternetError;
using ovw::NetHandle;

std::wstring W(std::string_view s) { return base::WidenAnsi(s); }
std::string A(std::wstring_view s) { return base::NarrowAnsi(s); }

int Box(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    return PlayerBoxW(owner, text, caption, flags);
}
std::wstring Title() { return player::ResourceString(IDS_PLAYER_TITLE); }
// Message `id` in the language of the moment, its "%s" filled with `arg`.
std::wstring Text(UINT id, std::wstring_view arg = {}) { return ovw::FillIn(player::ResourceString(id), {arg}); }

// A file being received: written under a temporary name in the current folder, kept under its own name
// only by Commit.
class IncomingFile {
public:
    // GetTempFileNameW with 0 picks an unused name and creates the empty file at once. If it
    // fails, path_ stays empty, no handle is opened and Ok() reports false. Using the current
    // folder keeps Commit a plain rename on the same volume.
    IncomingFile() {
        wchar_t temp[MAX_PATH] = {};
        if (GetTempFileNameW(L".", L"ovd", 0, temp)) path_ = temp;
        // CREATE_ALWAYS reopens the empty file just made. The share mode 0 keeps every other
        // opener out until Close, which is why the file must be closed before it is renamed,
        // deleted or filled by FtpGetFileW.
        if (!path_.empty())
            h_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // A path that is still set means that Commit did not succeed, so the temporary file goes. This
    // is what cleans up on each early return of the fetch methods.
    ~IncomingFile() {
        Close();
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    // Two copies would close the same handle and delete the same file, so there is one owner.
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;

    // Tells whether the handle is open, so it must be asked before Close: afterwards it is false
    // even for a good file.
    bool Ok() const { return h_ != INVALID_HANDLE_VALUE; }
    const std::wstring& Path() const { return path_; }
    // A short write, as on a full disk, counts as a failure too.
    bool Write(const void* data, DWORD n) {
        DWORD put = 0;
        return WriteFile(h_, data, n, &put, nullptr) && put == n;
    }
    // May be called repeatedly: FetchFtpFile, Commit and the destructor can all call it on the
    // same object.
    void Close() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    // Gives the file its name; `replace` lets it take an existing file's place.
    bool Commit(const std::wstring& name, bool replace) {
        Close();
        // Without `replace` the move fails when the name is taken. On failure path_ is kept, so
        // the destructor still deletes the temporary file.
        if (!MoveFileExW(path_.c_str(), name.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) return false;
        // From here the file belongs to its final name; an empty path tells the destructor to
        // leave it alone.
        path_.clear();
        return true;
    }

private:
    std::wstring path_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Gives 0, which is no HTTP status, when the query fails, so callers need only compare with the
// status they want.
DWORD StatusOf(HINTERNET request) {
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
    return status;
}

// The file list of the dialog and its connections.
class CDownloadList {
public:
    CDownloadList(HWND dialog, HWND list) : parent_(dialog), list_(list), session_(ovw::OpenInternetSession(kAgent)) {}
    ~CDownloadList() { ForgetSecrets(); }

    void SetFtpParams(const download::FtpTarget& t, const std::wstring& user, const std::wstring& password, bool anonymous) {
        target_ = t;
        user_ = user;
        password_ = password;
        anonymous_ = anonymous;
    }

    // Uses what SetFtpParams stored, so that must be called first. The old connection is dropped
    // before anything can fail; after a failure FtpConnected() is false and Download fetches
    // nothing over FTP.
    int ConnectFtp() {
        ftp_.Reset();
        std::string host;
        uint16_t port = 0;
        if (!session_ || !download::SplitHostPort(target_.server, &host, &port)) {
            // This path fails before any connection call is made, so the error code is set by hand
            // for FtpError to report.
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FtpError();
        }
        // Port 0 stands for an address without a port and becomes the FTP default. A null user
        // name and password make WinInet log in anonymously.
        HINTERNET c = InternetConnectW(session_.Get(), W(host).c_str(), port ? port : INTERNET_DEFAULT_FTP_PORT,
                                       anonymous_ ? nullptr : user_.c_str(), anonymous_ ? nullptr : password_.c_str(),
                                       INTERNET_SERVICE_FTP, 0, 1);
        if (!c) return FtpError();
        ftp_.Reset(c);
        return 1;
    }

    // An empty folder means the one the server puts the login in. The change of folder lasts as
    // long as the connection, and FetchFtpFile relies on it: it asks for bare names, also when
    // Download calls it later.
    int ListFtpFolder(const std::string& folder) {
        if (!folder.empty() && !FtpSetCurrentDirectoryW(ftp_.Get(), W(folder).c_str())) {
            Box(parent_, W(folder), Text(IDS_DL_FOLDER_INACCESSIBLE), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        Clear();
        WIN32_FIND_DATAW fd{};
        // WinInet allows one open FTP search per connection, so the handle must be closed before
        // the next listing; `find` does that on return. The reload flag asks the server instead of
        // the cache.
        NetHandle find(FtpFindFirstFileW(ftp_.Get(), L"*.*", &fd, INTERNET_FLAG_RELOAD, 0));
        // A folder without entries gives no handle either, so this counts as an empty list and not
        // as an error.
        if (!find) return 1;
        do {
            const std::string name = A(fd.cFileName);
            if (download::IsLessonName(name) && download::IsPlainFileName(name)) Add(fd.cFileName);
        } while (InternetFindNextFileW(find.Get(), &fd));
        return 1;
    }

    // An existing local file is not fetched again.
    int FetchFtpFile(const std::wstring& name) {
        if (!download::IsPlainFileName(A(name))) return 0;
        // Any entry of that name counts, a folder included. Like a refused name, it returns 0
        // without a message.
        if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
        IncomingFile file;
        if (!file.Ok()) return 0;
        // FtpGetFileW opens the path itself, which the unshared handle would prevent. The file
        // stays on disk to hold the name.
        file.Close();
        // FALSE lets the transfer overwrite the empty temporary file, which already exists.
        if (!FtpGetFileW(ftp_.Get(), name.c_str(), file.Path().c_str(), FALSE, FILE_ATTRIBUTE_NORMAL,
                         FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0))
            return FtpError();
        // A file of this name that appeared during the transfer is kept: the move then fails and
        // the new copy is deleted.
        return file.Commit(name, false) ? 1 : 0;
    }

    // Sends one GET to learn the status and, if need be, the credentials. Then it either hands a
    // named file to DownloadHttpFile or reads the page and lists the links that answer with 200.
    // SetHost must come first, because a named file is downloaded from in here and its messages
    // show the host.
    int OpenHttpUrl(const download::HttpTarget& t) {
        http_.Reset();
        if (!session_) return 0;
        http_.Reset(InternetConnectW(session_.Get(), W(t.host).c_str(), t.port ? t.port : INTERNET_DEFAULT_HTTP_PORT,
                                     nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
        if (!http_) {
            Box(parent_, Text(IDS_DL_NO_CONNECTION), Title(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        target_ = {};
        // Download puts a chosen name straight after this, as the probe below does, so for a page
        // it has to end with the folder's slash: "/les/" and "a.ovl" give "/les/a.ovl".
        httpObject_ = t.object;
        NetHandle request(Get(t.object));
        DWORD status = request ? StatusOf(request.Get()) : 0;
        if (status == HTTP_STATUS_DENIED) {
            // The system's dialog asks for a user name and password once; they serve every later request.
            const DWORD answer = InternetErrorDlg(GetDesktopWindow(), request.Get(), ERROR_INTERNET_INCORRECT_PASSWORD,
                                                  FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS,
                                                  nullptr);
            // This answer means that the user entered credentials and the request is to be sent
            // again; any other, such as a cancel, ends the attempt.
            if (answer != ERROR_INTERNET_FORCE_RETRY) {
                Box(parent_, Text(IDS_DL_BAD_PASSWORD), Title(), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            // The dialog leaves the credentials on this request handle, so they are read before
            // Reset closes it. The Get that follows puts them on the new request.
            KeepCredentials(request.Get());
            request.Reset(Get(t.object));
            status = request ? StatusOf(request.Get()) : 0;
        }
        // Get turns automatic redirects off, so a 301 or 302 ends here too, as does the 0 of a
        // request that could not be sent.
        if (status != HTTP_STATUS_OK) {
            Box(parent_, Text(IDS_DL_NO_CONNECTION), Title(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        const std::string file = t.File();
        if (!file.empty()) {
            // The first answer served only for its status. Its body is left unread, and
            // DownloadHttpFile sends a request of its own.
            request.Reset();
            if (!download::IsPlainFileName(file)) return 0;
            return DownloadHttpFile(t.object, W(file));
        }

        std::string page;
        char buffer[4096];
        DWORD got = 0;
        // The loop ends at the size limit, at the end of the page (success with 0 bytes) or at a
        // failed read; what has arrived by then is searched for links.
        while (page.size() < kMaxPage && InternetReadFile(request.Get(), buffer, sizeof buffer, &got) && got > 0)
            page.append(buffer, got);
        request.Reset();
        Clear();
        int found = 0;
        for (const std::string& name : download::LessonLinks(page)) {
            // Each link costs a whole GET, one after another, of which only the status is looked
            // at. The handle closes at the end of each round, before the next probe.
            NetHandle probe(Get(t.object + name));
            if (probe && StatusOf(probe.Get()) == HTTP_STATUS_OK) {
                Add(W(name));
                ++found;
            }
        }
        if (found == 0) Box(parent_, Text(IDS_DL_NO_FILE_FOUND), Title(), MB_OK | MB_ICONINFORMATION);
        return 1;
    }

    // Fetches `object` of the server of the last HTTP connection into the current folder as `name`.
    int DownloadHttpFile(const std::string& object, const std::wstring& name) {
        // This text is for the messages only; the request itself goes over http_ and needs just
        // `object`.
        const std::wstring server = L"http://" + W(host_) + W(object);
        NetHandle request(http_ ? Get(object) : nullptr);
        if (!request || StatusOf(request.Get()) != HTTP_STATUS_OK) {
            Box(parent_, Text(IDS_DL_CANNOT_CONNECT, server), Title(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Made only after the server answered with 200. Every return before Commit destroys it and
        // with it the partial file.
        IncomingFile file;
        if (!file.Ok()) {
            Box(parent_, Text(IDS_DL_CANNOT_CREATE), Title(), MB_OK | MB_ICONSTOP);
            return 0;
        }
        wchar_t lengthText[32] = {};
        DWORD lengthSize = sizeof lengthText;
        // The length is read as text and parsed to 64 bits, because the numeric form of the query
        // is a 32-bit value. A server may send no length; then `sized` is false and the count
        // cannot be compared.
        const bool sized = HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr) != 0;
        const unsigned long long expected = sized ? wcstoull(lengthText, nullptr, 10) : 0;
        unsigned long long total = 0;
        char buffer[512];
        for (;;) {
            DWORD got = 0;
            if (!InternetReadFile(request.Get(), buffer, sizeof buffer, &got)) {
                Box(parent_, Text(IDS_DL_CANNOT_CONNECT, server), Title(), MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            // A successful read of 0 bytes marks the end of the data; a broken connection is the
            // failure handled above.
            if (got == 0) break;
            if (!file.Write(buffer, got)) {
                Box(parent_, Text(IDS_DL_CANNOT_WRITE, name), Title(), MB_OK | MB_ICONSTOP);
                return 0;
            }
            total += got;
        }
        // A transfer cut short leaves nothing behind.
        if (sized && total != expected) {
            // For example, with a length of 10000 announced and 8192 bytes received, the file is
            // reported as failed and is not committed.
            Box(parent_, Text(IDS_DL_CANNOT_CONNECT, server), Title(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Unlike an FTP fetch, this replaces an existing file of that name, but only now that the
        // new one is complete.
        if (!file.Commit(name, true)) {
            Box(parent_, Text(IDS_DL_CANNOT_WRITE, name), Title(), MB_OK | MB_ICONSTOP);
            return 0;
        }
        return 1;
    }

    const std::string& HttpObject() const { return httpObject_; }
    // The host as the messages show it, with its port if one was given; the connection does not
    // use it.
    void SetHost(const std::string& host) { host_ = host; }
    bool FtpConnected() const { return bool(ftp_); }
    bool HttpConnected() const { return bool(http_); }

    void Clear() { ListView_DeleteAllItems(list_); }
    void Add(const std::wstring& name) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        // The item count as index appends the name at the end. The control copies the text during
        // the call, so the pointer need not outlive it.
        item.iItem = ListView_GetItemCount(list_);
        item.pszText = const_cast<wchar_t*>(name.c_str());
        ListView_InsertItem(list_, &item);
    }
    // The characters are overwritten before clear(), which by itself only sets the length to 0 and
    // leaves them in the buffer.
    void ForgetSecrets() {
        if (!password_.empty()) SecureZeroMemory(password_.data(), password_.size() * sizeof(wchar_t));
        password_.clear();
        if (!httpPassword_.empty()) SecureZeroMemory(httpPassword_.data(), httpPassword_.size() * sizeof(wchar_t));
        httpPassword_.clear();
    }

private:
    // Returns 0 so that a caller can report and fail in one statement. It must run before another
    // call changes the last error.
    int FtpError() {
        Box(parent_, LastInternetError(), Title(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    // A GET of `object` on the HTTP connection, sent; null when it could not be sent.
    HINTERNET Get(const std::string& object) {
        static const wchar_t* kAccept[] = {L"*/*", nullptr};
        // The connection is kept open for the many requests of a page scan. Redirects are not
        // followed, so callers see the server's own status, and the cache is neither read nor
        // written.
        HINTERNET r = HttpOpenRequestW(http_.Get(), L"GET", W(object).c_str(), nullptr, nullptr, kAccept,
                                       INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT |
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 1);
        if (!r) return nullptr;
        HttpAddRequestHeadersW(r, L"User-Agent: WinOrVan\r\n", DWORD(-1), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        // Credentials belong to a single request handle, so they are set again on each one, before
        // it is sent.
        if (!httpUser_.empty()) {
            InternetSetOptionW(r, INTERNET_OPTION_USERNAME, httpUser_.data(), DWORD(httpUser_.size()));
            InternetSetOptionW(r, INTERNET_OPTION_PASSWORD, httpPassword_.data(), DWORD(httpPassword_.size()));
        }
        // Success means only that the server answered, possibly with an error status; callers
        // check StatusOf. The caller owns the returned handle.
        if (!HttpSendRequestW(r, nullptr, 0, nullptr, 0)) {
            InternetCloseHandle(r);
            return nullptr;
        }
        return r;
    }

    void KeepCredentials(HINTERNET request) {
        wchar_t text[256] = {};
        DWORD size = DWORD(std::size(text));
        if (InternetQueryOptionW(request, INTERNET_OPTION_USERNAME, text, &size)) httpUser_ = text;
        // The first query overwrote `size` with the length of the user name. Left at about 8 for a
        // name of 8 characters, it would make the query for a longer password fail.
        size = DWORD(std::size(text));
        if (InternetQueryOptionW(request, INTERNET_OPTION_PASSWORD, text, &size)) httpPassword_ = text;
        // The stack buffer held the password last.
        SecureZeroMemory(text, sizeof text);
    }

    HWND parent_;
    HWND list_;
    // Members are destroyed in reverse order, so the connections below go before the session they
    // were opened from.
    NetHandle session_;
    NetHandle ftp_, http_;
    download::FtpTarget target_;
    std::wstring user_, password_;
    bool anonymous_ = true;
    std::string host_, httpObject_;
    std::wstring httpUser_, httpPassword_;
};

std::wstring Setting(const char* key) {
    ProfileIni ini(Player().iniPath);
    return W(ini.Read("WinOrvan", key, "", 260));
}

std::wstring ItemText(HWND list, int i) {
    wchar_t text[MAX_PATH] = {};
    ListView_GetItemText(list, i, 0, text, MAX_PATH);
    return text;
}

void CheckPair(HWND dlg, int on, int off) {
    CheckDlgButton(dlg, on, BST_CHECKED);
    CheckDlgButton(dlg, off, BST_UNCHECKED);
}

std::wstring DlgText(HWND dlg, int id) { return ovw::FieldText(dlg, id, 1023); }

void Connect(HWND dlg, CDownloadList& list) {
    list.Clear();
    const std::wstring url = DlgText(dlg, IDC_DL_URL);
    // Anything but a checked Normal button counts as anonymous, and then the login fields are not
    // read.
    const bool anonymous = IsDlgButtonChecked(dlg, IDC_DL_NORMAL) != BST_CHECKED;
    std::wstring user, password;
    if (!anonymous) {
        user = DlgText(dlg, IDC_DL_LOGIN);
        password = DlgText(dlg, IDC_DL_PASSWORD);
    }
    if (IsDlgButtonChecked(dlg, IDC_DL_FTP) == BST_CHECKED) {
        const download::FtpTarget t = download::SplitFtpAddress(A(url));
        list.SetFtpParams(t, user, password, anonymous);
        // The list has taken its own copy, so this one can be wiped before the connection, which
        // may take long.
        if (!password.empty()) SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
        if (!list.ConnectFtp()) return;
        list.ListFtpFolder(t.folder);
        // An address that names a file leaves nothing to choose, so the file is fetched at once
        // and the dialog ends.
        if (!t.file.empty()) {
            list.FetchFtpFile(W(t.file));
            EndDialog(dlg, 0);
        }
        return;
    }
    download::HttpTarget t;
    if (!download::SplitHttpAddress(A(url), &t)) {
        Box(dlg, Text(IDS_DL_INVALID_URL, url), Title(), MB_OK | MB_ICONSTOP);
        return;
    }
    // Port 8080 gives "host:8080", port 0 just "host". This precedes OpenHttpUrl, which may go
    // straight on to a download.
    list.SetHost(t.host + (t.port ? ":" + std::to_string(t.port) : std::string()));
    list.OpenHttpUrl(t);
}

void Download(HWND dlg, HWND listView, CDownloadList& list) {
    std::vector<int> chosen;
    for (int i = ListView_GetNextItem(listView, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(listView, i, LVNI_SELECTED))
        chosen.push_back(i);
    if (chosen.empty()) {
        Box(dlg, Text(IDS_DL_NOTHING_CHOSEN), L"", MB_OK);
        return;
    }
    const bool ftp = IsDlgButtonChecked(dlg, IDC_DL_FTP) == BST_CHECKED;
    // Results are not looked at: a file that fails does not stop the ones after it.
    for (int i : chosen) {
        const std::wstring name = ItemText(listView, i);
        if (ftp) {
            if (list.FtpConnected()) list.FetchFtpFile(name);
        } else if (list.HttpConnected() && download::IsPlainFileName(A(name))) {
            // Files come from the page's folder as the scan normalised it, whatever the address box says.
            list.DownloadHttpFile(list.HttpObject() + A(name), name);
        }
    }
}

// The download dialog: the list view is made at its start, and the list, its connections and the secrets typed
// into it end with the dialog. Only Done closes it.
class DownloadBox : public ovw::DialogObject<DownloadBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) {
        // A window gets WM_DESTROY before its children are destroyed, so the password box still
        // exists and can be emptied.
        if (msg == WM_DESTROY) SetDlgItemTextW(dialog_, IDC_DL_PASSWORD, L"");
        return FALSE;
    }
    INT_PTR OnInitDialog() {
        RECT r{8, 102, 232, 176};
        // Turns dialog units into pixels for the dialog's font, so the list keeps its place among
        // the other controls.
        MapDialogRect(dialog_, &r);
        listView_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SHOWSELALWAYS,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, dialog_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_DL_LIST)), nullptr, nullptr);
        SendMessageW(listView_, WM_SETFONT, SendMessageW(dialog_, WM_GETFONT, 0, 0), FALSE);
        // Tab order follows the order of the child windows: this puts the list right after the
        // Connect button without moving or resizing it.
        SetWindowPos(listView_, GetDlgItem(dialog_, IDC_DL_CONNECT), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        list_ = std::make_unique<CDownloadList>(dialog_, listView_);
        SetDlgItemTextW(dialog_, IDC_DL_URL, Setting("DefaultFTPSite").c_str());
        CheckPair(dialog_, IDC_DL_FTP, IDC_DL_HTTP);
        CheckPair(dialog_, IDC_DL_ANONYMOUS, IDC_DL_NORMAL);
        SendDlgItemMessageW(dialog_, IDC_DL_PASSWORD, EM_LIMITTEXT, 255, 0);
        SetFocus(GetDlgItem(dialog_, IDC_DL_URL));
        // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the
        // focus to its own choice.
        return FALSE;
    }

    INT_PTR OnCommand(int id, int) {
        // Controls can send notifications while the dialog is still being set up, before
        // OnInitDialog has made the list.
        if (!list_) return FALSE;
        switch (id) {
        case IDC_DL_ANONYMOUS: CheckPair(dialog_, IDC_DL_ANONYMOUS, IDC_DL_NORMAL); return TRUE;
        case IDC_DL_NORMAL: CheckPair(dialog_, IDC_DL_NORMAL, IDC_DL_ANONYMOUS); return TRUE;
        case IDC_DL_HTTP: ChooseProtocol(IDC_DL_HTTP, IDC_DL_FTP, "DefaultHTTPSite"); return TRUE;
        case IDC_DL_FTP: ChooseProtocol(IDC_DL_FTP, IDC_DL_HTTP, "DefaultFTPSite"); return TRUE;
        case IDC_DL_CONNECT: {
            // The transfers run on the dialog's own thread, so the box does not respond until they
            // return; the cursor shows the wait for that long.
            ovw::WaitCursor wait;
            Connect(dialog_, *list_);
            return TRUE;
        }
        case IDC_DL_DOWNLOAD: {
            ovw::WaitCursor wait;
            Download(dialog_, listView_, *list_);
            return TRUE;
        }
        case IDC_DL_DONE: EndDialog(dialog_, 0); return TRUE;
        case IDC_DL_HELP: PlayerHelp(dialog_, nullptr, HELP_CONTEXT, 204); return TRUE;
        case IDOK: case IDCANCEL: return TRUE;   // only Done closes the dialog
        default: return FALSE;
        }
    }

private:
    // A protocol button that was not checked yet checks itself, clears the other and puts its default site.
    void ChooseProtocol(int id, int other, const char* site) {
        // A second click on the chosen protocol keeps the address typed so far. This needs buttons
        // that do not check themselves: an automatic radio button would already be checked when
        // its click arrives, and the default site would never be put in.
        if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED) return;
        CheckPair(dialog_, id, other);
        SetDlgItemTextW(dialog_, IDC_DL_URL, Setting(site).c_str());
    }

    HWND listView_ = nullptr;
    std::unique_ptr<CDownloadList> list_;
};

}  // namespace

// Gives 0 when the dialog was ended and -1 when an exception reached this point, so none passes on
// to the caller.
int Player_Download(HWND owner) {
    try {
        return int(OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_DOWNLOAD), owner, ovw::DialogProc<DownloadBox>, 0));
    } catch (...) {
        return -1;
    }
}
