// The small dialogs under Wine: a language added from the data folder (the current folder left alone) and
// deleted again, each through winorvan.ini; the fonts of the current language; the colour of script commands
// written to the settings file; message boxes from strings; a dialog the module cannot make; the About box; the
// choice of printing; the dictionary look-up; Generate Index.
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/AboutDialogs.h"
#include "editor/shell/win/ChoiceDialogs.h"
#include "editor/shell/win/DictionaryLookUp.h"
#include "editor/shell/win/GenerateIndex.h"
#include "editor/shell/win/HighlightCommands.h"
#include "editor/shell/win/PrintChoiceDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string_view>
#include <vector>

#include "base/core/AnsiText.h"
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySources.h"
#include "resources/editorset/EditorSetIds.h"
#include "base/core/FileIO.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/tests/ShellTestData.h"
#include "editor/shell/core/ShellText.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/AnsiPath.h"
#include "testing/wintest/WinTest.h"

namespace {

using shelltest::Module;

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

std::vector<std::wstring> ComboEntries(HWND dialog, int control = IDC_SHELL_CHOICE) {
    std::vector<std::wstring> out;
    HWND combo = GetDlgItem(dialog, control);
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
        wchar_t text[80] = {};
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// Types a refused answer, records the box that refuses it, then makes the dialog's `index`th entry the answer.
void RefuseThenPick(HWND dialog, const wchar_t* refused, int index, std::wstring* refusal, bool* stayedOpen) {
    SetDlgItemTextW(dialog, IDC_SHELL_CHOICE, refused);
    shelltest::Press(dialog, IDOK);
    if (HWND box = ovtest::WaitForShownDialog(L"Zelauth")) {
        *refusal = shelltest::StaticTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        shelltest::WaitGone(box);
    }
    *stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    shelltest::PickListEntry(dialog, IDC_SHELL_CHOICE, index);
    shelltest::Press(dialog, IDOK);
}

TEST(ShellDialogs, AddAndDeleteALanguage) {
    const std::wstring folder = CurrentFolder();
    {  // Every language file of the data folder is installed already.
        ovtest::DialogWatcher box(IDOK, 10000, L"Zelauth");
        EXPECT_EQ(ChooseLanguageToAdd(Module(), nullptr), "");
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_NE(box.Text().find(L"No language keyboards are available"), std::wstring::npos) << box.Text();
    }
    std::ofstream(shelltest::DataFile("testlang.ini"))
        << "[Language]\nName=Test Language\nKeyboard=LATIN1\nSubMenuID=0\nRightLeft=0\nCharSet=0\n"
           "LanguageID=77\nScriptID=1\nPositionDependent=0\nDeadKey=113\n";

    std::vector<std::wstring> offered;
    std::wstring refusal;
    bool stayedOpen = false;
    std::thread user = shelltest::OnDialog(L"Add Language", [&](HWND dialog) {
        offered = ComboEntries(dialog);
        ovtest::CaptureWindow(dialog, L"shell_dialog22_add_language");
        RefuseThenPick(dialog, L"Klingon", 0, &refusal, &stayedOpen);
    });
    const std::string file = ChooseLanguageToAdd(Module(), nullptr);
    user.join();
    EXPECT_EQ(offered, std::vector<std::wstring>{L"Test Language"});
    EXPECT_EQ(refusal, L"Please choose a language from the list.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(file, "testlang.ini");
    EXPECT_EQ(CurrentFolder(), folder);

    // The file goes to the language library, which lists it in winorvan.ini.
    shelltest::LanguageMenu menu;
    ASSERT_TRUE(menu.Add(file));
    EXPECT_EQ(shelltest::ListedLanguage(77), "TESTLANG");

    // The delete dialog offers every language but the default one; a name typed in any case is taken.
    std::vector<std::wstring> installed;
    std::thread remover = shelltest::OnDialog(L"Delete Language", [&](HWND dialog) {
        installed = ComboEntries(dialog);
        RefuseThenPick(dialog, L"Latin", int(installed.size()) - 1, &refusal, &stayedOpen);
    });
    const std::string deleted = ChooseLanguageToDelete(Module(), nullptr);
    remover.join();
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(installed.back(), L"Test Language");
    EXPECT_EQ(std::count(installed.begin(), installed.end(), L"Western European"), 0);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(deleted, "Test Language");
    EXPECT_TRUE(menu.Delete(deleted));
    EXPECT_EQ(shelltest::ListedLanguage(77), "");
    DeleteFileA(shelltest::DataFile("testlang.ini").c_str());
}

// The dialogs this thread creates whose caption begins "Delete Language".
std::atomic<int> g_deleteDialogs{0};
LRESULT CALLBACK WatchCreation(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && std::wstring_view(cs->lpszName).starts_with(L"Delete Language"))
            ++g_deleteDialogs;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// With the default language alone, Delete Language says so in its box and never makes its dialog, which used to
// appear for an instant before the box.
TEST(ShellDialogs, DeleteLanguageWithTheDefaultAloneShowsOnlyTheBox) {
    shelltest::LanguageMenu menu;
    std::vector<std::string> files;  // the language files taken out, put back at the end
    while (LanguageCount() > 1) {
        char name[80] = {}, ini[MAX_PATH] = {};
        ASSERT_TRUE(GetLangName(name, LangByIndex, LanguageCount() - 1));
        ASSERT_TRUE(GetLangIniFileFromId(GetLangID(LangByIndex, LanguageCount() - 1), MAX_PATH, ini));
        const std::string path = ini;
        files.push_back(path.substr(path.find_last_of("\\/") + 1));
        ASSERT_TRUE(menu.Delete(name)) << name;
    }
    HHOOK hook = SetWindowsHookExW(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Zelauth");
        EXPECT_EQ(ChooseLanguageToDelete(Module(), nullptr), "");
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_NE(box.Text().find(L"No language keyboards are available"), std::wstring::npos) << box.Text();
    }
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_deleteDialogs.load(), 0);
    for (auto f = files.rbegin(); f != files.rend(); ++f) EXPECT_TRUE(menu.Add(*f)) << *f;
}

TEST(ShellDialogs, FontsOfTheCurrentLanguage) {
    char ini[MAX_PATH] = {};
    ASSERT_TRUE(GetDefaultLangIni(MAX_PATH, ini));
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Zelauth");
        EXPECT_EQ(ChooseFontFace(Module(), nullptr), "");
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"No fonts are listed for the current language.");
    }
    // Font3 is missing: the list ends before Font4.
    for (const auto& [key, face] : {std::pair{"Font1", "Arial"}, {"Font2", "Courier New"}, {"Font4", "Symbol"}})
        WritePrivateProfileStringA("Language", key, face, ini);
    std::vector<std::wstring> offered;
    std::wstring refusal;
    bool stayedOpen = false;
    std::thread user = shelltest::OnDialog(L"Font", [&](HWND dialog) {
        offered = ComboEntries(dialog);
        RefuseThenPick(dialog, L"arial", 1, &refusal, &stayedOpen);
    });
    EXPECT_EQ(ChooseFontFace(Module(), nullptr), "Courier New");
    user.join();
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Arial", L"Courier New"}));
    EXPECT_EQ(refusal, L"Please choose a font from the list.");
    EXPECT_TRUE(stayedOpen);
    for (const char* key : {"Font1", "Font2", "Font4"}) WritePrivateProfileStringA("Language", key, nullptr, ini);
}

TEST(ShellDialogs, HighlightCommandsWritesTheColourIndex) {
    ovtest::TempFolder folder;
    const std::string ini = ovtest::AnsiPath(folder.File(L"winorvan.ini"));
    auto stored = [&] {
        char value[16] = {};
        GetPrivateProfileStringA("Initial", "CommandColor", "", value, 16, ini.c_str());
        return std::string(value);
    };
    CommandColorSetting setting{5, shell::kCommandColors[5]};

    // A colour chosen and saved as the default.
    int shown = -1;
    std::thread user = shelltest::OnDialog(L"Highlight Commands", [&](HWND dialog) {
        shown = int(SendDlgItemMessageW(dialog, IDC_SHELL_CHOICE, CB_GETCURSEL, 0, 0));
        SendDlgItemMessageW(dialog, IDC_SHELL_CHOICE, CB_SHOWDROPDOWN, TRUE, 0);
        shelltest::PickListEntry(dialog, IDC_SHELL_CHOICE, 7);
        ovtest::CaptureWindow(dialog, L"shell_dialog75_highlight_commands");
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(GetDlgItem(dialog, IDC_SHELL_CHOICE), &info) && info.hwndList)
            ovtest::CaptureWindow(info.hwndList, L"shell_dialog75_colour_swatches");
        SendDlgItemMessageW(dialog, IDC_SHELL_CHOICE, CB_SHOWDROPDOWN, FALSE, 0);
        CheckDlgButton(dialog, IDC_HIGHLIGHT_DEFAULT, BST_CHECKED);
        shelltest::Press(dialog, IDOK);
    });
    EXPECT_EQ(ShowHighlightCommands(Module(), nullptr, &setting, ini.c_str()), 1);
    user.join();
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(setting.index, 7);
    EXPECT_EQ(setting.color, shell::kCommandColors[7]);
    EXPECT_EQ(stored(), "7");

    // No colour is written at once, though not asked to be the default; the list is disabled while it is checked.
    WritePrivateProfileStringA("Initial", "CommandColor", "3", ini.c_str());
    bool listEnabled = true;
    user = shelltest::OnDialog(L"Highlight Commands", [&](HWND dialog) {
        CheckDlgButton(dialog, IDC_HIGHLIGHT_NO_COLOUR, BST_CHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_HIGHLIGHT_NO_COLOUR, BN_CLICKED), 0);
        listEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_SHELL_CHOICE)) != FALSE;
        shelltest::Press(dialog, IDOK);
    });
    EXPECT_EQ(ShowHighlightCommands(Module(), nullptr, &setting, ini.c_str()), 1);
    user.join();
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(setting.index, 23);
    EXPECT_EQ(setting.color, 0u);
    EXPECT_EQ(stored(), "23");

    // Opened with no colour: the box checked, the list disabled on entry 2; Cancel changes nothing.
    bool checked = false;
    user = shelltest::OnDialog(L"Highlight Commands", [&](HWND dialog) {
        checked = IsDlgButtonChecked(dialog, IDC_HIGHLIGHT_NO_COLOUR) == BST_CHECKED;
        listEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_SHELL_CHOICE)) != FALSE;
        shown = int(SendDlgItemMessageW(dialog, IDC_SHELL_CHOICE, CB_GETCURSEL, 0, 0));
        shelltest::Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowHighlightCommands(Module(), nullptr, &setting, ini.c_str()), 0);
    user.join();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(setting.index, 23);
}

TEST(ShellDialogs, BoxesFromStringsAndADialogThatCannotBeMade) {
    const std::wstring path = L"C:\\lessons\\a folder with a long name\\" + std::wstring(200, L'x') + L".zel";
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Zelauth");
        EXPECT_EQ(MessageBoxFromString(Module(), IDS_CANNOT_OPEN, MB_OK | MB_ICONSTOP, {path}), IDOK);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_NE(box.Text().find(L"Could not open " + path), std::wstring::npos) << box.Text();
    }
    {
        ovtest::DialogWatcher box(IDOK, 10000, L"Zelauth");
        EXPECT_EQ(RunModalDialog(Module(), nullptr, 9999, MLMessageDlgProc, 0), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_EQ(box.Text(), L"The dialog 9999 could not be shown.");
    }
    EXPECT_EQ(FillValues(L"%s near line %u, %d%% (%ld) %x", {L"word", L"7", L"50", L"9"}),
              L"word near line 7, 50% (9) %x");
}

TEST(ShellDialogs, AboutBox) {
    std::wstring date, memory, disk;
    std::thread user = shelltest::OnDialog(L"About", [&](HWND dialog) {
        wchar_t text[128] = {};
        GetDlgItemTextW(dialog, IDC_ABOUT_DATE, text, 128);
        date = text;
        GetDlgItemTextW(dialog, IDC_ABOUT_MEMORY, text, 128);
        memory = text;
        GetDlgItemTextW(dialog, IDC_ABOUT_DISK, text, 128);
        disk = text;
        shelltest::Press(dialog, IDOK);
    });
    EXPECT_EQ(RunModalDialog(Module(), nullptr, IDD_ABOUT, OAAboutDlgProc, 0), 1);
    user.join();
    EXPECT_EQ(date.rfind(L"Date: ", 0), 0u) << date;
    EXPECT_NE(date.find(L"\tTime: "), std::wstring::npos) << date;
    EXPECT_NE(memory.find(L" KB Free"), std::wstring::npos) << memory;
    EXPECT_NE(disk.find(L" MB Free"), std::wstring::npos) << disk;
}

// The choice of printing answers which button ended it, and 0 when it is closed; the first picture is kept.
TEST(ShellDialogs, SelectPrinterAnswersTheChosenPrinting) {
    const struct {
        int button;  // 0: closed from its system menu
        INT_PTR answer;
    } cases[] = {{IDC_SELPRINTER_TRUETYPE, 1}, {IDC_SELPRINTER_GRAPHICS, 2}, {0, 0}};
    bool captured = false;
    for (const auto& c : cases) {
        std::thread user = shelltest::OnDialog(L"Select printer utility", [&](HWND dialog) {
            if (!captured) captured = !ovtest::CaptureWindow(dialog, L"editor-select-printer").empty();
            if (c.button) {
                shelltest::Press(dialog, c.button);
            } else {
                PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        });
        EXPECT_EQ(RunModalDialog(Module(), nullptr, IDD_SELECT_PRINTER, SelPrinterDlgProc, 0), c.answer) << c.button;
        user.join();
    }
    EXPECT_TRUE(captured);
}

}  // namespace

namespace {

// The dictionary of the current language in the folder the settings name: the on-line dictionary opens on it,
// and the entry chosen there comes back. Without that folder the language's files are looked up among the data
// files, and else taken as bare names.
TEST(ShellDialogs, LookUpInTheCurrentLanguagesDictionary) {
    ASSERT_EQ(LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0), 1);  // Western European: engfra.dic
    ovtest::TempFolder dictionaries;
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"engfra.dic").c_str(), dictionaries.File(L"engfra.dic").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"engfra.idx").c_str(), dictionaries.File(L"engfra.idx").c_str(), FALSE));
    const std::string ini = ovtest::AnsiPath(dictionaries.File(L"settings.ini"));
    WritePrivateProfileStringA("WinOrvan", "Dictionaries", ovtest::AnsiPath(dictionaries.Path()).c_str(), ini.c_str());

    int entries = 0;
    std::thread user = shelltest::OnDialog(L"On-line Dictionary", [&](HWND dialog) {
        ovtest::PumpUntil([&] { return SendDlgItemMessageW(dialog, 100, LB_GETCOUNT, 0, 0) > 0; }, 5000);
        entries = int(SendDlgItemMessageW(dialog, 100, LB_GETCOUNT, 0, 0));
        SendDlgItemMessageW(dialog, 100, LB_SETCURSEL, 0, 0);
        shelltest::Press(dialog, IDOK);
    });
    std::wstring chosen;
    EXPECT_EQ(LookUpInDictionary(nullptr, L"abandon", ini.c_str(), &chosen), 1);
    user.join();
    EXPECT_GT(entries, 0);
    EXPECT_FALSE(chosen.empty());

    // No folder in the settings: the bare name, which the current folder (an empty one) does not hold.
    ovtest::TempFolder empty;
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(empty.Path().c_str());
    ovtest::DialogWatcher box(IDOK);
    EXPECT_EQ(LookUpInDictionary(nullptr, L"abandon", ovtest::AnsiPath(dictionaries.File(L"none.ini")).c_str()), 0);
    SetCurrentDirectoryW(current);
    ASSERT_TRUE(box.WaitHandled());
    EXPECT_NE(box.Text().find(L"engfra.dic"), std::wstring::npos) << box.Text();

    // Once the data files hold the dictionary, it is found there whatever the current folder.
    const std::wstring data = shelltest::DataFolder() + L"\\";
    for (const wchar_t* name : {L"engfra.dic", L"engfra.idx"})
        ASSERT_TRUE(CopyFileW(ovtest::DataPath(name).c_str(), (data + name).c_str(), FALSE));
    // Whichever shows first, the dictionary or the box that says a file is missing, is answered.
    std::wstring shown;
    std::thread reader([&] {
        if (HWND dialog = ovtest::WaitForShownDialog(L"")) {
            wchar_t title[128] = {};
            GetWindowTextW(dialog, title, 128);
            shown = title;
            shelltest::Press(dialog, shown.rfind(L"On-line Dictionary", 0) == 0 ? IDCANCEL : IDOK);
        }
    });
    SetCurrentDirectoryW(empty.Path().c_str());
    LookUpInDictionary(nullptr, L"abandon", ovtest::AnsiPath(dictionaries.File(L"none.ini")).c_str());
    SetCurrentDirectoryW(current);
    reader.join();
    EXPECT_EQ(shown.rfind(L"On-line Dictionary", 0), 0u) << shown;
    for (const wchar_t* name : {L"engfra.dic", L"engfra.idx"}) DeleteFileW((data + name).c_str());
}

}  // namespace

namespace {

// Generate Index as a user runs it: `look` sees the dialog as it opens, then the fields given are typed (null:
// left as offered) and `button` pressed; the text of the box that follows, if one does.
struct IndexRun {
    int result = -1;
    std::wstring box;
};

IndexRun RunGenerateIndex(const std::string& ini, const wchar_t* dictionary, const wchar_t* index,
                          const wchar_t* language, std::function<void(HWND)> look = {}, int button = IDOK) {
    IndexRun run;
    std::atomic<bool> done{false};
    std::thread user([&] {
        HWND dialog = ovtest::WaitForShownDialog(L"Generate index");
        if (!dialog) return;
        if (look) look(dialog);
        for (const auto& [control, text] : {std::pair{IDC_GENIDX_DICTIONARY, dictionary}, {IDC_GENIDX_INDEX, index},
                                            {IDC_GENIDX_LANGUAGE, language}})
            if (text) SetDlgItemTextW(dialog, control, text);
        shelltest::Press(dialog, button);
        while (!done) {
            if (HWND box = ovtest::FindShownDialog(L"Zelauth")) {
                run.box = shelltest::StaticTexts(box);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                shelltest::WaitGone(box);
            }
            Sleep(10);
        }
    });
    run.result = GenerateDictionaryIndex(Module(), nullptr, ini.c_str(), nullptr);
    done = true;
    user.join();
    return run;
}

std::string LanguageSetting(const std::string& ini, const char* key) {
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("Dictionary", key, "", value, MAX_PATH, ini.c_str());
    return value;
}

// The index the dialog builds over a folder of dictionaries is the one the dictionary library builds, and the
// language chosen (in any case, the default one too) then names the dictionary and the index in its settings.
// A language that is not installed is refused and the dialog stays; a dictionary that cannot be opened, an
// index without a name, names too long for a language's settings and names its 8-bit code page cannot spell
// are each told in a box, and the settings are left as they were.
TEST(ShellDialogs, GenerateIndexOfADictionaryForALanguage) {
    ovtest::TempFolder folder;
    const std::string dictionary = ovdct::DictionaryBytes(u"\xFEFF" u"cat/chat\r\ndog/chien\r\n\xAC00\x0416/x\r\n");
    ASSERT_TRUE(folder.Write(L"small.dic", dictionary));
    ASSERT_TRUE(folder.Write(L"other.dic", dictionary));
    ASSERT_TRUE(folder.Write(L"other.idx", "stale"));
    ASSERT_TRUE(folder.Write(L"notes.txt", "not offered"));
    const std::string ini = ovtest::AnsiPath(folder.File(L"settings.ini"));
    WritePrivateProfileStringA("WinOrvan", "Dictionaries", ovtest::AnsiPath(folder.Path()).c_str(), ini.c_str());
    char path[MAX_PATH] = {};
    ASSERT_TRUE(GetLangIniFileFromId(1, MAX_PATH, path));  // Greek
    const std::string greek = path;
    ASSERT_TRUE(GetDefaultLangIni(MAX_PATH, path));
    const std::string latin = path;
    const std::pair<std::string, std::string> saved[] = {
        {LanguageSetting(greek, "DictFile"), LanguageSetting(greek, "IndexFile")},
        {LanguageSetting(latin, "DictFile"), LanguageSetting(latin, "IndexFile")}};

    // The index follows the dictionary chosen: the one listed of its name, else its name typed.
    std::vector<std::wstring> dictionaries, indexes, languages, chosen;
    std::wstring refusal;
    bool stayedOpen = false;
    auto choice = [](HWND dialog) {
        wchar_t dic[MAX_PATH] = {}, idx[MAX_PATH] = {};
        GetDlgItemTextW(dialog, IDC_GENIDX_DICTIONARY, dic, MAX_PATH);
        GetDlgItemTextW(dialog, IDC_GENIDX_INDEX, idx, MAX_PATH);
        return std::wstring(dic) + L" " + idx;
    };
    IndexRun run = RunGenerateIndex(ini, nullptr, nullptr, L"greek", [&](HWND dialog) {
        dictionaries = ComboEntries(dialog, IDC_GENIDX_DICTIONARY);
        indexes = ComboEntries(dialog, IDC_GENIDX_INDEX);
        languages = ComboEntries(dialog, IDC_GENIDX_LANGUAGE);
        chosen.push_back(choice(dialog));
        shelltest::PickListEntry(dialog, IDC_GENIDX_DICTIONARY, 1);
        chosen.push_back(choice(dialog));
        ovtest::CaptureWindow(dialog, L"shell_dialog12_generate_index");
        SetDlgItemTextW(dialog, IDC_GENIDX_LANGUAGE, L"Klingon");
        shelltest::Press(dialog, IDOK);
        if (HWND box = ovtest::WaitForShownDialog(L"Zelauth")) {
            refusal = shelltest::StaticTexts(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            shelltest::WaitGone(box);
        }
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.box, L"");
    EXPECT_EQ(dictionaries, (std::vector<std::wstring>{L"other.dic", L"small.dic"}));
    EXPECT_EQ(indexes, std::vector<std::wstring>{L"other.idx"});
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"other.dic other.idx", L"small.dic small.idx"}));
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), L"Western European");
    EXPECT_EQ(std::count(languages.begin(), languages.end(), L"Greek"), 1);
    EXPECT_EQ(refusal, L"Please choose a language from the list.");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ovdct::BuildDictionaryIndex(folder.File(L"small.dic"), folder.File(L"expected.idx")),
              ovdct::IndexResult::Ok);
    base::Bytes built, expected;
    ASSERT_TRUE(base::ReadFileBytes(folder.File(L"small.idx"), SIZE_MAX, &built));
    ASSERT_TRUE(base::ReadFileBytes(folder.File(L"expected.idx"), SIZE_MAX, &expected));
    EXPECT_EQ(built.size(), 4u * 18);  // the word characters: neither the mark, the separators nor the line ends
    EXPECT_EQ(built, expected);
    EXPECT_EQ(LanguageSetting(greek, "DictFile"), "small.dic");
    EXPECT_EQ(LanguageSetting(greek, "IndexFile"), "small.idx");
    ASSERT_TRUE(base::ReadFileBytes(folder.File(L"other.idx"), SIZE_MAX, &built));
    EXPECT_EQ(std::string(built.begin(), built.end()), "stale");

    // The default language, which winorvan.ini lists under no number, keeps its own settings file.
    run = RunGenerateIndex(ini, L"small.dic", L"small.idx", L"Western European");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(LanguageSetting(latin, "DictFile"), "small.dic");
    EXPECT_EQ(LanguageSetting(latin, "IndexFile"), "small.idx");

    const std::wstring longName = L"a-long-index-name.idx";
    // An index named in Greek is built by its wide name, but the language's 8-bit settings cannot name it.
    const std::wstring greekName = L"\u03BB\u03AD\u03BE\u03B7.idx";
    const struct {
        const wchar_t *dictionary, *index;
        int result;
        std::wstring box;
        const wchar_t* written;  // the index left in the folder, null: none
    } failures[] = {
        {L"none.dic", L"none.idx", 0,
         L"The dictionary " + folder.File(L"none.dic") + L" could not be opened. No index was built.", nullptr},
        {L"small.dic", L"", 0, L"The index " + folder.Path() + L"\\ could not be written. No index was built.",
         nullptr},
        {L"small.dic", longName.c_str(), 1,
         L"The index is built, but " + longName + L" cannot be recorded for Greek: the names of a language's "
         L"dictionary and index files have at most 14 characters.", longName.c_str()},
        {L"small.dic", greekName.c_str(), 1,
         folder.File(greekName) + L"\n\nThis path holds characters that the system's code page has not got, so it "
         L"cannot be kept here. Rename the file or its folder, or choose another.", greekName.c_str()},
    };
    for (const auto& f : failures) {
        run = RunGenerateIndex(ini, f.dictionary, f.index, L"Greek");
        EXPECT_EQ(run.result, f.result) << f.index;
        EXPECT_EQ(run.box, f.box);
        EXPECT_EQ(GetFileAttributesW(folder.File(f.written ? f.written : L"none.idx").c_str()) !=
                      INVALID_FILE_ATTRIBUTES,
                  f.written != nullptr)
            << f.index;
        EXPECT_EQ(LanguageSetting(greek, "DictFile"), "small.dic");
        EXPECT_EQ(LanguageSetting(greek, "IndexFile"), "small.idx");
    }
    // Only the dictionaries, the indexes and the settings are left in the folder: no working file.
    std::vector<std::wstring> left;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(folder.File(L"*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (found.cFileName[0] != L'.') left.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::wstring>{longName, L"expected.idx", L"notes.txt", L"other.dic", L"other.idx",
                                                L"settings.ini", L"small.dic", L"small.idx", greekName}));

    // Without a dictionaries folder in the settings, the data folder's dictionaries are offered, where the
    // look-up finds them; Cancel builds nothing.
    const std::wstring inData = shelltest::DataFolder() + L"\\genidx.dic";
    ASSERT_TRUE(CopyFileW(folder.File(L"small.dic").c_str(), inData.c_str(), FALSE));
    run = RunGenerateIndex(ovtest::AnsiPath(folder.File(L"none.ini")), nullptr, nullptr, nullptr, [&](HWND dialog) {
        dictionaries = ComboEntries(dialog, IDC_GENIDX_DICTIONARY);
    }, IDCANCEL);
    DeleteFileW(inData.c_str());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(dictionaries, std::vector<std::wstring>{L"genidx.dic"});

    for (const auto& [file, values] : {std::pair{greek, saved[0]}, {latin, saved[1]}}) {
        WritePrivateProfileStringA("Dictionary", "DictFile", values.first.c_str(), file.c_str());
        WritePrivateProfileStringA("Dictionary", "IndexFile", values.second.c_str(), file.c_str());
    }
}

}  // namespace
