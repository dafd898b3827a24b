/*
 * Edits a list of font faces and their heights, held in memory from the dialog's start until OK
 * writes it back or Cancel drops it. The edit fields mirror the selected entry: Show selects an
 * entry and fills them, and Store copies one field back into whichever entry is then selected. A
 * field must therefore be stored before the selection moves, which happens when it loses the focus
 * and again ahead of OK and the two move buttons.
 */
#include "editor/shell/win/FontsDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/shell/win/IniSections.h"
#include "editor/shell/win/ListTable.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/core/ShellLists.h"
#include "compat/win/WindowProc.h"
#include "langinfo/ovkey.h"

namespace {

constexpr char kFontFile[] = "ovfnt32.inf";
constexpr char kSection[] = "Fonts";
constexpr int kFaceChars = 25, kHeightChars = 3;

// When the look-up fails the bare file name stands in, both for reading the list and for writing
// it on OK.
std::string FontFilePath() {
    char path[MAX_PATH] = {};
    return FindDataFile(kFontFile, 0, path, MAX_PATH) ? std::string(path) : std::string(kFontFile);
}

class FontsDialog : public ovw::DialogObject<FontsDialog> {
public:
    explicit FontsDialog(HWND dialog) : DialogObject(dialog), fonts_(dialog, IDC_FONT_LIST, &shell::FontListEntry::face) {}

    INT_PTR OnInitDialog() {
        path_ = FontFilePath();
        SendDlgItemMessageW(dialog_, IDC_FONT_FACE, EM_LIMITTEXT, kFaceChars, 0);
        for (int id = IDC_FONT_HEIGHT_FIRST; id <= IDC_FONT_HEIGHT_LAST; ++id)
            SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, kHeightChars, 0);
        // Show needs a filled list: with no entries it returns at once and the fields stay blank.
        fonts_.Fill(shell::LoadFontList(ReadIniSection(path_, kSection)));
        Show(0);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        // What was typed last belongs to the face it was typed for, also when a button was pressed from the
        // keyboard or Enter ended the dialog with the focus still in the field.
        if (code == BN_CLICKED && (id == IDOK || id == IDC_TOOL_UP || id == IDC_TOOL_DOWN)) StoreFields();
        if (fonts_.Command(id, code, [this](int index) { Show(index); })) return TRUE;
        if (id == IDC_FONT_FACE || (id >= IDC_FONT_HEIGHT_FIRST && id <= IDC_FONT_HEIGHT_LAST)) {
            // Other notices are answered but store nothing, among them the EN_CHANGE that Show
            // causes by setting the texts.
            if (code == EN_KILLFOCUS) Store(id);
            return TRUE;
        }
        switch (id) {
        case IDC_TOOL_ADD:
            Add();
            return TRUE;
        case IDC_SHELL_HELP:
            ShowHelpTopic(GetParent(dialog_), HELP_CONTEXT, IDM_SET_FONTS);
            return TRUE;
        case IDOK:
            WriteIniSection(path_, kSection, shell::SaveFontList(fonts_.Records()));
            return End(1);
        case IDCANCEL:
            return End(0);
        }
        return FALSE;
    }

private:
    void StoreFields() {
        Store(IDC_FONT_FACE);
        for (int field = IDC_FONT_HEIGHT_FIRST; field <= IDC_FONT_HEIGHT_LAST; ++field) Store(field);
    }

    std::string Field(int id) { return base::NarrowAnsi(ovw::FieldText(dialog_, id, size_t(kFaceChars) + 1)); }

    // Selecting comes before filling, so that a later Store reaches the entry whose values are on
    // screen. An index out of range changes nothing.
    void Show(int index) {
        if (index < 0 || index >= fonts_.Size()) return;
        fonts_.Select(index);
        const shell::FontListEntry& f = fonts_.Records()[size_t(index)];
        SetDlgItemTextW(dialog_, IDC_FONT_FACE, base::WidenAnsi(f.face).c_str());
        for (size_t i = 0; i < shell::kFontHeightCount; ++i)
            SetDlgItemTextW(dialog_, IDC_FONT_HEIGHT_FIRST + int(i), base::WidenAnsi(f.heights[i]).c_str());
    }

    // Height controls must have consecutive ids, one for each element of heights: the control
    // IDC_FONT_HEIGHT_FIRST + 3 belongs to heights[3]. Without a selection the text is dropped.
    void Store(int field) {
        shell::FontListEntry* f = fonts_.Selected();
        if (!f) return;
        const std::string text = Field(field);
        if (field != IDC_FONT_FACE) {
            f->heights[size_t(field - IDC_FONT_HEIGHT_FIRST)] = text;
        } else if (text != f->face) {
            // The new face goes in before Relabel, as the list's label is taken from that member.
            f->face = text;
            fonts_.Relabel(fonts_.SelectedIndex());
        }
    }

    // A face from the system's font chooser, appended with the heights the fields show.
    void Add() {
        LOGFONTW chosen{};
        CHOOSEFONTW cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = dialog_;
        cf.lpLogFont = &chosen;
        cf.Flags = CF_SCREENFONTS;
        // Zero means cancelled or failed, and the list stays as it was.
        if (!ChooseFontW(&cf)) return;
        shell::FontListEntry f;
        // The chooser can return up to 31 characters; a plain 30-letter name loses its last 5
        // here, to match the field's limit.
        f.face = base::NarrowAnsi(std::wstring_view(chosen.lfFaceName)).substr(0, kFaceChars);
        // The heights are read before Show refills the fields from the new entry.
        for (size_t i = 0; i < shell::kFontHeightCount; ++i) f.heights[i] = Field(IDC_FONT_HEIGHT_FIRST + int(i));
        fonts_.Append(std::move(f));
        Show(fonts_.Size() - 1);
    }

    std::string path_;
    ListTable<shell::FontListEntry> fonts_;
};

}  // namespace

INT_PTR CALLBACK OAFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<FontsDialog>(dialog, msg, wp, lp);
}

// Any result but 1 counts as cancelled.
int ShowFontsDialog(HINSTANCE module, HWND owner) {
    return RunModalDialog(module, owner, IDD_SET_FONTS, OAFontsDlgProc, 0) == 1 ? 1 : 0;
}
