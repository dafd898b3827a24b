// HTML: the HTML View dialog. The page is drawn by the helper program htmlview.exe (beside the player), which
// lays its page window over the dialog's page area and says what happens (HtmlViewHost.h); the dialog's
// buttons drive it. The lesson waits until the student closes the dialog: by its close box, by Esc (in the
// dialog or in the page), or by closing the program, whose close waits for the lesson's walk. When the helper
// cannot start, or ends while the dialog is open (a page it could not take, or one past its memory bound), the
// student is told and the dialog closes. A form that the helper did not send (it sends to a file outside the
// lesson's folder) is told in a box, and so is what a page asked for that the helper did not load (neither a
// file of the lesson's folder nor a web address); the page stays. The boxes come one after another, a page's
// same refusal once while it waits. Its template and texts come from the player's resource module, in the
// student's language.
#include "player/app/win/HtmlViewIds.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/common/win/ResourceModules.h"
#include "player/session/core/OutsideCommands.h"
#include "resources/ovres/OvresIds.h"
#include "langinfo/ovkey.h"
#include "player/app/win/Player.h"

#include "htmlview/HtmlViewHost.h"
#include "base/core/AnsiText.h"
#include "base/core/PathNames.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/WindowProc.h"

#include <algorithm>
#include <deque>
#include <string>

namespace {

constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 250;
// Posted to the dialog when the helper could not be started: told once the dialog is up.
constexpr UINT kNoHelper = WM_APP + 1;
// Posted to the dialog when the helper refused a form or a load: told once the helper's message has returned.
constexpr UINT kRefused = WM_APP + 2;
// Posted to the dialog once it is up: the main window is enabled again (see OnInit).
constexpr UINT kFreeMain = WM_APP + 3;

std::wstring HelperPath() {
    wchar_t self[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return base::JoinPath(base::FolderOf(std::wstring_view(self, n)), L"htmlview.exe");
}

std::wstring Utf8ToWide(const char* text, size_t n) {
    std::wstring w(n, L'\0');
    const int got = MultiByteToWideChar(CP_UTF8, 0, text, int(n), w.data(), int(n));
    w.resize(got > 0 ? size_t(got) : 0);
    return w;
}

class HtmlViewDialog {
public:
    struct Opening {
        std::wstring address;
        std::wstring folder;  // the lesson's
    };
    HtmlViewDialog(HWND dlg, LPARAM lp)
        : dlg_(dlg), address_(reinterpret_cast<const Opening*>(lp)->address),
          folder_(reinterpret_cast<const Opening*>(lp)->folder) {}
    ~HtmlViewDialog() { EndHelper(); }

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_INITDIALOG: return OnInit();
        case WM_COPYDATA: return OnHeard(reinterpret_cast<HWND>(wp), reinterpret_cast<const COPYDATASTRUCT*>(lp));
        case WM_MOVE:
        case WM_SIZE:
        case WM_SHOWWINDOW:
            if (page_) PostMessageW(page_, OV_HTMLVIEW_COMMAND, OV_HTMLVIEW_PLACE, 0);
            return FALSE;
        case WM_TIMER:
            if (wp != kWatchTimer) return TRUE;
            // The program's close, or the lesson's end, waits for the walk that runs this command: the view
            // goes, and the close goes on once the walk has returned.
            if (Lsn_WalkStopping()) Close();
            else if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) Fail(Text(IDS_HTML_HELPER_ENDED));
            else AboveMain();
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) Raise();
            return FALSE;
        case kNoHelper: Fail(Text(IDS_HTML_NO_HELPER)); return TRUE;
        case kRefused: TellRefused(); return TRUE;
        case kFreeMain:
            if (HWND main = GetWindow(dlg_, GW_OWNER)) EnableWindow(main, TRUE);
            return TRUE;
        case WM_COMMAND: OnCommand(LOWORD(wp)); return TRUE;
        case WM_CLOSE: Close(); return TRUE;
        case WM_DESTROY: EndHelper(); return FALSE;
        default: return FALSE;
        }
    }

private:
    INT_PTR OnInit() {
        // The dialog holds the lesson, not the program: the main window stays enabled, so that its close box asks
        // and ends the program, the view with it (the window manager ignores the close box of a disabled
        // window). Meanwhile the walk under way locks the main window's keys and menus as it does for any command.
        PostMessageW(dlg_, kFreeMain, 0, 0);
        const std::wstring helper = HelperPath();
        std::wstring command = base::QuoteArgument(helper) + L" " +
                               std::to_wstring(reinterpret_cast<INT_PTR>(GetDlgItem(dlg_, IDC_HTML_PAGE))) + L" " +
                               base::QuoteArgument(address_) + L" " + base::QuoteArgument(folder_);
        // It runs in the player's data folder, whose font table names the faces it draws each script in.
        char home[MAX_PATH] = {};
        GetWinorvanHome(home);
        const std::wstring folder = base::WidenAnsi(home);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (helper.empty() || !CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                              folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
            PostMessageW(dlg_, kNoHelper, 0, 0);
            return TRUE;
        }
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        SetTimer(dlg_, kWatchTimer, kWatchMs, nullptr);
        EnableWindow(GetDlgItem(dlg_, IDC_HTML_STOP), TRUE);
        return TRUE;
    }

    BOOL OnHeard(HWND from, const COPYDATASTRUCT* data) {
        if (data == nullptr) return FALSE;
        const char* text = static_cast<const char*>(data->lpData);
        const size_t n = text ? data->cbData : 0;
        switch (data->dwData) {
        case OV_HTMLVIEW_READY:
            // The page window: a window of the helper program (the one it says is its own), which the tests
            // find here.
            if (IsWindow(from) && GetWindow(from, GW_OWNER) == dlg_) {
                page_ = from;
                SetPropW(dlg_, L"OvHtmlPage", page_);
            }
            break;
        case OV_HTMLVIEW_TITLE: {
            const std::wstring title = Utf8ToWide(text, n);
            const std::wstring caption = Text(IDS_HTML_CAPTION);
            SetWindowTextW(dlg_, title.empty() ? caption.c_str() : (title + L" - " + caption).c_str());
            break;
        }
        case OV_HTMLVIEW_LOADING: EnableWindow(GetDlgItem(dlg_, IDC_HTML_STOP), TRUE); break;
        case OV_HTMLVIEW_LOADED: EnableWindow(GetDlgItem(dlg_, IDC_HTML_STOP), FALSE); break;
        case OV_HTMLVIEW_REFUSED:
        case OV_HTMLVIEW_BLOCKED:
        {
            const Refusal r{data->dwData == OV_HTMLVIEW_REFUSED ? IDS_HTML_FORM_REFUSED : IDS_HTML_PAGE_REFUSED,
                            Utf8ToWide(text, n)};
            // A page may ask for the same again and again (a timer, a picture shown many times); a form is sent
            // by the student, whose every send is answered.
            if (r.text == IDS_HTML_PAGE_REFUSED && std::find(refused_.begin(), refused_.end(), r) != refused_.end())
                break;
            refused_.push_back(r);
            if (refused_.size() == 1) PostMessageW(dlg_, kRefused, 0, 0);
            break;
        }
        case OV_HTMLVIEW_FAILED: {
            failure_ = Utf8ToWide(text, n);
            PostMessageW(dlg_, WM_COMMAND, IDABORT, 0);
            break;
        }
        case OV_HTMLVIEW_OVER_MEMORY: {
            // The helper ends right after: its page held too much of the machine.
            failure_ = Text(IDS_HTML_TOO_MUCH_MEMORY);
            const size_t at = failure_.find(L"%s");
            if (at != std::wstring::npos) failure_.replace(at, 2, Utf8ToWide(text, n));
            PostMessageW(dlg_, WM_COMMAND, IDABORT, 0);
            break;
        }
        default: return FALSE;
        }
        return TRUE;
    }

    void OnCommand(UINT id) {
        WPARAM command = 0;
        switch (id) {
        case IDC_HTML_BACK: command = OV_HTMLVIEW_BACK; break;
        case IDC_HTML_FORWARD: command = OV_HTMLVIEW_FORWARD; break;
        case IDC_HTML_REFRESH: command = OV_HTMLVIEW_REFRESH; break;
        case IDC_HTML_STOP: command = OV_HTMLVIEW_STOP; break;
        case IDC_HTML_HOME: command = OV_HTMLVIEW_HOME; break;
        case IDCANCEL: Close(); return;  // Esc
        case IDABORT:
            Fail(failure_.empty() ? Text(IDS_HTML_HELPER_ENDED) : failure_);
            return;
        default: return;
        }
        if (page_) PostMessageW(page_, OV_HTMLVIEW_COMMAND, command, 0);
        // A click on a button brings the dialog to the top; the page, a window of the helper, goes back over it.
        Raise();
    }

    static std::wstring Text(UINT id) { return player::ResourceString(id); }

    // The page window lies over the dialog's page area, just above the dialog: the helper places it again.
    void Raise() {
        if (page_) PostMessageW(page_, OV_HTMLVIEW_COMMAND, OV_HTMLVIEW_PLACE, 0);
    }

    // A click on the main window (enabled while the view is up) makes it the active window and brings it to
    // the top, and without a window manager the display then keeps the dialog it owns under it. Once the main
    // window has stayed the active one for a look (its close box's click and question are over), the dialog
    // takes the activation back, as a modal dialog does, and comes to the top with its page. A box the main
    // window shows (the question of its close) is the active window meanwhile, and stays.
    void AboveMain() {
        mainLooks_ = GetForegroundWindow() == GetWindow(dlg_, GW_OWNER) ? mainLooks_ + 1 : 0;
        if (mainLooks_ != 2) return;
        SetWindowPos(dlg_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(dlg_);
        Raise();
    }

    // The helper goes first: a page window whose program is busy would hold the dialog's end.
    void Close() {
        KillTimer(dlg_, kWatchTimer);
        EndHelper();
        EndDialog(dlg_, 1);
    }

    void TellRefused() {
        // The one told stays in the list until its box is gone: the same refusal heard meanwhile is not told again.
        while (!refused_.empty()) {
            std::wstring text = Text(refused_.front().text);
            const size_t at = text.find(L"%s");
            if (at != std::wstring::npos) text.replace(at, 2, refused_.front().what);
            PlayerBoxW(dlg_, text, Text(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
            refused_.pop_front();
        }
        Raise();
    }

    void Fail(const std::wstring& text) {
        KillTimer(dlg_, kWatchTimer);
        EndHelper();
        PlayerBoxW(dlg_, text, Text(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
        EndDialog(dlg_, 0);
    }

    // The helper is asked to close its page and end; one that does not within a few seconds is ended.
    void EndHelper() {
        if (!process_) return;
        if (page_) PostMessageW(page_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, 3000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
        CloseHandle(process_);
        process_ = nullptr;
        page_ = nullptr;
        RemovePropW(dlg_, L"OvHtmlPage");
    }

    HWND dlg_;
    std::wstring address_;
    HANDLE process_ = nullptr;
    HWND page_ = nullptr;
    std::wstring failure_;
    int mainLooks_ = 0;  // the watch's looks in a row that found the main window the active one
    struct Refusal {
        UINT text;
        std::wstring what;
        bool operator==(const Refusal& o) const { return text == o.text && what == o.what; }
    };
    std::deque<Refusal> refused_;  // to be told, the first being told
    std::wstring folder_;
};

}  // namespace

int ShowHtmlView(const player::HtmlPage& page) {
    HtmlViewDialog::Opening opening{Utf8ToWide(page.target.data(), page.target.size()), {}};
    // Paths go to the helper whole (wide, as its command line takes them).
    wchar_t full[MAX_PATH] = {};
    std::wstring folder = Player_Session() ? Player_Session()->Folder().wstring() : std::wstring();
    DWORD n = GetFullPathNameW(folder.empty() ? L"." : folder.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return 1;
    opening.folder = full;
    // The helper opens its files by 8-bit paths: a folder the code page cannot spell goes by its short form.
    if (std::string narrow; !base::NarrowAnsiPath(opening.folder, &narrow) &&
                            base::NarrowAnsiPathOrShortForm(opening.folder, &narrow)) {
        opening.folder = base::WidenAnsi(narrow);
        folder = opening.folder;
    }
    if (!page.web) {
        n = GetFullPathNameW(base::JoinPath(folder, opening.address).c_str(), MAX_PATH, full, nullptr);
        if (n == 0 || n >= MAX_PATH) return 1;
        opening.address = full;
    }
    OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_HTML_VIEW), Player().main, ovw::DialogProc<HtmlViewDialog>,
                         reinterpret_cast<LPARAM>(&opening));
    return 1;
}
