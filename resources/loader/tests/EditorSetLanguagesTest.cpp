// Every language of the editor modules holds the same strings, menu items, keys and dialog controls as English;
// Japanese holds only the About box and the program and pane titles, and the authoring program's module its own
// messages in English only and its script strings, which are not translated, in every language.
#include "ResourceInventory.h"

#include "EditorSetIds.h"
#include "OrvanKeywords.h"
#include "OvarcIds.h"

#include <gtest/gtest.h>

namespace {

using namespace restest;

LanguageRules EditorSetRules() {
    LanguageRules rules;
    std::set<Entry>& japanese = rules.partial[kJapanese];
    japanese = Strings(IDS_PROGRAM_NAME, IDS_DOCUMENT6);
    japanese.insert(String(IDS_ABOUT_MENU_TEXT));
    japanese.insert(Dialog(IDD_ABOUT));
    for (unsigned control : {IDC_ABOUT_DATE, IDC_ABOUT_MEMORY, IDC_ABOUT_DISK, IDC_ABOUT_VERSION, IDOK})
        japanese.insert(DialogControl(IDD_ABOUT, control));
    return rules;
}

TEST(ResourceLanguages, EditorModulesHoldTheSameIdsInEveryLanguage) {
    for (const wchar_t* module : {L"ovcrc.dll", L"ovcrcdic.dll", L"ovurc.dll"}) {
        const Inventory inventory = ReadInventory(module);
        EXPECT_EQ(inventory.size(), 7u);  // English, Spanish (twice), French, Italian, Dutch, Japanese
        ExpectSameIds(module, inventory, EditorSetRules());
    }
}

TEST(ResourceLanguages, AuthoringModuleAddsScriptStringsInEveryLanguage) {
    const Inventory editorSet = ReadInventory(L"ovcrc.dll");
    const Inventory inventory = ReadInventory(L"ovarc.dll");
    ASSERT_TRUE(editorSet.count(kEnglish) && inventory.count(kEnglish));
    LanguageRules rules = EditorSetRules();
    // Its own menu bar and its script strings stand in every language; only its messages are English alone.
    std::set<Entry> scriptStrings;
    for (const ovscript::ScriptStringInfo& s : ovscript::AllScriptStrings()) scriptStrings.insert(String(s.id));
    for (const Entry& e : inventory.at(kEnglish))
        if (e.kind == Kind::String && !editorSet.at(kEnglish).count(e) && !scriptStrings.count(e))
            rules.englishOnly.insert(e);
    EXPECT_TRUE(rules.englishOnly.count(String(IDS_MARK_TOUCHED)));
    ExpectSameIds(L"ovarc.dll", inventory, rules);
}

// The authoring program's own messages are strings of its module under ids that no editor-set string holds, so
// that a message never shows an editor-set text of the same id.
TEST(ResourceLanguages, AuthoringMessagesAreTheModulesOwnStrings) {
    const Inventory editorSet = ReadInventory(L"ovcrc.dll");
    const Inventory inventory = ReadInventory(L"ovarc.dll");
    ASSERT_TRUE(editorSet.count(kEnglish) && inventory.count(kEnglish));
    for (unsigned id : {IDS_MARK_TOUCHED, IDS_MARK_EMPTY, IDS_MARK_TOO_LONG, IDS_PASSAGE_HOLDS_DELIMITERS,
                        IDS_OBJECT_FILE_DAMAGED}) {
        EXPECT_TRUE(inventory.at(kEnglish).count(String(id))) << id;
        EXPECT_FALSE(editorSet.at(kEnglish).count(String(id))) << id;
    }
}

}  // namespace
