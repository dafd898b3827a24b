// Test support for the language library: a fresh copy of ovkey.dll per test, bound by ordinal as the suite's
// programs bind it, with its own data folder; sample data, keyboard files and a frame window with a menu bar.
#pragma once

#include "base/core/AnsiText.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovkeytest {

// Every export with its ordinal.
#define OVKEY_EXPORTS(X)                                                                                       \
    X(CreateLanguageMenu, 6) X(LanguageCount, 8) X(GetCurrentLangOffset, 9) X(QueryLanguages, 10)              \
    X(IsRightLeft, 28) X(IsPositionDependent, 29) X(LoadKeyBindings, 30) X(GetCharSet, 31) X(GetDeadKey, 32)  \
    X(GetLangID, 33) X(GetLangName, 37) X(SetDeadKey, 38) X(LangName, 41) X(DeleteLanguage, 42)               \
    X(AddLanguage, 43) X(IsLanguagePresent, 46) X(GetWinorvanHome, 47) X(GetPrevLangID, 50)                   \
    X(SetPrevLangID, 51) X(GetDictFileName, 58) X(GetScriptID, 59) X(GetLangIniFileFromId, 69)                \
    X(GetDefaultLangIni, 70) X(KeyGetIniFilePath, 72) X(KeySetDataFolderPath, 73) X(KeySetCangjieInfo, 78)    \
    X(KeyGetCangjieInfo, 79) X(KeyIsLangRightToLeft, 81) X(KeyDefaultHelpProc, 82) X(KeySetHelpCallback, 83) \
    X(KeyIsHelpTopicOK, 84) X(KeyShowHelpTopic, 85) X(FindDataFile, 86) X(FindDataFolder, 87)                 \
    X(KeyInitStr, 88) X(KeyInitWStr, 89) X(UniDlgProc, 52) X(UnicodeBoxProc, 53) X(Mle_uniscroll, 54)          \
    X(EditProc, 61) X(KeySetBrowserClient, 66) X(KeySetBrowserClose, 67) X(KeyUnsetBrowserClient, 68)         \
    X(KeyGetBrowserClient, 80) X(PopupKeyboardHelp, 2) X(UpdateKeyboardHelp, 7) X(PopupHelpWndProc, 35)          \
    X(GetHelpKeyboardType, 57) X(DoIHaveaKeyboard, 60) X(MapChar, 16) X(ToAccent, 15) X(IsAnAccentChar, 27)

// One copy of the library, loaded from `libraryFolder` while `dataFolder` is the current directory, so that
// these are its data folder and its own folder. Unloaded (and its state gone) at the end of the scope.
class Ovkey {
public:
    Ovkey(const std::wstring& dataFolder, const std::wstring& libraryFolder);
    ~Ovkey();
    Ovkey(const Ovkey&) = delete;
    Ovkey& operator=(const Ovkey&) = delete;

    HMODULE Module() const { return module_; }

#define OVKEY_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    OVKEY_EXPORTS(OVKEY_MEMBER)
#undef OVKEY_MEMBER

    // Queries by a name, which the library takes as a pointer in its key argument.
    static LONG_PTR Key(const char* name) { return reinterpret_cast<LONG_PTR>(name); }
    std::string Name(int mode, LONG_PTR key);  // "<none>" when the library finds no language

private:
    HMODULE module_ = nullptr;
};

// The library's export table as the test sees it: ordinal -> name.
struct ExportName {
    const char* name;
    int ordinal;
};
extern const ExportName kExports[];
extern const size_t kExportCount;

std::string Path(const ovtest::TempFolder& folder, const std::string& name = {});

// The bytes of a keyboard file: a sound header with the given format version, the table header and a code area.
std::string KeyboardFile(uint16_t version = 0x0200);
// Copies the sample winorvan.ini and language files of data/ into a folder, with a keyboard file for each
// language except those named in `withoutKeyboards`.
void CopySampleData(const ovtest::TempFolder& to, const std::vector<std::string>& withoutKeyboards = {});
std::string ReadFileBytes(const std::wstring& path);

// A top-level window with a menu bar "&File", "&Edit", "&Options", "&Help".
class Frame {
public:
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    HWND Window() const { return window_; }
    HMENU Bar() const { return GetMenu(window_); }

private:
    HWND window_ = nullptr;
};

// A test of one of the library's popup windows: a copy of the library over the sample data, a frame that owns
// the popup, and a client that records the messages the browser sends it.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override { ovtest::CopyDataFiles(data_, {L"*.ini", L"*.inf", L"*.OVK", L"*.ogi"}); }
    ovtest::TempFolder data_;
    ovtest::TempFolder library_;
    Ovkey ovkey_{data_.Path(), library_.Path()};
    Frame frame_;
    ovtest::MessageRecorder recorder_{RegisterWindowMessageW(L"UnicodeBrowser")};
    HWND client_ = recorder_.Window();
};

// A menu written out for comparison: items separated by " | ", a submenu as "Caption{...}", "*" before a
// checked item, "~" before a grayed one, "[id]" after an item with a command id, "-" for a separator.
std::string Dump(HMENU menu, bool ids = true);
std::string MenuText(HMENU menu, int position);

}  // namespace ovkeytest
