#include "editor/shell/win/ChoiceDialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/ResourceText.h"
#include "compat/win/TextFit.h"
#include "compat/win/WindowProc.h"
#include "editor/shell/win/DialogKit.h"
#include "editor/shell/win/ShellDialogs.h"
#include "langinfo/ovkey.h"
#include "resources/editorset/EditorSetIds.h"
#include "suite/ovarc/OvarcIds.h"

using namespace dialogkit;

namespace {

constexpr int kFontFaceChars = 32;
constexpr size_t kMaxCandidates = 50;

// The answer of the delete-language and font-face dialogs, and the language file of the add-language dialog.
std::string g_resultText;
std::string g_languageFile;
// Set by a list dialog that ended at once because it had nothing to offer.
bool g_nothingToOffer = false;

// A list dialog with nothing to offer ends at once, after its box.
void EndEmpty(HWND dialog, UINT stringId) {
    EndDialog(dialog, 0);
    g_nothingToOffer = true;
    Tell(dialog, stringId);
}

std::string ChoiceText(HWND dialog, int chars) { return base::NarrowAnsi(ovw::FieldText(dialog, IDC_SHELL_CHOICE, size_t(chars))); }

std::string RunChoice(HINSTANCE module, HWND parent, HWND pane, int id, DLGPROC procedure) {
    g_nothingToOffer = false;
    const INT_PTR answer = RunModalDialog(module, parent, id, procedure, 0);
    if (g_nothingToOffer && pane) SetFocus(pane);
    return answer ? std::string(reinterpret_cast<const char*>(answer)) : std::string();
}

// The choice dialogs: a combo box of choices. OK ends with 1 when T::Refusal() finds nothing wrong with the
// answer (else its box, and the focus back on the combo box), Cancel ends with 0, Help shows T::kHelpContext.
template <class T>
class ChoiceBox : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK:
            if (const UINT refusal = static_cast<T&>(*this).Refusal()) {
                Refuse(this->dialog_, refusal);
                return TRUE;
            }
            return this->End(1);
        case IDCANCEL:
            return this->End(0);
        case IDC_SHELL_CHOICE_HELP:
            ShowHelpTopic(GetParent(this->dialog_), HELP_CONTEXT, T::kHelpContext);
            return TRUE;
        }
        return FALSE;
    }
};

struct LanguageCandidate {
    std::string name, file;
};
std::vector<LanguageCandidate> g_candidates;

// The language files of the data folder that could be added. The language library looks for a candidate's
// keyboard through the system's file search, which starts in the current folder, so the data folder is the
// current folder while the files are looked at; the program's own current folder is given back at once.
// Returns whether the folder holds any INI file at all.
bool ListCandidates() {
    g_candidates.clear();
    char home[MAX_PATH + 1] = {};
    if (!GetWinorvanHome(home)) return false;
    char saved[MAX_PATH] = {};
    const DWORD savedLength = GetCurrentDirectoryA(MAX_PATH, saved);
    SetCurrentDirectoryA(home);
    bool anyIni = false;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((std::string(home) + "*.ini").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            anyIni = true;
            if (g_candidates.size() >= kMaxCandidates) continue;
            if (const char* name = LangName(found.cFileName))
                g_candidates.push_back({std::string(name).substr(0, kLanguageNameChars - 1), found.cFileName});
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (savedLength > 0 && savedLength < MAX_PATH) SetCurrentDirectoryA(saved);
    return anyIni;
}

class LanguageDeleteBox : public ChoiceBox<LanguageDeleteBox> {
public:
    static constexpr ULONG_PTR kHelpContext = 200;
    using ChoiceBox::ChoiceBox;

    INT_PTR OnInitDialog() {
        HWND combo = ResetChoice(dialog_, kLanguageNameChars);
        // Language 0, the default one, is never offered.
        for (const std::string& name : InstalledLanguages(1)) AddChoice(combo, name);
        if (SendMessageW(combo, CB_GETCOUNT, 0, 0) <= 0) EndEmpty(dialog_, IDS_NO_KEYBOARDS);
        return TRUE;
    }

    UINT Refusal() {
        g_resultText = ChoiceText(dialog_, kLanguageNameChars);
        return IsLanguagePresent(g_resultText.c_str()) ? 0 : IDS_CHOOSE_LANGUAGE;
    }
};

class LanguageAddBox : public ChoiceBox<LanguageAddBox> {
public:
    static constexpr ULONG_PTR kHelpContext = 201;
    using ChoiceBox::ChoiceBox;

    INT_PTR OnInitDialog() {
        HWND combo = ResetChoice(dialog_, kLanguageNameChars);
        const bool anyIni = ListCandidates();
        for (const LanguageCandidate& c : g_candidates) AddChoice(combo, c.name);
        if (!anyIni)
            EndEmpty(dialog_, IDS_NO_LANGUAGE_FILES);
        else if (g_candidates.empty())
            EndEmpty(dialog_, IDS_NO_KEYBOARDS);
        return TRUE;
    }

    UINT Refusal() {
        const std::string text = ChoiceText(dialog_, kLanguageNameChars);
        const auto chosen = std::find_if(g_candidates.begin(), g_candidates.end(), [&](const LanguageCandidate& c) {
            return !text.empty() && lstrcmpiA(c.name.c_str(), text.c_str()) == 0;
        });
        if (chosen == g_candidates.end()) return IDS_CHOOSE_LANGUAGE;
        g_languageFile = chosen->file;
        return 0;
    }
};

// The font faces the current language's INI file lists (Font1, Font2, ...).
class FaceNameBox : public ChoiceBox<FaceNameBox> {
public:
    static constexpr ULONG_PTR kHelpContext = 222;
    using ChoiceBox::ChoiceBox;

    INT_PTR OnInitDialog() {
        HWND combo = ResetChoice(dialog_, kFontFaceChars);
        char ini[MAX_PATH] = {};
        const UINT languageId = GetCurrentLangOffset() == 0xFFFF ? 0 : GetLangID(LangCurrent, 0);
        const bool found = languageId ? GetLangIniFileFromId(languageId, MAX_PATH, ini) : GetDefaultLangIni(MAX_PATH, ini);
        const ovw::ProfileFile settings(ini);
        for (unsigned n = 1; found; ++n) {
            // A face name is as long as the font's field takes.
            const std::string key = "Font" + std::to_string(n);
            const std::string face = settings.String("Language", key.c_str()).substr(0, kFontFaceChars);
            if (face.empty()) break;
            AddChoice(combo, face);
        }
        if (SendMessageW(combo, CB_GETCOUNT, 0, 0) <= 0) EndEmpty(dialog_, IDS_NO_FONTS);
        return TRUE;
    }

    // Only a face of the list is taken.
    UINT Refusal() {
        const std::wstring text = ovw::FieldText(dialog_, IDC_SHELL_CHOICE, size_t(kFontFaceChars));
        HWND combo = GetDlgItem(dialog_, IDC_SHELL_CHOICE);
        bool listed = false;
        for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n && !listed; ++i) {
            wchar_t item[kFontFaceChars + 1] = {};
            if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) <= kFontFaceChars) {
                SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
                listed = text == item;
            }
        }
        g_resultText = base::NarrowAnsi(text);
        return text.empty() || !listed ? IDS_CHOOSE_FONT : 0;
    }
};


}  // namespace

const char* ChoiceDialogAnswer(int id) {
    if (id == IDD_DELETE_LANGUAGE || id == IDD_FACE_NAME) return g_resultText.c_str();
    if (id == IDD_ADD_LANGUAGE) return g_languageFile.c_str();
    return nullptr;
}

INT_PTR CALLBACK OALangDelDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<LanguageDeleteBox>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK OALangAddDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<LanguageAddBox>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK OAFaceNameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<FaceNameBox>(dialog, msg, wp, lp);
}

std::string ChooseLanguageToDelete(HINSTANCE module, HWND parent, HWND pane) {
    // With the default language alone there is nothing to offer: the box comes without the dialog, which would
    // otherwise be made only to be ended at once.
    if (InstalledLanguages(1).empty()) {
        ovw::FittedMessageBox(parent, ovw::LoadResourceString(module, IDS_NO_KEYBOARDS).c_str(),
                              ovw::LoadResourceString(module, IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
        if (pane) SetFocus(pane);
        return {};
    }
    return RunChoice(module, parent, pane, IDD_DELETE_LANGUAGE, OALangDelDlgProc);
}

std::string ChooseLanguageToAdd(HINSTANCE module, HWND parent, HWND pane) {
    return RunChoice(module, parent, pane, IDD_ADD_LANGUAGE, OALangAddDlgProc);
}

std::string ChooseFontFace(HINSTANCE module, HWND parent, HWND pane) {
    return RunChoice(module, parent, pane, IDD_FACE_NAME, OAFaceNameDlgProc);
}
