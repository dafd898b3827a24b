// The clip editor's four dialogs: the clip name, the selection name, Go To and About.
#include "clipdesk/win/ClipDeskInternal.h"

#include "base/core/AnsiText.h"
#include "compat/win/BuildStamp.h"
#include "compat/win/DialogFields.h"
#include "compat/win/ResourceText.h"
#include "compat/win/Subclass.h"
#include "compat/win/WindowProc.h"

#include <cstdio>

namespace clipdesk {

std::wstring& DialogName() {
    static std::wstring name;
    return name;
}

namespace {

// A blank typed into a clip name is refused with a beep.
LRESULT NoBlankEdit(const ovw::CallOn& next, HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_CHAR && (wp == L' ' || wp == L'\t')) {
        MessageBeep(0);
        return 0;
    }
    return next();
}

// An entry refused with a message in the editor's caption: the field is selected whole to be typed again.
void RefuseField(HWND dialog, int field, const std::wstring& message) {
    MessageBoxW(dialog, message.c_str(), ovw::LoadResourceString(E().instance, IDS_CD_CAPTION).c_str(), MB_OK);
    ovw::ReselectField(dialog, field);
}

// The clip-name and selection-name boxes: a name of at most `Limit` characters, typed without blanks, that no
// clip has yet. DialogName() holds the name taken, empty after Cancel.
template <int Limit, bool Help>
class NameBox : public ovw::DialogObject<NameBox<Limit, Help>> {
    using ovw::DialogObject<NameBox>::dialog_;

public:
    using ovw::DialogObject<NameBox>::DialogObject;
    INT_PTR OnInitDialog() {
        HWND edit = GetDlgItem(dialog_, IDC_CD_NAME_EDIT);
        SendMessageW(edit, EM_LIMITTEXT, WPARAM(Limit), 0);
        ovw::Subclass<NoBlankEdit>::Install(edit);
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: OnOk(); return TRUE;
        case IDCANCEL:
            DialogName().clear();
            EndDialog(dialog_, 0);
            return TRUE;
        case IDC_CD_HELP:
            if (Help) WinHelpW(dialog_, L"CLIPDESK.HLP", HELP_CONTEXT, 201);
            return TRUE;
        default: return FALSE;
        }
    }

private:
    void OnOk() {
        const std::wstring text = ovw::FieldText(dialog_, IDC_CD_NAME_EDIT, Limit);
        if (text.empty()) return;
        const std::string name = base::NarrowAnsi(text);
        if (!AcceptableClipName(name)) {
            MessageBeep(0);
            return;
        }
        if (E().list.ClipNameExists(name)) {
            RefuseField(dialog_, IDC_CD_NAME_EDIT,
                        ovw::FillIn(ovw::LoadResourceString(E().instance, IDS_CD_CLIP_EXISTS), {std::wstring_view(text)}));
            return;
        }
        DialogName() = text;
        EndDialog(dialog_, 1);
    }
};

// The Go To box, in the device's time format (milliseconds or frames); ends at once in any other.
class GotoBox : public ovw::DialogObject<GotoBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        const auto format = MediaTimeFormat(true);
        if (!format || (*format != MCI_FORMAT_MILLISECONDS && *format != MCI_FORMAT_FRAMES)) {
            EndDialog(dialog_, 0);
            return TRUE;
        }
        SetWindowTextW(dialog_, ovw::LoadResourceString(E().instance, *format == 0 ? IDS_CD_GOTO_MS : IDS_CD_GOTO_FRAMES).c_str());
        SendDlgItemMessageW(dialog_, IDC_CD_GOTO_EDIT, EM_LIMITTEXT, 20, 0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            const auto to = ParseLocation(base::NarrowAnsi(ovw::FieldText(dialog_, IDC_CD_GOTO_EDIT, 24)), MediaStart(),
                                          MediaLength());
            if (!to) {
                RefuseField(dialog_, IDC_CD_GOTO_EDIT, ovw::LoadResourceString(E().instance, IDS_CD_BAD_LOCATION));
                return TRUE;
            }
            SeekTo(*to, true);
            EndDialog(dialog_, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case IDC_CD_HELP: WinHelpW(dialog_, L"CLIPDESK.HLP", HELP_CONTEXT, 202); return TRUE;
        default: return FALSE;
        }
    }
};

}  // namespace

INT_PTR CALLBACK ClipNameDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<NameBox<19, true>>(d, msg, wp, lp);
}
INT_PTR CALLBACK SelectionDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessDialogProc<NameBox<20, false>>(d, msg, wp, lp);
}
INT_PTR CALLBACK GotoDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) { return ovw::StatelessDialogProc<GotoBox>(d, msg, wp, lp); }

namespace {

// The About box: when the program was built, the free memory and disk, and the program's version.
class AboutBox : public ovw::DialogObject<AboutBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? End(1) : TRUE; }
    INT_PTR OnInitDialog() {
        wchar_t text[128];
        const ovw::BuildStamp built = ovw::ModuleBuildStamp();
        swprintf(text, 128, L"Date: %ls\tTime: %ls", built.date.c_str(), built.time.c_str());
        SetDlgItemTextW(dialog_, IDC_CD_ABOUT_BUILT, text);
        swprintf(text, 128, L"%llu KB Free\n", ovw::FreeMemoryKB());
        SetDlgItemTextW(dialog_, IDC_CD_ABOUT_MEMORY, text);
        swprintf(text, 128, L"%llu MB Free\n", ovw::FreeDiskMB());
        SetDlgItemTextW(dialog_, IDC_CD_ABOUT_DISK, text);
        if (const std::wstring version = ovw::ProgramVersion(true); !version.empty())
            SetDlgItemTextW(dialog_, IDC_CD_ABOUT_VERSION,
                            (ovw::FieldText(dialog_, IDC_CD_ABOUT_VERSION, 119) + version).c_str());
        return TRUE;
    }
};

}  // namespace

INT_PTR CALLBACK AboutDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) { return ovw::StatelessDialogProc<AboutBox>(d, msg, wp, lp); }

}  // namespace clipdesk
