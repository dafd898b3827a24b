#include "editor/shell/win/ShellDialogs.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovarc/OvarcIds.h"
#include "base/core/PathNames.h"
#include "compat/win/ResourceText.h"
#include "editor/shell/core/ShellText.h"
#include "compat/win/TextFit.h"
#include "base/core/AnsiText.h"
#include "compat/win/BuildStamp.h"
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "editor/shell/win/StatusBar.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"
#include "compat/win/WindowProc.h"

namespace {

constexpr int kLanguageNameChars = 75;  // with the terminator, as the language library hands names out
constexpr int kFontFaceChars = 32;
constexpr size_t kMaxCandidates = 50;

// The answer of the delete-language and font-face dialogs, and the language file of the add-language dialog.
std::string g_resultText;
std::string g_languageFile;
// Set by a list dialog that ended at once because it had nothing to offer.
bool g_nothingToOffer = false;

std::string g_helpFile = "zelauth.hlp";
HelpViewer g_helpViewer = WinHelpA;

std::wstring ControlText(HWND dialog, int control, int chars) {
    std::wstring text(size_t(chars) + 1, L'\0');
    text.resize(size_t(GetDlgItemTextW(dialog, control, text.data(), chars + 1)));
    return text;
}

// The whole text of a control, however long.
std::wstring ControlText(HWND dialog, int control) {
    return ControlText(dialog, control, GetWindowTextLengthW(GetDlgItem(dialog, control)));
}

HINSTANCE ModuleOf(HWND dialog) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)); }

// A box of the dialog's module over the dialog's owner, titled with the program's name.
void Tell(HWND dialog, UINT stringId) {
    const HINSTANCE module = ModuleOf(dialog);
    HWND owner = GetParent(dialog) ? GetParent(dialog) : dialog;
    ovw::FittedMessageBox(owner, ovw::LoadResourceString(module, stringId).c_str(),
                          ovw::LoadResourceString(module, IDS_PROGRAM_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// A list dialog with nothing to offer ends at once, after its box.
void EndEmpty(HWND dialog, UINT stringId) {
    EndDialog(dialog, 0);
    g_nothingToOffer = true;
    Tell(dialog, stringId);
}

// An answer refused: the box, and the focus back on the combo box for a correction.
void Refuse(HWND dialog, UINT stringId, int control = IDC_SHELL_CHOICE) {
    Tell(dialog, stringId);
    SetFocus(GetDlgItem(dialog, control));
}

// An emptied combo box of the dialog that takes at most `limit` characters (0: as many as the system allows).
HWND ResetChoice(HWND dialog, int limit, int control = IDC_SHELL_CHOICE) {
    HWND combo = GetDlgItem(dialog, control);
    SendMessageW(combo, CB_LIMITTEXT, WPARAM(limit), 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    return combo;
}

void AddChoice(HWND combo, std::wstring_view text) {
    const std::wstring item(text);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void AddChoice(HWND combo, const std::string& text) { AddChoice(combo, base::WidenAnsi(text)); }

// The names of the installed languages from the `first`th on (0: the default one).
std::vector<std::string> InstalledLanguages(int first) {
    std::vector<std::string> names;
    for (int i = first; i < int(LanguageCount()); ++i) {
        char name[kLanguageNameChars] = {};
        if (GetLangName(name, LangByIndex, i) && name[0]) names.push_back(name);
    }
    return names;
}

std::string ChoiceText(HWND dialog, int chars) { return base::NarrowAnsi(ControlText(dialog, IDC_SHELL_CHOICE, chars)); }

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

// Boxes that only show something: OK or Cancel closes them with 1.
template <class T>
class ShowingBox : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;

    INT_PTR OnCommand(int id, int) { return id == IDOK || id == IDCANCEL ? this->End(1) : FALSE; }
};

}  // namespace

std::wstring FillValues(std::wstring_view format, std::initializer_list<std::wstring_view> values) {
    std::wstring out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            size_t j = i + 1;
            if (format[j] == L'l' && j + 1 < format.size()) ++j;
            const wchar_t kind = format[j];
            if ((kind == L's' || kind == L'd' || kind == L'u' || kind == L'i') && next != values.end()) {
                out += *next++;
                i = j;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

INT_PTR RunModalDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter) {
    const INT_PTR answer = DialogBoxParamW(module, MAKEINTRESOURCEW(id), parent, procedure, parameter);
    if (answer == -1) {
        MessageBoxFromString(module, IDS_DIALOG_NOT_SHOWN, MB_OK | MB_ICONSTOP, {std::to_wstring(id)});
        return 0;
    }
    if (answer == 0) return 0;
    if (id == IDD_DELETE_LANGUAGE || id == IDD_FACE_NAME) return reinterpret_cast<INT_PTR>(g_resultText.c_str());
    if (id == IDD_ADD_LANGUAGE) return reinterpret_cast<INT_PTR>(g_languageFile.c_str());
    return answer;
}

HWND RunModelessDialog(HINSTANCE module, HWND parent, int id, DLGPROC procedure, LPARAM parameter) {
    return CreateDialogParamW(module, MAKEINTRESOURCEW(id), parent, procedure, parameter);
}

void EnableDlgItem(HWND dialog, int control, BOOL enable) {
    if (HWND item = GetDlgItem(dialog, control)) EnableWindow(item, enable);
}

void SetDlgItemFromString(HINSTANCE module, HWND dialog, int control, UINT stringId) {
    SetDlgItemTextW(dialog, control, ovw::LoadResourceString(module, stringId).c_str());
}

int MessageBoxFromString(HINSTANCE module, UINT stringId, UINT style, std::initializer_list<std::wstring_view> values) {
    const std::wstring text = FillValues(ovw::LoadResourceString(module, stringId), values);
    return ovw::FittedMessageBox(nullptr, text.c_str(), ovw::LoadResourceString(module, IDS_PROGRAM_NAME).c_str(),
                                 style | MB_TASKMODAL);
}

int KeyboardMessageBox(HINSTANCE module, HWND frame, UINT stringId, std::wstring_view value1, std::wstring_view value2) {
    const std::wstring text = FillValues(ovw::LoadResourceString(module, stringId), {value1, value2});
    ovw::FittedMessageBox(frame, text.c_str(), ovw::LoadResourceString(module, IDS_KEYBOARD_CAPTION).c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void SetHelpFileName(const char* name) { g_helpFile = name ? name : ""; }

void SetHelpViewer(HelpViewer viewer) { g_helpViewer = viewer ? viewer : WinHelpA; }
HelpViewer CurrentHelpViewer() { return g_helpViewer; }

std::string HelpFilePath() {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    return base::JoinPath(base::FolderOf(program), g_helpFile);
}

int ShowHelpTopic(HWND frame, UINT command, ULONG_PTR data) {
    g_helpViewer(frame, HelpFilePath().c_str(), command, data);
    return 1;
}

// --- About -------------------------------------------------------------------------------------------------

namespace {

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
        if (const std::wstring version = ovw::ProgramVersion(); !version.empty())
            SetDlgItemTextW(dialog_, IDC_ABOUT_VERSION, (ControlText(dialog_, IDC_ABOUT_VERSION, 119) + version).c_str());
        return TRUE;
    }
};

// A message in the dialog's text field, given as the dialog's parameter.
class MessageDialog : public ShowingBox<MessageDialog> {
public:
    MessageDialog(HWND dialog, LPARAM text) : ShowingBox(dialog), text_(reinterpret_cast<const wchar_t*>(text)) {}

    INT_PTR OnInitDialog() {
        if (text_) SetDlgItemTextW(dialog_, IDC_MESSAGE_TEXT, text_);
        return TRUE;
    }

private:
    const wchar_t* text_;
};

}  // namespace

INT_PTR CALLBACK OAAboutDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AboutBox>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK MLMessageDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<MessageDialog>(dialog, msg, wp, lp);
}

// --- The choice of printing ------------------------------------------------------------------------------

namespace {

constexpr ULONG_PTR kPrintingHelpTopic = 230;

class SelectPrinterBox : public ovw::DialogObject<SelectPrinterBox> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_SELPRINTER_TRUETYPE: return End(1);
        case IDC_SELPRINTER_GRAPHICS: return End(2);
        case IDCANCEL: return End(0);
        case IDC_SELPRINTER_HELP:
            ShowHelpTopic(GetParent(dialog_), HELP_CONTEXT, kPrintingHelpTopic);
            return TRUE;
        }
        return FALSE;
    }
};

}  // namespace

INT_PTR CALLBACK SelPrinterDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<SelectPrinterBox>(dialog, msg, wp, lp);
}

// --- Languages and font faces ----------------------------------------------------------------------------

namespace {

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

}  // namespace

namespace {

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
        for (unsigned n = 1; found; ++n) {
            char face[kFontFaceChars + 1] = {};
            const std::string key = "Font" + std::to_string(n);
            GetPrivateProfileStringA("Language", key.c_str(), "", face, sizeof face, ini);
            if (!face[0]) break;
            AddChoice(combo, face);
        }
        if (SendMessageW(combo, CB_GETCOUNT, 0, 0) <= 0) EndEmpty(dialog_, IDS_NO_FONTS);
        return TRUE;
    }

    // Only a face of the list is taken.
    UINT Refusal() {
        const std::wstring text = ControlText(dialog_, IDC_SHELL_CHOICE, kFontFaceChars);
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

// --- Highlight Commands ----------------------------------------------------------------------------------

namespace {

constexpr int kNoColourIndex = shell::kCommandColorCount - 1;  // 23: the window text colour

struct HighlightRequest {
    CommandColorSetting* setting;
    const char* iniPath;
    HWND pane;
};

}  // namespace

static void FrameWith(HDC dc, RECT r, int inflation, HBRUSH brush) {
    InflateRect(&r, inflation, inflation);
    FrameRect(dc, &r, brush);
}

void DrawSwatchSelection(const DRAWITEMSTRUCT& item, int inflation) {
    FrameWith(item.hDC, item.rcItem, inflation,
              item.itemState & ODS_SELECTED ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                                            : GetSysColorBrush(COLOR_WINDOW));
}

void DrawSwatchFocus(const DRAWITEMSTRUCT& item, int inflation) {
    FrameWith(item.hDC, item.rcItem, inflation,
              item.itemState & ODS_FOCUS ? static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))
                                         : GetSysColorBrush(COLOR_WINDOW));
}

// The item's colour inside its rectangle shrunk by `inflation`, the selection frame on the item's edge and the
// focus frame just inside it.
void DrawColorSwatch(const DRAWITEMSTRUCT& item, int inflation) {
    RECT swatch = item.rcItem;
    InflateRect(&swatch, inflation, inflation);
    HBRUSH brush = CreateSolidBrush(COLORREF(item.itemData));
    FillRect(item.hDC, &swatch, brush);
    DeleteObject(brush);
    DrawSwatchSelection(item, 0);
    DrawSwatchFocus(item, -1);
}

BOOL AnswerColourListItem(UINT msg, LPARAM lp) {
    if (msg == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        measure->itemHeight = measure->itemID == UINT(-1) ? 16 : 20;
        return TRUE;
    }
    if (msg != WM_DRAWITEM) return FALSE;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (item.itemID == UINT(-1)) {
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    } else if (item.itemAction & ODA_DRAWENTIRE) {
        DrawColorSwatch(item, -2);
    } else if (item.itemAction & ODA_SELECT) {
        DrawSwatchSelection(item, 0);
    } else if (item.itemAction & ODA_FOCUS) {
        DrawSwatchFocus(item, -1);
    }
    return TRUE;
}

namespace {

void WriteCommandColor(const char* iniPath, int index) {
    if (iniPath) WritePrivateProfileStringA("Initial", "CommandColor", std::to_string(index).c_str(), iniPath);
}

class HighlightBox : public ovw::DialogObject<HighlightBox> {
public:
    HighlightBox(HWND dialog, LPARAM request)
        : DialogObject(dialog), request_(*reinterpret_cast<const HighlightRequest*>(request)) {}

    INT_PTR OnInitDialog() {
        CheckDlgButton(dialog_, IDC_HIGHLIGHT_NO_COLOUR, BST_UNCHECKED);
        CheckDlgButton(dialog_, IDC_HIGHLIGHT_DEFAULT, BST_UNCHECKED);
        HWND combo = GetDlgItem(dialog_, IDC_SHELL_CHOICE);
        for (int i = 0; i < kNoColourIndex; ++i)
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(shell::kCommandColors[size_t(i)]));
        const int index = request_.setting->index;
        if (index >= 0 && index < kNoColourIndex) {
            SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
        } else {
            CheckDlgButton(dialog_, IDC_HIGHLIGHT_NO_COLOUR, BST_CHECKED);
            EnableWindow(combo, FALSE);
            SendMessageW(combo, CB_SETCURSEL, 2, 0);
        }
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDC_HIGHLIGHT_NO_COLOUR:
            EnableWindow(GetDlgItem(dialog_, IDC_SHELL_CHOICE),
                         IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_NO_COLOUR) != BST_CHECKED);
            return TRUE;
        case IDOK:
            Apply();
            return End(1);
        case IDCANCEL:
            return End(0);
        case IDC_SHELL_CHOICE_HELP:
            return TRUE;
        }
        return FALSE;
    }

    // The colour swatches of the owner-drawn combo box, measured first as the dialog manager makes it.
    INT_PTR OnMessage(UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM || msg == WM_DRAWITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }
    static INT_PTR Early(HWND, UINT msg, WPARAM, LPARAM lp) {
        return msg == WM_MEASUREITEM ? AnswerColourListItem(msg, lp) : FALSE;
    }

private:
    // The chosen colour (or none) into the setting and the pane; written as the default when asked.
    void Apply() {
        CommandColorSetting& setting = *request_.setting;
        const LRESULT chosen = SendDlgItemMessageW(dialog_, IDC_SHELL_CHOICE, CB_GETCURSEL, 0, 0);
        if (IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_NO_COLOUR) == BST_CHECKED) {
            setting.index = kNoColourIndex;
            setting.color = 0;
            WriteCommandColor(request_.iniPath, kNoColourIndex);
        } else if (chosen >= 0 && chosen < kNoColourIndex) {
            setting.index = int(chosen);
            setting.color = shell::kCommandColors[size_t(chosen)];
        }
        if (request_.pane) SetCommandColor(request_.pane, setting.color);
        if (IsDlgButtonChecked(dialog_, IDC_HIGHLIGHT_DEFAULT) == BST_CHECKED)
            WriteCommandColor(request_.iniPath, setting.index);
    }

    const HighlightRequest& request_;
};

INT_PTR CALLBACK HighlightCmdDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<HighlightBox>(dialog, msg, wp, lp);
}

}  // namespace

int ShowHighlightCommands(HINSTANCE module, HWND parent, CommandColorSetting* setting, const char* iniPath, HWND pane) {
    if (!setting) return 0;
    HighlightRequest request{setting, iniPath, pane};
    return RunModalDialog(module, parent, IDD_HIGHLIGHT_COMMANDS, HighlightCmdDlgProc,
                          reinterpret_cast<LPARAM>(&request)) == 1
               ? 1
               : 0;
}

// --- Dictionary look-up ----------------------------------------------------------------------------------

namespace {

std::wstring ClipboardText(HWND window) {
    std::wstring text;
    if (!OpenClipboard(window)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    } else if (HANDLE bytes = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(bytes))) {
            text = base::WidenAnsi(p);
            GlobalUnlock(bytes);
        }
    }
    CloseClipboard();
    return text;
}

// The current language's dictionary or index file in `folder`, or `fallback` when the language names none.
// Without a folder the file is looked up among the data files, where the player finds it too, and else taken
// as a bare name.
std::string DictionaryPath(const std::string& folder, int which, const char* fallback) {
    char name[MAX_PATH] = {};
    GetDictFileName(name, which, LangCurrent, 0);
    const std::string file = name[0] ? name : fallback;
    if (!folder.empty()) return folder + "\\" + file;
    char found[MAX_PATH] = {};
    return FindDataFile(file.c_str(), 1, found, MAX_PATH) ? std::string(found) : file;
}

}  // namespace

int LookUpInDictionary(HWND window, const wchar_t* text, const char* iniPath, std::wstring* result) {
    const DWORD options = GetOnlineSearchOptions();
    std::wstring clipboard;
    const bool withClipboard = options != 0;
    if (withClipboard) clipboard = ClipboardText(window);
    char folder[MAX_PATH] = {};
    if (iniPath) GetPrivateProfileStringA("WinOrvan", "Dictionaries", "", folder, MAX_PATH, iniPath);
    const std::string dictionary = DictionaryPath(folder, 0, "winorvan.dic");
    const std::string index = DictionaryPath(folder, 1, "winorvan.idx");
    OnlineResult chosen{};
    const int answer = OnlineSelect(window, text, options, &chosen, dictionary.c_str(), index.c_str(),
                                    withClipboard ? clipboard.c_str() : nullptr);
    if (result) *result = answer ? std::wstring(chosen.text, std::min<size_t>(chosen.count, 512)) : std::wstring();
    return answer;
}

// --- Generate Index --------------------------------------------------------------------------------------

namespace {

constexpr ULONG_PTR kGenerateIndexHelpTopic = 233;
// The language library keeps a language's dictionary and index names in fields of this many characters.
constexpr size_t kLanguageFileNameChars = 14;

std::string SettingText(const std::string& iniPath, const char* section, const char* key) {
    for (DWORD size = MAX_PATH;; size *= 4) {
        std::string value(size, '\0');
        const DWORD n = GetPrivateProfileStringA(section, key, "", value.data(), size, iniPath.c_str());
        if (n + 1 < size || size >= 0x10000) {
            value.resize(n);
            return value;
        }
    }
}

// The folder of the dictionaries: the one the settings name, else the data folder, among whose files the
// look-up finds a language's dictionary when the settings name none.
std::filesystem::path DictionaryFolder(const std::string& iniPath) {
    std::string folder = iniPath.empty() ? std::string() : SettingText(iniPath, "WinOrvan", "Dictionaries");
    if (folder.empty()) {
        char home[MAX_PATH + 1] = {};
        if (GetWinorvanHome(home)) folder = home;
    }
    return std::filesystem::path(base::WidenAnsi(folder));
}

// What the Generate Index dialog is given, the settings file, and what it answers: the paths of the
// dictionary and of its index, and the installed language whose settings are to name them (empty: none).
struct IndexRequest {
    std::string iniPath;
    std::wstring dictionary, index;
    std::string language;
};

class GenerateIndexBox : public ovw::DialogObject<GenerateIndexBox> {
public:
    // Without a request (another program runs the dialog) the suite's settings file is read and the answer
    // kept in the dialog's own.
    GenerateIndexBox(HWND dialog, LPARAM request)
        : DialogObject(dialog), request_(request ? *reinterpret_cast<IndexRequest*>(request) : own_) {
        if (!request) own_.iniPath = KeyGetIniFilePath() ? KeyGetIniFilePath() : "";
    }

    INT_PTR OnInitDialog() {
        folder_ = DictionaryFolder(request_.iniPath);
        ListFiles(IDC_GENIDX_DICTIONARY, L"*.dic");
        ListFiles(IDC_GENIDX_INDEX, L"*.idx");
        NameIndexAfter(ControlText(dialog_, IDC_GENIDX_DICTIONARY));
        HWND combo = ResetChoice(dialog_, kLanguageNameChars - 1, IDC_GENIDX_LANGUAGE);
        languages_ = InstalledLanguages(0);
        for (const std::string& name : languages_) AddChoice(combo, name);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        case IDC_GENIDX_DICTIONARY:
            if (code != CBN_SELCHANGE) return FALSE;
            NameIndexAfter(ChosenItem(id));
            return TRUE;
        case IDOK: return Accept();
        case IDCANCEL: return End(0);
        case IDC_GENIDX_HELP:
            ShowHelpTopic(GetParent(dialog_), HELP_CONTEXT, kGenerateIndexHelpTopic);
            return TRUE;
        }
        return FALSE;
    }

private:
    // The folder's files that match `pattern`, the first one chosen; a name may also be typed.
    void ListFiles(int control, const wchar_t* pattern) {
        HWND combo = ResetChoice(dialog_, 0, control);
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder_ / pattern).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) AddChoice(combo, found.cFileName);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }

    // The index takes the dictionary's name, listed or not, so that OK never writes one dictionary's index over
    // another's.
    void NameIndexAfter(const std::wstring& dictionary) {
        if (dictionary.empty()) return;
        const std::wstring index = std::filesystem::path(dictionary).replace_extension(L".idx").wstring();
        HWND combo = GetDlgItem(dialog_, IDC_GENIDX_INDEX);
        const LRESULT listed =
            SendMessageW(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(index.c_str()));
        SendMessageW(combo, CB_SETCURSEL, WPARAM(listed), 0);
        if (listed == CB_ERR) SetWindowTextW(combo, index.c_str());
    }

    // The list item just chosen in a combo box (its text field follows only after the notice).
    std::wstring ChosenItem(int control) {
        HWND combo = GetDlgItem(dialog_, control);
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        const LRESULT length = at == CB_ERR ? CB_ERR : SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(at), 0);
        if (length == CB_ERR) return {};
        std::wstring text(size_t(length) + 1, L'\0');
        text.resize(size_t(SendMessageW(combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }

    // A language is taken only when it is installed: its settings file is the one to name the dictionary.
    INT_PTR Accept() {
        const std::string typed = base::NarrowAnsi(ControlText(dialog_, IDC_GENIDX_LANGUAGE, kLanguageNameChars - 1));
        std::string language;
        if (!typed.empty()) {
            const auto installed = std::find_if(languages_.begin(), languages_.end(), [&](const std::string& name) {
                return lstrcmpiA(name.c_str(), typed.c_str()) == 0;
            });
            if (installed == languages_.end()) {
                Refuse(dialog_, IDS_CHOOSE_LANGUAGE, IDC_GENIDX_LANGUAGE);
                return TRUE;
            }
            language = *installed;
        }
        request_.dictionary = (folder_ / ControlText(dialog_, IDC_GENIDX_DICTIONARY)).wstring();
        request_.index = (folder_ / ControlText(dialog_, IDC_GENIDX_INDEX)).wstring();
        request_.language = language;
        return End(1);
    }

    IndexRequest own_;
    IndexRequest& request_;
    std::filesystem::path folder_;
    std::vector<std::string> languages_;
};

// Keys typed while the index is built reach their windows.
void DispatchWaitingKeys() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The settings file of an installed language: the one winorvan.ini lists under its LanguageID, or the default
// language's own.
std::string LanguageSettingsFile(const std::string& language) {
    char ini[MAX_PATH] = {};
    if (GetLangIniFileFromId(GetLangID(LangByName, reinterpret_cast<LONG_PTR>(language.c_str())), MAX_PATH, ini))
        return ini;
    const std::vector<std::string> installed = InstalledLanguages(0);
    if (!installed.empty() && installed.front() == language && GetDefaultLangIni(MAX_PATH, ini)) return ini;
    return {};
}

// The dictionary and index names (without their folder) into the language's settings, when the language
// library can keep them.
void RecordDictionary(HINSTANCE module, const IndexRequest& request) {
    const std::string ini = LanguageSettingsFile(request.language);
    if (ini.empty()) return;
    // The settings file keeps 8-bit names: a name the code page cannot spell would name another file or none.
    std::string dictionary, index;
    for (const auto& [path, name] : {std::pair{&request.dictionary, &dictionary}, std::pair{&request.index, &index}}) {
        if (!base::NarrowAnsiPath(std::filesystem::path(*path).filename().wstring(), name)) {
            MessageBoxFromString(module, IDS_PATH_BEYOND_CODE_PAGE, MB_OK | MB_ICONEXCLAMATION, {*path});
            return;
        }
    }
    for (const std::string& name : {dictionary, index}) {
        if (name.size() > kLanguageFileNameChars) {
            MessageBoxFromString(module, IDS_INDEX_NAME_TOO_LONG, MB_OK | MB_ICONEXCLAMATION,
                                 {base::WidenAnsi(name), base::WidenAnsi(request.language)});
            return;
        }
    }
    WritePrivateProfileStringA("Dictionary", "DictFile", dictionary.c_str(), ini.c_str());
    WritePrivateProfileStringA("Dictionary", "IndexFile", index.c_str(), ini.c_str());
}

}  // namespace

INT_PTR CALLBACK GenIdxDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<GenerateIndexBox>(dialog, msg, wp, lp);
}

int GenerateDictionaryIndex(HINSTANCE module, HWND window, const char* iniPath, HWND statusBar) {
    IndexRequest request;
    request.iniPath = iniPath ? iniPath : "";
    if (RunModalDialog(module, window, IDD_GENERATE_INDEX, GenIdxDlgProc, reinterpret_cast<LPARAM>(&request)) != 1)
        return 0;
    auto status = [&](UINT stringId, const std::wstring& value) {
        if (statusBar) ShowStatusMessage(statusBar, value.c_str(), int(stringId), true);
    };
    ovdct::IndexProgress progress;
    progress.tokens = [&](unsigned percent) {
        status(IDS_INDEX_TOKENS, std::to_wstring(percent) + L"%");
        DispatchWaitingKeys();
    };
    progress.bucket = [&](char16_t first) {
        wchar_t hex[8] = {};
        std::swprintf(hex, std::size(hex), L"%04lX", static_cast<unsigned long>(first));
        status(IDS_INDEX_OFFSETS, hex);
    };
    // An index without a name would be the folder itself.
    const ovdct::IndexResult result =
        std::filesystem::path(request.index).filename().empty()
            ? ovdct::IndexResult::IndexNotWritten
            : ovdct::BuildDictionaryIndex(request.dictionary, request.index, progress);
    if (result != ovdct::IndexResult::Ok) {
        status(IDS_MSG_BLANK, L"");
        const bool missing = result == ovdct::IndexResult::DictionaryMissing;
        MessageBoxFromString(module, missing ? IDS_INDEX_NO_DICTIONARY : IDS_INDEX_NOT_WRITTEN,
                             MB_OK | MB_ICONEXCLAMATION, {missing ? request.dictionary : request.index});
        return 0;
    }
    status(IDS_INDEX_DONE, request.dictionary);
    if (!request.language.empty()) RecordDictionary(module, request);
    return 1;
}
