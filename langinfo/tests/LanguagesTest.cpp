// The language table read from the sample data and from small files made for a case: every lookup mode, the
// values and their defaults, and making a language current with its keyboard.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

namespace ovkeytest {
namespace {

class SampleLanguages : public testing::Test {
protected:
    void SetUp() override { CopySampleData(data); }
    ovtest::TempFolder data, lib;
};

TEST_F(SampleLanguages, TheTableHoldsTheDefaultLanguageThenTheListedOnes) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    struct Row {
        const char* name;
        UINT id, script;
        int rightLeft, positionDependent;
        UINT charSet;
        const char* dictionary;
    };
    const Row rows[] = {
        {"Western European", 0, 1, 0, 0, 0, "engfra.dic"},
        {"Greek", 1, 2, 0, 0, 161, "greek.dic"},
        {"Russian", 2, 3, 0, 0, 204, "russian.dic"},
        {"Hebrew", 3, 4, 1, 0, 177, "hebrew.dic"},
        {"Arabic", 4, 101, 1, 1, 178, "arabic.dic"},
        {"Chinese (Mandarin)", 5, 41, 0, 0, 134, "mandarin.dic"},
        {"Japanese", 6, 81, 0, 0, 128, "japanese.dic"},
        {"Korean", 7, 22, 0, 0, 129, "ovkrn.dic"},
    };
    ASSERT_EQ(ovkey.LanguageCount(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const LONG_PTR at = LONG_PTR(i);
        EXPECT_EQ(ovkey.Name(LangByIndex, at), r.name) << i;
        EXPECT_EQ(ovkey.GetLangID(LangByIndex, at), r.id) << r.name;
        EXPECT_EQ(ovkey.GetScriptID(LangByIndex, at), r.script) << r.name;
        EXPECT_EQ(ovkey.IsRightLeft(LangByIndex, at), r.rightLeft) << r.name;
        EXPECT_EQ(ovkey.KeyIsLangRightToLeft(r.id), r.rightLeft) << r.name;
        EXPECT_EQ(ovkey.IsPositionDependent(LangByIndex, at), r.positionDependent) << r.name;
        EXPECT_EQ(ovkey.GetCharSet(LangByIndex, at), r.charSet) << r.name;
        EXPECT_EQ(ovkey.GetDeadKey(LangByIndex, at), UINT(VK_F2)) << r.name;
        char file[15] = "x";
        EXPECT_EQ(ovkey.GetDictFileName(file, 0, LangByIndex, at), 1);
        EXPECT_STREQ(file, r.dictionary);
    }
    WORD ids[10];
    std::fill(std::begin(ids), std::end(ids), WORD(0xbeef));
    EXPECT_EQ(ovkey.QueryLanguages(ids, 3), 1);
    EXPECT_EQ(std::vector<WORD>(ids, ids + 4), (std::vector<WORD>{0, 1, 2, 0xbeef}));
    EXPECT_EQ(ovkey.QueryLanguages(ids, 10), 1);
    EXPECT_EQ(ids[7], 7);
    EXPECT_EQ(ids[8], 0xbeef);

    // The first language is current and remembered as the previous one.
    EXPECT_EQ(ovkey.GetCurrentLangOffset(), 0);
    EXPECT_EQ(ovkey.GetPrevLangID(), 0u);

    char path[MAX_PATH];
    EXPECT_EQ(_stricmp(ovkey.KeyGetIniFilePath(), Path(data, "winorvan.ini").c_str()), 0) << ovkey.KeyGetIniFilePath();
    ASSERT_NE(ovkey.GetDefaultLangIni(MAX_PATH, path), 0);
    EXPECT_EQ(_stricmp(path, Path(data, "latin1.ini").c_str()), 0) << path;
    ASSERT_NE(ovkey.GetLangIniFileFromId(5, MAX_PATH, path), 0);
    EXPECT_EQ(_stricmp(path, Path(data, "mandarin.ini").c_str()), 0) << path;
    EXPECT_EQ(ovkey.GetLangIniFileFromId(9, MAX_PATH, path), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(ovkey.GetDefaultLangIni(5, path), 0);  // does not fit
    EXPECT_STREQ(path, "");
}

TEST_F(SampleLanguages, LookupModes) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    struct Case {
        int mode;
        LONG_PTR key;
        const char* expected;  // "<none>": not found, the buffer untouched
    };
    const Case cases[] = {
        {LangByName, Ovkey::Key("Hebrew"), "Hebrew"},
        {LangByName, Ovkey::Key("hebrew"), "<none>"},  // names compare exactly
        {LangByName, Ovkey::Key("Hebrew "), "<none>"},
        {LangByName, 0, "<none>"},
        {LangCurrent, 12345, "Western European"},
        {LangByIndex, 5, "Chinese (Mandarin)"},
        {LangByIndex, 8, "<none>"},
        {LangByIndex, -1, "<none>"},
        {LangByLanguageID, 4, "Arabic"},
        {7, 4, "Arabic"},  // any other mode looks up a LanguageID
        {-1, 6, "Japanese"},
        {LangByLanguageID, 99, "<none>"},
        {LangByLanguageID, 0x10001, "<none>"},  // no truncation to 16 bits
        {LangByScriptID, 41, "Chinese (Mandarin)"},
        {LangByScriptID, 101, "Arabic"},
        {LangByScriptID, 0, "<none>"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ovkey.Name(k.mode, k.key), k.expected) << k.mode << " " << k.key;
        const bool none = std::string(k.expected) == "<none>";
        if (none) {
            EXPECT_EQ(ovkey.GetLangID(k.mode, k.key), 0u);
            EXPECT_EQ(ovkey.GetDeadKey(k.mode, k.key), 0u);
            EXPECT_EQ(ovkey.SetDeadKey(k.mode, k.key, 114), 0);
            char file[15] = "x";
            EXPECT_EQ(ovkey.GetDictFileName(file, 0, k.mode, k.key), 0);
            EXPECT_STREQ(file, "");
        }
    }
    EXPECT_EQ(ovkey.IsLanguagePresent("hEBREW"), 1);
    EXPECT_EQ(ovkey.IsLanguagePresent("Klingon"), 0);
    EXPECT_EQ(ovkey.IsLanguagePresent(""), 0);
    EXPECT_EQ(ovkey.IsLanguagePresent(nullptr), 0);
}

TEST_F(SampleLanguages, MakingALanguageCurrentReadsItsKeyboard) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Hebrew"), nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(ovkey.GetCurrentLangOffset(), 3);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Hebrew");
    EXPECT_EQ(ovkey.IsRightLeft(LangCurrent, 0), 1);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByLanguageID, 4, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Arabic");
    EXPECT_EQ(ovkey.IsPositionDependent(LangCurrent, 0), 1);

    // The keyboard is read at the switch: once its file is gone or damaged, the language cannot become current.
    ASSERT_TRUE(DeleteFileW(data.File(L"RUSSIAN.OVK").c_str()));
    ASSERT_TRUE(data.Write(L"KANA.OVK", KeyboardFile().substr(0, 100)));
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByLanguageID, 2, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Japanese"), nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Klingon"), nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Arabic");
    ASSERT_TRUE(data.Write(L"RUSSIAN.OVK", KeyboardFile()));
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByIndex, 2, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Russian");

    // The failure is recorded, and the next menu build shows it: the last one, naming the keyboard file.
    Frame frame;
    ovtest::DialogWatcher watcher(IDOK);
    EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
    ASSERT_TRUE(watcher.WaitHandled());
    EXPECT_EQ(_stricmp(base::NarrowAnsi(watcher.Text()).c_str(), ("Can't load keyboard " + Path(data, "KANA.OVK")).c_str()), 0)
        << base::NarrowAnsi(watcher.Text());
    EXPECT_EQ(base::NarrowAnsi(watcher.Caption()), "OVKEY.DLL");
}

// Small language files that show the defaults and what is skipped.
class LanguageFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Write(L"winorvan.ini",
                               "[WinOrvan]\nDefaultIni=base.ini\nLanguage10=TEN\nLanguage2=TWO\nLanguage5=MISSING\n"
                               "Language6=NONAME\nLanguage7=NOKEYS\nLanguage1000=FAR\nLanguage11=LONGKEYS\n"));
        ASSERT_TRUE(data.Write(L"base.ini", "[Language]\nName=Base\nKeyboard=BASE\nScriptID=50\nDeadKey=0\n"));
        ASSERT_TRUE(data.Write(L"two.ini", "[Language]\nName=Two\nKeyboard=TWO\nLanguageID=2\nScriptID=50\n"
                                           "DeadKey=115\nRightLeft=junk\n[Dictionary]\nDictFile=two.dic\n"
                                           "IndexFile=two.idx\n"));
        ASSERT_TRUE(data.Write(L"ten.ini", "[Language]\nName=Ten\nKeyboard=NOSUCHKB\nLanguageID=10\nScriptID=51\n"
                                           "[Dictionary]\nDictFile=averylongname.dic\n"));
        ASSERT_TRUE(data.Write(L"longkeys.ini", "[Language]\nName=Eleven\nKeyboard=LONGKEYBOARD\nLanguageID=11\n"));
        ASSERT_TRUE(data.Write(L"noname.ini", "[Language]\nKeyboard=TWO\nLanguageID=6\n"));
        ASSERT_TRUE(data.Write(L"nokeys.ini", "[Language]\nName=Seven\nLanguageID=7\n"));
        ASSERT_TRUE(data.Write(L"far.ini", "[Language]\nName=Far\nKeyboard=TWO\nLanguageID=1000\n"));
        for (const wchar_t* keyboard : {L"BASE.OVK", L"TWO.OVK", L"LONGKEYBOARD.OVK", L"LONGKEYBOAR.OVK"}) {
            ASSERT_TRUE(data.Write(keyboard, KeyboardFile()));
        }
    }
    ovtest::TempFolder data, lib;
};

TEST_F(LanguageFiles, DefaultsAndSkippedFiles) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    // No Name or no Keyboard: not a language. Listed numbers in ascending order, 1000 is out of range.
    ASSERT_EQ(ovkey.LanguageCount(), 4);
    EXPECT_EQ(ovkey.Name(LangByIndex, 1), "Two");
    EXPECT_EQ(ovkey.Name(LangByIndex, 2), "Ten");
    EXPECT_EQ(ovkey.Name(LangByIndex, 3), "Eleven");

    EXPECT_EQ(ovkey.GetDeadKey(LangByName, Ovkey::Key("Base")), UINT(VK_F2));  // 0 is F2
    EXPECT_EQ(ovkey.GetDeadKey(LangByName, Ovkey::Key("Two")), 115u);
    EXPECT_EQ(ovkey.IsRightLeft(LangByName, Ovkey::Key("Two")), 0);            // junk is the default
    EXPECT_EQ(ovkey.Name(LangByScriptID, 50), "Base");                         // the first of two

    struct DictCase {
        const char* language;
        int which;
        int found;
        const char* file;
    };
    const DictCase dictCases[] = {
        {"Two", 0, 1, "two.dic"}, {"Two", 1, 1, "two.idx"}, {"Two", 2, 1, ""},
        {"Base", 0, 1, ""},       {"Ten", 0, 1, ""},  // a name too long for its field is not cut to another one
        {"None", 0, 0, ""},
    };
    for (const DictCase& k : dictCases) {
        char file[15] = "sentinel";
        EXPECT_EQ(ovkey.GetDictFileName(file, k.which, LangByName, Ovkey::Key(k.language)), k.found) << k.language;
        EXPECT_STREQ(file, k.file) << k.language << " " << k.which;
    }

    // The dead key changes in memory only.
    const std::string before = ReadFileBytes(data.File(L"two.ini"));
    EXPECT_EQ(ovkey.SetDeadKey(LangByName, Ovkey::Key("Two"), 120), 1);
    EXPECT_EQ(ovkey.GetDeadKey(LangByIndex, 1), 120u);
    EXPECT_EQ(ReadFileBytes(data.File(L"two.ini")), before);

    // A keyboard that cannot be read leaves the language listed without one: it cannot become current. So does a
    // keyboard name longer than its field, even when a file of the cut name exists.
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Ten"), nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Eleven"), nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Two"), nullptr, nullptr, 0, 0), 1);
}

// The default language's settings and keyboard in a folder, the language named `name`.
void WriteDefaultLanguage(const ovtest::TempFolder& folder, const std::string& name) {
    ASSERT_TRUE(folder.Write(L"latin1.ini", "[Language]\nName=" + name + "\nKeyboard=LATIN1\n"));
    ASSERT_TRUE(folder.Write(L"LATIN1.OVK", KeyboardFile()));
}

TEST(LanguageSettingsFile, AMissingWinorvanIniIsReportedOnceAndTheDataFolderIsUsed) {
    ovtest::TempFolder data, lib;
    ASSERT_NO_FATAL_FAILURE(WriteDefaultLanguage(data, "Latin"));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    {
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(ovkey.LanguageCount(), 1);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(base::NarrowAnsi(watcher.Text()), "Unable to find WinOrvan.INI");
        EXPECT_EQ(base::NarrowAnsi(watcher.Caption()), "ovkey.dll");
    }
    EXPECT_EQ(_stricmp(ovkey.KeyGetIniFilePath(), Path(data, "WinOrvan.INI").c_str()), 0);
    EXPECT_EQ(ovkey.Name(LangByIndex, 0), "Latin");
}

// Started in a folder named in letters the code page has not got, the library does not look for its files
// under a name full of '?': it names that folder in a box, once, and its own folder stands in.
TEST(LanguageSettingsFile, ADataFolderTheCodePageCannotSpellIsNamedAndNotUsed) {
    ovtest::TempFolder data(ovtest::TempFolder::Name::kBeyondCodePage), lib;
    std::string unheld;
    ASSERT_FALSE(base::NarrowAnsiPath(data.Path(), &unheld)) << "the folder's name is meant to lie beyond the code page";
    ASSERT_NO_FATAL_FAILURE(WriteDefaultLanguage(data, "Beyond"));
    ASSERT_NO_FATAL_FAILURE(WriteDefaultLanguage(lib, "Latin"));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    {
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(ovkey.LanguageCount(), 1);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_NE(watcher.Text().find(data.Path()), std::wstring::npos) << base::NarrowAnsi(watcher.Text());
        EXPECT_NE(watcher.Text().find(L"code page"), std::wstring::npos) << base::NarrowAnsi(watcher.Text());
        EXPECT_EQ(base::NarrowAnsi(watcher.Caption()), "OVKEY.DLL");
    }
    char home[MAX_PATH + 1] = {};
    ASSERT_EQ(ovkey.GetWinorvanHome(home), 1);
    EXPECT_EQ(_stricmp(home, Path(lib).c_str()), 0) << home;
    EXPECT_EQ(ovkey.Name(LangByIndex, 0), "Latin");
    // Told once: the next look-ups say nothing more.
    ovtest::DialogWatcher none(IDOK, 1000);
    EXPECT_EQ(_stricmp(ovkey.KeyGetIniFilePath(), Path(lib, "WinOrvan.INI").c_str()), 0);
    EXPECT_FALSE(none.WaitHandled()) << base::NarrowAnsi(none.Text());
}

}  // namespace
}  // namespace ovkeytest
