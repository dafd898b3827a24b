#include "editor/shell/win/GenerateIndex.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "compat/win/DialogFields.h"
#include "compat/win/ProfileFile.h"
#include "compat/win/WindowProc.h"
#include "editor/shell/win/DialogKit.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/StatusBar.h"
#include "langinfo/ovkey.h"
#include "resources/editorset/EditorSetIds.h"
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "suite/ovarc/OvarcIds.h"

using namespace dialogkit;

namespace {

constexpr ULONG_PTR kGenerateIndexHelpTopic = 233;
// The language library keeps a language's dictionary and index names in fields of this many characters.
constexpr size_t kLanguageFileNameChars = 14;

// The folder of the dictionaries: the one the settings name, else the data folder, among whose files the
// look-up finds a language's dictionary when the settings name none.
std::filesystem::path DictionaryFolder(const std::string& iniPath) {
    std::string folder = iniPath.empty() ? std::string() : ovw::ProfileFile(iniPath).String("WinOrvan", "Dictionaries");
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
        const std::string typed = base::NarrowAnsi(ovw::FieldText(dialog_, IDC_GENIDX_LANGUAGE, size_t(kLanguageNameChars) - 1));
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
    const ovw::ProfileFile settings(ini);
    settings.Write("Dictionary", "DictFile", dictionary);
    settings.Write("Dictionary", "IndexFile", index);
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
