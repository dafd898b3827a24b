#include "editor/shell/win/DictionaryLookUp.h"

#include <algorithm>

#include "base/core/AnsiText.h"
#include "compat/win/ProfileFile.h"
#include "langinfo/ovkey.h"
#include "scripts/dictionary/ovdct.h"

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
    const std::string folder = iniPath ? ovw::ProfileFile(iniPath).String("WinOrvan", "Dictionaries") : std::string();
    const std::string dictionary = DictionaryPath(folder, 0, "winorvan.dic");
    const std::string index = DictionaryPath(folder, 1, "winorvan.idx");
    OnlineResult chosen{};
    const int answer = OnlineSelect(window, text, options, &chosen, dictionary.c_str(), index.c_str(),
                                    withClipboard ? clipboard.c_str() : nullptr);
    if (result) *result = answer ? std::wstring(chosen.text, std::min<size_t>(chosen.count, 512)) : std::wstring();
    return answer;
}
