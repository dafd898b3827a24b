/*
 * Fills and closes two boxes that ask nothing of the user. Each exported procedure passes its
 * messages to ovw::DialogProc with the class of its box, whose OnInitDialog puts the texts into
 * the fields. The closing is shared: both classes inherit OnCommand from ShowingBox, which hands
 * the final class on to DialogObject.
 */
#include "editor/shell/win/AboutDialogs.h"

#include <string>

#include "compat/win/BuildStamp.h"
#include "compat/win/DialogFields.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "editor/shell/win/DialogKit.h"
#include "editor/shell/win/ShellDialogs.h"
#include "resources/editorset/EditorSetIds.h"

using dialogkit::ModuleOf;

namespace {

// Boxes that only show something: OK or Cancel closes them with 1.
template <class T>
class ShowingBox : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;

    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? this->End(1) : FALSE; }
};

class AboutBox : public ShowingBox<AboutBox> {
public:
    using ShowingBox::ShowingBox;

    INT_PTR OnInitDialog() {
        const HINSTANCE module = ModuleOf(dialog_);
        const ovw::BuildStamp stamp = ovw::ModuleBuildStamp();
        SetDlgItemTextW(dialog_, IDC_ABOUT_DATE,
                        FillValues(ovw::LoadResourceString(module, IDS_DATE_TIME), {stamp.date, stamp.time}).c_str());
        SetDlgItemTextW(dialog_, IDC_ABOUT_MEMORY, (std::to_wstring(ovw::FreeMemoryKB()) + L" KB Free\n").c_str());
        SetDlgItemTextW(dialog_, IDC_ABOUT_DISK, (std::to_wstring(ovw::FreeDiskMB()) + L" MB Free\n").c_str());
        // The version is added behind the text already in the field, read up to 119 characters.
        // Without a version the field stays as it is.
        if (const std::wstring version = ovw::ProgramVersion(); !version.empty())
            SetDlgItemTextW(dialog_, IDC_ABOUT_VERSION, (ovw::FieldText(dialog_, IDC_ABOUT_VERSION, 119) + version).c_str());
        return TRUE;
    }
};

// A message in the dialog's text field, given as the dialog's parameter.
class MessageDialog : public ShowingBox<MessageDialog> {
public:
    MessageDialog(HWND dialog, LPARAM text) : ShowingBox(dialog), text_(reinterpret_cast<const wchar_t*>(text)) {}

    INT_PTR OnInitDialog() {
        // With a null parameter the field keeps the text of the dialog template.
        if (text_) SetDlgItemTextW(dialog_, IDC_MESSAGE_TEXT, text_);
        return TRUE;
    }

private:
    // Only the pointer is kept, so the caller's text must stay valid until OnInitDialog has shown
    // it.
    const wchar_t* text_;
};

}  // namespace

INT_PTR CALLBACK OAAboutDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AboutBox>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK MLMessageDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<MessageDialog>(dialog, msg, wp, lp);
}
