// Find and replace: the modeless Find and Replace dialogs, whose text fields are the program's edit windows, and
// Find Next, the Find dialog's last search again in the pane that is current now. The saved record keeps its
// own copy of the text, so that it outlives the dialog.
#include <algorithm>
#include <cwchar>
#include <string>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ShellState.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowProc.h"

namespace {

constexpr size_t kBufferChars = 512;
constexpr size_t kTextChars = 255;  // taken from a dialog's field
constexpr ULONG_PTR kFindHelp = 217, kReplaceHelp = 218;

struct SavedSearch {
    FindRecord record{};
    wchar_t text[kBufferChars] = {};
};

SavedSearch& Saved() {
    static SavedSearch s;
    return s;
}

// The dialogs' records: the find text is one buffer for both.
struct Searches {
    wchar_t findText[kBufferChars] = {};
    wchar_t replaceText[kBufferChars] = {};
    FindRecord find{}, replace{};
    HWND open = nullptr;  // the dialog last opened, while it is the modeless one
    int openId = 0;       // its template
};

Searches& Search() {
    static Searches s;
    return s;
}

// The first line of a dialog's edit window, cut to 255 characters, without a leading embedding control when
// `dropEmbedding`.
std::wstring FieldText(HWND dialog, int id, bool dropEmbedding) {
    HWND field = GetDlgItem(dialog, id);
    std::wstring text;
    if (HGLOBAL block = field && Mle_GetData(field) ? Mle_ToUnicode(field, 0, 0, int32_t(Mle_GetLnLen(field, 0)), 0, 0)
                                                    : nullptr) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(block))) {
            text = p;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    const size_t end = text.find_first_of(L"\r\n");
    if (end != std::wstring::npos) text.resize(end);
    if (dropEmbedding && !text.empty() && text[0] >= 0x202A && text[0] <= 0x202E) text.erase(0, 1);
    if (text.size() > kTextChars) text.resize(kTextChars);
    return text;
}

// Offers a text again in a dialog's edit window, selected whole, so that typing replaces it.
void OfferText(HWND dialog, int id, const wchar_t* text) {
    HWND field = GetDlgItem(dialog, id);
    if (!field || !Mle_GetData(field) || !text || !*text) return;
    const size_t n = wcsnlen(text, kBufferChars);
    HGLOBAL block = AllocWideBuffer(n + 1);
    if (WCHAR* p = LockBuffer(block)) {
        std::copy(text, text + n, p);
        UnlockBuffer(block);
        Mle_SetText(field, block);
        Mle_SelectRange(field, 0, 0, int32_t(Mle_GetLnLen(field, 0)), 0);
    }
    if (block) GlobalFree(block);
}

void Store(const std::wstring& text, wchar_t* buffer) {
    wcsncpy(buffer, text.c_str(), kBufferChars - 1);
    buffer[kBufferChars - 1] = 0;
}

void Status(UINT stringId) {
    if (Shell().statusBar) ShowStatusMessage(Shell().statusBar, L"", int(stringId), true);
}

// What the two dialogs share: the record they search with, the options' boxes, closing and help.
template <class T>
class SearchBox : public ovw::DialogObject<T> {
public:
    SearchBox(HWND dialog, LPARAM record) : ovw::DialogObject<T>(dialog), record_(*reinterpret_cast<FindRecord*>(record)) {}

    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM) {
        if (msg != WM_CLOSE) return FALSE;
        Close();
        return TRUE;
    }

protected:
    HWND Dialog() const { return this->dialog_; }

    // Ticks the options from the record, hides the fields' vertical scroll bars and offers a wrap once more.
    void Open(std::initializer_list<int> fields) {
        CheckDlgButton(Dialog(), IDC_FIND_MATCH_CASE, record_.Flags & FR_MATCHCASE ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(Dialog(), IDC_FIND_WHOLE_WORD, record_.Flags & FR_WHOLEWORD ? BST_CHECKED : BST_UNCHECKED);
        for (int id : fields) ShowScrollBar(GetDlgItem(Dialog(), id), SB_VERT, FALSE);
        record_.lCustData = 1;
    }

    DWORD OptionFlags() const {
        return (IsDlgButtonChecked(Dialog(), IDC_FIND_WHOLE_WORD) == BST_CHECKED ? FR_WHOLEWORD : 0) |
               (IsDlgButtonChecked(Dialog(), IDC_FIND_MATCH_CASE) == BST_CHECKED ? FR_MATCHCASE : 0);
    }

    // Close, Help and the system menu's Close; false for the dialog's own buttons.
    bool Common(int id, ULONG_PTR help) {
        if (id == IDCANCEL) {
            Close();
        } else if (id == IDC_FIND_HELP) {
            ShowHelpTopic(Shell().frame, HELP_CONTEXT, help);
        } else {
            return false;
        }
        return true;
    }

    // Destroying the dialog deletes this object: nothing of it is touched after.
    void Close() {
        HWND dialog = Dialog();
        if (ModelessDialog() == dialog) SetModelessDialog(nullptr);
        if (Search().open == dialog) Search().open = nullptr;
        Status(IDS_MSG_BLANK);
        DestroyWindow(dialog);
    }

    FindRecord& record_;
};

class FindBox : public SearchBox<FindBox> {
public:
    using SearchBox::SearchBox;

    INT_PTR OnInitDialog() {
        Open({IDC_FIND_TEXT});
        OfferText(Dialog(), IDC_FIND_TEXT, record_.lpstrFindWhat);
        CheckRadioButton(Dialog(), IDC_FIND_UP, IDC_FIND_DOWN, record_.Flags & FR_DOWN ? IDC_FIND_DOWN : IDC_FIND_UP);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        if (Common(id, kFindHelp)) return TRUE;
        if (id != IDOK) return FALSE;
        record_.Flags = OptionFlags() | FR_FINDNEXT |
                        (IsDlgButtonChecked(Dialog(), IDC_FIND_DOWN) == BST_CHECKED ? FR_DOWN : 0);
        Store(FieldText(Dialog(), IDC_FIND_TEXT, true), record_.lpstrFindWhat);
        Status(IDS_MSG_FIND_TEXT);
        SaveFindRecord(record_);
        FindUStr(&record_);
        return TRUE;
    }
};

class ReplaceBox : public SearchBox<ReplaceBox> {
public:
    using SearchBox::SearchBox;

    INT_PTR OnInitDialog() {
        Open({IDC_FIND_TEXT, IDC_REPLACE_FIND_TEXT});
        OfferText(Dialog(), IDC_REPLACE_FIND_TEXT, record_.lpstrFindWhat);
        OfferText(Dialog(), IDC_FIND_TEXT, record_.lpstrReplaceWith);
        if (IsWindow(record_.hwndOwner) && Mle_GetData(record_.hwndOwner)) Mle_SetSelFlag(record_.hwndOwner, 0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        if (Common(id, kReplaceHelp)) return TRUE;
        const DWORD action = id == IDOK ? FR_FINDNEXT : id == IDC_REPLACE_ONE ? FR_REPLACE : id == IDC_REPLACE_ALL ? FR_REPLACEALL : 0;
        if (!action) return FALSE;
        record_.Flags = OptionFlags() | action;
        Store(FieldText(Dialog(), IDC_REPLACE_FIND_TEXT, true), record_.lpstrFindWhat);
        Store(FieldText(Dialog(), IDC_FIND_TEXT, false), record_.lpstrReplaceWith);
        Status(IDS_MSG_REPLACE_WITH);
        Mle_ReplaceUStr(&record_);
        return TRUE;
    }
};

// The open search dialog of the given template brought forward, the other one closed; null when none is open.
// Another modeless dialog stays, and no search dialog opens beside it.
HWND OpenedBefore(int dialogId, bool* blocked) {
    Searches& s = Search();
    HWND modeless = ModelessDialog();
    *blocked = false;
    if (!modeless || !IsWindow(modeless)) return nullptr;
    if (modeless != s.open) {
        *blocked = true;
        return nullptr;
    }
    if (s.openId == dialogId) {
        ShowWindow(modeless, SW_SHOWNORMAL);
        SetActiveWindow(modeless);
        BringWindowToTop(modeless);
        return modeless;
    }
    SendMessageW(modeless, WM_COMMAND, IDCANCEL, 0);
    return nullptr;
}

// Opens one of the dialogs over the frame, searching the current pane; its window, null when it cannot be made.
HWND OpenSearch(FindRecord& record, DWORD flags, int dialogId, DLGPROC procedure) {
    Searches& s = Search();
    bool blocked = false;
    if (HWND already = OpenedBefore(dialogId, &blocked)) return already;
    if (blocked) return nullptr;
    record = FindRecord{};
    record.lStructSize = sizeof record;
    record.hwndOwner = GetActivePane();
    record.hInstance = Shell().instance ? Shell().instance : GetModuleHandleW(nullptr);
    record.Flags = flags;
    record.lpstrFindWhat = s.findText;
    record.lpstrReplaceWith = s.replaceText;
    record.wFindWhatLen = record.wReplaceWithLen = WORD(kBufferChars);
    HWND dialog = RunModelessDialog(Shell().resources, Shell().frame, dialogId, procedure, reinterpret_cast<LPARAM>(&record));
    if (!dialog) {
        const HINSTANCE module = Shell().resources;
        ovw::FittedMessageBox(Shell().frame, ovw::LoadResourceString(module, IDS_NO_FIND_DIALOG).c_str(),
                              ovw::LoadResourceString(module, IDS_FIND_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    SetModelessDialog(dialog);
    s.open = dialog;
    s.openId = dialogId;
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

}  // namespace

INT_PTR CALLBACK FindTextProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<FindBox>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK ReplaceTextProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ReplaceBox>(dialog, msg, wp, lp);
}

HWND OpenFindDialog() { return OpenSearch(Search().find, FR_DOWN | FR_MATCHCASE, IDD_FIND, FindTextProc); }

// The last search's texts are offered again in both dialogs.
HWND OpenReplaceDialog() { return OpenSearch(Search().replace, FR_MATCHCASE, IDD_REPLACE, ReplaceTextProc); }

bool IsSearchDialog(HWND dialog) { return dialog && dialog == Search().open && IsWindow(dialog); }

void SaveFindRecord(const FindRecord& record) {
    SavedSearch& s = Saved();
    s.record = record;
    wcsncpy(s.text, record.lpstrFindWhat ? record.lpstrFindWhat : L"", kBufferChars - 1);
    s.text[kBufferChars - 1] = 0;
    s.record.lpstrFindWhat = s.text;
    s.record.wFindWhatLen = WORD(kBufferChars);
    s.record.lpstrReplaceWith = nullptr;
    s.record.wReplaceWithLen = 0;
}

int FindAgain() {
    SavedSearch& s = Saved();
    if (!s.text[0]) return 0;  // no search yet
    HWND pane = GetActivePane();
    if (!pane) return 0;
    s.record.hwndOwner = pane;
    return FindUStr(&s.record);
}
