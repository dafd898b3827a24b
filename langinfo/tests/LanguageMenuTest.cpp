// The language menu, walked item by item: submenus in the order of their first language, grayed languages
// without a keyboard, the checked current language and the menu-bar caption; adding and deleting languages
// through winorvan.ini; load errors shown once by the next menu build.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

namespace ovkeytest {
namespace {

// The expected text of Dump: ids in brackets, submenus in braces, "~" for a grayed item and "-"
// for the separator. Ids follow the language table from 2001, and a grayed language still uses up
// its id, so Korean after Japanese is 2008. Add and Delete take the two ids after the range's end,
// 3001 and 3002.
const char kSampleMenu[] =
    "Western European[2001] | Europe (other){Greek[2002]} | Cyrillic script{Russian[2003]} | "
    "Hebrew script{Hebrew[2004]} | Arabic script{Arabic[2005]} | Chinese{Chinese (Mandarin)[2006]} | "
    "Japanese{~Japanese[2007]} | Korean{Korean[2008]} | - | &Add Language...[3001] | &Delete Language...[3002]";

// Each test works on its own temporary copy of the data, so it may rewrite winorvan.ini and the
// language files. The Ovkey objects are locals of the tests and are therefore destroyed before the
// folders and the frame they use.
class LanguageMenu : public testing::Test {
protected:
    // KANA is the keyboard that Japanese needs; without it the language stays listed but cannot be
    // chosen, which gives the grayed item in the expected menus.
    void SetUp() override { CopySampleData(data, {"KANA"}); }
    std::string Ini() const { return Path(data, "winorvan.ini"); }
    ovtest::TempFolder data, lib;
    Frame frame;
};

// Follows one popup through language changes with and without a menu update, then builds a second
// one with the other caption style and a narrow id range.
TEST_F(LanguageMenu, BuiltWithSubmenusGrayedLanguagesAndTheCheckedCurrentOne) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    // The arguments used here are the bar position 2, the id range 2001 to 3000 and caption style
    // 0.
    HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    ASSERT_NE(popup, nullptr);
    // The bar has four items of its own; the new one is inserted at position 2 and pushes Options
    // to 3 without replacing it.
    EXPECT_EQ(GetMenuItemCount(frame.Bar()), 5);
    EXPECT_EQ(GetSubMenu(frame.Bar(), 2), popup);
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Western European");
    EXPECT_EQ(MenuText(frame.Bar(), 3), "&Options");
    EXPECT_EQ(Dump(popup), kSampleMenu);

    // Making a language current renames the menu-bar item and checks the language and its submenu.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByIndex, 4, popup, frame.Window(), 2, 1), 1);
    // Index 4 counts from zero in table order: Western European, Greek, Russian, Hebrew, Arabic.
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Arabic");
    // With false as its second argument Dump leaves out the ids, and "*" marks a checked item.
    // Both the language and the submenu that holds it carry the check.
    EXPECT_EQ(Dump(popup, false),
              "Western European | Europe (other){Greek} | Cyrillic script{Russian} | Hebrew script{Hebrew} | "
              "*Arabic script{*Arabic} | Chinese{Chinese (Mandarin)} | Japanese{~Japanese} | Korean{Korean} | - | "
              "&Add Language... | &Delete Language...");
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Western European"), popup, frame.Window(), 2, 1), 1);
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Western European");
    // The first 43 characters end just after the Europe submenu, enough to see that Western
    // European is checked and Greek is not.
    EXPECT_EQ(Dump(popup, false).substr(0, 43), "*Western European | Europe (other){Greek} |");
    // This search also matches "*Arabic script", so it shows that the old check is gone from the
    // submenu as well as from the language.
    EXPECT_EQ(Dump(popup, false).find("*Arabic"), std::string::npos);
    // Without the update flag, or without a frame, the menu is left alone.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByIndex, 1, popup, frame.Window(), 2, 0), 1);
    // The null frame alone holds the menu back here, since the update flag is set.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByIndex, 2, popup, nullptr, 2, 1), 1);
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Western European");
    // Only the menu was left alone: the language itself did change, to index 2.
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Russian");
    // The capture needs a window that is really on screen, so the test pumps messages until it is
    // visible.
    ShowWindow(frame.Window(), SW_SHOW);
    EXPECT_TRUE(ovtest::PumpUntil([&] { return IsWindowVisible(frame.Window()) != FALSE; }));
    EXPECT_FALSE(ovtest::CaptureWindow(frame.Window(), L"ovkey-language-menu-bar").empty());

    // The other caption style adds no Add and Delete items; the id range limits the items.
    HMENU other = ovkey.CreateLanguageMenu(frame.Bar(), 0, 100, 102, 1);
    ASSERT_NE(other, nullptr);
    // Russian was current just before, yet the caption names Western European: a menu build starts
    // again from the initial language.
    EXPECT_EQ(MenuText(frame.Bar(), 0), "&Language: Western European");
    EXPECT_EQ(Dump(other), "Western European[100] | Europe (other){Greek[101]} | Cyrillic script{Russian[102]}");
}

TEST_F(LanguageMenu, TheInitialLanguageBecomesCurrent) {
    struct Case {
        const char* initial;  // null: no key
        const char* current;
    };
    // The name is matched without regard to case, and the table's own spelling is reported:
    // "hebrew" gives "Hebrew". A missing key or an unknown name falls back to the first language.
    const Case cases[] = {{nullptr, "Western European"}, {"Hebrew", "Hebrew"}, {"hebrew", "Hebrew"},
                          {"Klingon", "Western European"}};
    for (const Case& k : cases) {
        // A null value makes the Windows call delete the key, which is how the first case gets an
        // ini file without an initial language.
        ASSERT_TRUE(WritePrivateProfileStringA("Initial", "InitialLanguage", k.initial, Ini().c_str()));
        Ovkey ovkey(data.Path(), lib.Path());
        ASSERT_NE(ovkey.Module(), nullptr);
        HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(MenuText(frame.Bar(), 2), std::string("&L: ") + k.current);
        EXPECT_EQ(ovkey.Name(LangCurrent, 0), k.current);
        // The frame is shared by all cases, so position 2 has to be free again for the next one.
        // RemoveMenu only detaches the popup, hence the separate DestroyMenu.
        RemoveMenu(frame.Bar(), 2, MF_BYPOSITION);
        DestroyMenu(popup);
    }
}

// The steps build on each other: each add or delete returns a new popup, which the next call must
// be given.
TEST_F(LanguageMenu, AddAndDeleteLanguagesChangeWinorvanIniAndTheTable) {
    // Korean is entry Language7 of the sample data; removing it leaves seven languages and a valid
    // candidate to add.
    ASSERT_TRUE(WritePrivateProfileStringA("WinOrvan", "Language7", nullptr, Ini().c_str()));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(ovkey.LanguageCount(), 7);
    // Russian is made current so that the later steps can show what adding and deleting do to a
    // current language that is not the first.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Russian"), popup, frame.Window(), 2, 1), 1);

    // Candidates, checked as the Add Language dialog does, with the data folder current.
    {
        // The current directory belongs to the whole process, so it is saved here and put back
        // after the checks.
        wchar_t previous[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(data.Path().c_str());
        const char* korean = ovkey.LangName("korean.ini");
        EXPECT_STREQ(korean ? korean : "<null>", "Korean");
        EXPECT_EQ(ovkey.LangName("greek.ini"), nullptr);   // installed
        EXPECT_EQ(ovkey.LangName("latin1.ini"), nullptr);  // LanguageID 0
        EXPECT_EQ(ovkey.LangName("japanese.ini"), nullptr);  // no keyboard file
        EXPECT_EQ(ovkey.LangName("missing.ini"), nullptr);
        SetCurrentDirectoryW(previous);
    }

    // The name has to be in a writable array because AddLanguage changes it in place: "korean.ini"
    // becomes "KOREAN", the same text that is stored in winorvan.ini.
    char file[] = "korean.ini";
    HMENU added = ovkey.AddLanguage(file, popup, frame.Window(), 2, 2001, 3000);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(file, "KOREAN");
    // A successful add destroys the old popup, so a caller that keeps the old handle holds a dead
    // one.
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_EQ(GetSubMenu(frame.Bar(), 2), added);
    EXPECT_EQ(GetMenuItemCount(frame.Bar()), 5);
    char value[32] = {};
    GetPrivateProfileStringA("WinOrvan", "Language7", "", value, 32, Ini().c_str());
    EXPECT_STREQ(value, "KOREAN");
    EXPECT_EQ(ovkey.LanguageCount(), 8);
    EXPECT_EQ(ovkey.Name(LangByIndex, 7), "Korean");
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Russian");  // the current language stays current
    EXPECT_NE(Dump(added, false).find("*Cyrillic script{*Russian} |"), std::string::npos) << Dump(added, false);
    // Korean is at index 7, so its id is 2001 + 7 = 2008.
    EXPECT_NE(Dump(added).find("Korean{Korean[2008]}"), std::string::npos) << Dump(added);

    // A LanguageID that is installed already is refused: the other language's entry would be overwritten.
    const std::string before = ReadFileBytes(data.File(L"winorvan.ini"));
    // A fresh array is needed, as the first one now holds "KOREAN" without its extension.
    char again[] = "korean.ini";
    EXPECT_EQ(ovkey.AddLanguage(again, added, frame.Window(), 2, 2001, 3000), nullptr);
    EXPECT_EQ(ovkey.LanguageCount(), 8);
    EXPECT_EQ(ReadFileBytes(data.File(L"winorvan.ini")), before);
    // A refused call returns null but leaves the popup it was given alive, so the caller goes on
    // using that handle.
    EXPECT_TRUE(IsMenu(added));

    HMENU deleted = ovkey.DeleteLanguage("Greek", added, frame.Window(), 2, 2001, 3000);
    ASSERT_NE(deleted, nullptr);
    // The default "<gone>" tells a deleted key from one that is present with an empty value.
    GetPrivateProfileStringA("WinOrvan", "Language1", "<gone>", value, 32, Ini().c_str());
    EXPECT_STREQ(value, "<gone>");
    EXPECT_EQ(ovkey.LanguageCount(), 7);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Russian");
    // Greek stood before Russian in the table, so Russian moves from index 2 to 1 while staying
    // current.
    EXPECT_EQ(ovkey.GetCurrentLangOffset(), 1);
    EXPECT_EQ(Dump(deleted, false).find("Greek"), std::string::npos);

    // Deleting the current language makes the first one current.
    HMENU afterCurrent = ovkey.DeleteLanguage("Russian", deleted, frame.Window(), 2, 2001, 3000);
    ASSERT_NE(afterCurrent, nullptr);
    EXPECT_EQ(ovkey.Name(LangCurrent, 0), "Western European");
    EXPECT_EQ(MenuText(frame.Bar(), 2), "&L: Western European");
    EXPECT_EQ(Dump(afterCurrent, false).substr(0, 18), "*Western European ");

    // Unknown names and the default language (named by DefaultIni, not listed) are refused and change nothing.
    const std::string now = ReadFileBytes(data.File(L"winorvan.ini"));
    EXPECT_EQ(ovkey.DeleteLanguage("Klingon", afterCurrent, frame.Window(), 2, 2001, 3000), nullptr);
    EXPECT_EQ(ovkey.DeleteLanguage("Western European", afterCurrent, frame.Window(), 2, 2001, 3000), nullptr);
    EXPECT_EQ(ovkey.DeleteLanguage("russian", afterCurrent, frame.Window(), 2, 2001, 3000), nullptr);
    // Eight languages less Greek and Russian; the refused calls took none away.
    EXPECT_EQ(ovkey.LanguageCount(), 6);
    EXPECT_EQ(ReadFileBytes(data.File(L"winorvan.ini")), now);
    EXPECT_EQ(GetSubMenu(frame.Bar(), 2), afterCurrent);
}

// The add must be all or nothing: when winorvan.ini cannot be written, the language table and the
// menu have to stay as they were too.
TEST_F(LanguageMenu, AnAddWhoseWriteFailsLeavesNoNewLanguage) {
    ASSERT_TRUE(WritePrivateProfileStringA("WinOrvan", "Language7", nullptr, Ini().c_str()));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    ASSERT_NE(popup, nullptr);
    const std::string before = ReadFileBytes(data.File(L"winorvan.ini"));
    {
        // Another program holds the file open without sharing it.
        HANDLE locked = CreateFileW(data.File(L"winorvan.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        char file[] = "korean.ini";
        EXPECT_EQ(ovkey.AddLanguage(file, popup, frame.Window(), 2, 2001, 3000), nullptr);
        // The lock has to be released before the file is read again below, since a share mode of 0
        // keeps out readers as well as writers.
        CloseHandle(locked);
    }
    EXPECT_EQ(ovkey.LanguageCount(), 7);
    EXPECT_EQ(ovkey.IsLanguagePresent("Korean"), 0);
    EXPECT_EQ(ReadFileBytes(data.File(L"winorvan.ini")), before);
    EXPECT_EQ(GetSubMenu(frame.Bar(), 2), popup);  // the menu is untouched
    EXPECT_EQ(Dump(popup, false).find("Korean"), std::string::npos);
}

// A damaged keyboard of a listed language: the language stays, grayed; the one error recorded while reading
// it is shown by the next menu build, which fails, and the build after that works.
TEST_F(LanguageMenu, ALoadErrorIsShownOnceByTheNextMenuBuild) {
    struct Case {
        const char* damage;
        std::string bytes;
        const char* before;  // the message around the keyboard's path; null: nothing to show
        const char* after;
    };
    // The first file differs from a real one in a single letter of the product word, the second
    // carries an older version number, and the third stops after 80 bytes. The short file gives no
    // message, but its language is grayed like the others.
    const Case cases[] = {
        {"not a keyboard", "WinOrvam-K\r\n" + std::string(200, '\0'), "", " is not a WinOrvan keyboard."},
        {"older format", KeyboardFile(0x0102), "Reconvert ", " to new format."},
        {"cut short", KeyboardFile().substr(0, 80), nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.damage);
        ASSERT_TRUE(data.Write(L"GREEK.OVK", k.bytes));
        Ovkey ovkey(data.Path(), lib.Path());
        ASSERT_NE(ovkey.Module(), nullptr);
        // The damaged keyboard does not cost Greek its place in the table: all eight languages are
        // counted.
        EXPECT_EQ(ovkey.LanguageCount(), 8);
        if (k.before) {
            // The watcher must be running before the build starts, because the message appears
            // inside CreateLanguageMenu and has to be answered before that call can return.
            ovtest::DialogWatcher watcher(IDOK);
            EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
            ASSERT_TRUE(watcher.WaitHandled());
            const std::string expected = k.before + Path(data, "GREEK.OVK") + k.after;
            // The comparison ignores case because the path in the message may be spelled in
            // another case than the one the test builds.
            EXPECT_EQ(_stricmp(base::NarrowAnsi(watcher.Text()).c_str(), expected.c_str()), 0) << base::NarrowAnsi(watcher.Text());
            EXPECT_EQ(base::NarrowAnsi(watcher.Caption()), "OVKEY.DLL");
            // The failed build inserts nothing, so the bar still has its own four items.
            EXPECT_EQ(GetMenuItemCount(frame.Bar()), 4);
        }
        // This watcher expects to see nothing within its time limit. For the file that is cut
        // short, this is the first build.
        ovtest::DialogWatcher none(IDOK, 1000);
        HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
        EXPECT_FALSE(none.WaitHandled()) << base::NarrowAnsi(none.Text());
        ASSERT_NE(popup, nullptr);
        // Greek keeps id 2002 while grayed, so the ids of the languages after it do not move.
        EXPECT_NE(Dump(popup).find("Europe (other){~Greek[2002]}"), std::string::npos) << Dump(popup);
        RemoveMenu(frame.Bar(), 2, MF_BYPOSITION);
        DestroyMenu(popup);
    }
}

TEST_F(LanguageMenu, ADamagedDefaultLanguageFileFailsUntilItIsMended) {
    const std::string good = ReadFileBytes(data.File(L"latin1.ini"));
    // Only the Keyboard entry is left in the default language's file, which is not enough to load
    // the language.
    ASSERT_TRUE(data.Write(L"latin1.ini", "[Language]\nKeyboard=LATIN1\n"));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    {
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
        ASSERT_TRUE(watcher.WaitHandled());
        const std::string expected = "Can't read file " + Path(data, "latin1.ini");
        EXPECT_EQ(_stricmp(base::NarrowAnsi(watcher.Text()).c_str(), expected.c_str()), 0) << base::NarrowAnsi(watcher.Text());
    }
    // Unlike a damaged keyboard, a damaged default language file leaves the whole table empty. The
    // queries for the current language then give id 0 and offset 0xffff, not a valid index.
    EXPECT_EQ(ovkey.LanguageCount(), 0);
    EXPECT_EQ(ovkey.GetLangID(LangCurrent, 0), 0u);
    EXPECT_EQ(ovkey.GetCurrentLangOffset(), 0xffff);

    // The same Ovkey object stays loaded while the file is mended, so the next build has to read
    // the languages from disk again to succeed.
    ASSERT_TRUE(data.Write(L"latin1.ini", good));
    ovtest::DialogWatcher none(IDOK, 1000);
    HMENU popup = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    EXPECT_FALSE(none.WaitHandled()) << base::NarrowAnsi(none.Text());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Dump(popup), kSampleMenu);
}

}  // namespace
}  // namespace ovkeytest
