// Every language of the editor modules holds the same strings, menu items, keys and dialog controls as English;
// Japanese holds only the About box and the program and pane titles. The authoring program's module holds its
// messages and its script strings, which are not translated, in every language, and the other texts that go into
// a lesson in English only.
#include "resources/loader/tests/ResourceInventory.h"

#include "resources/editorset/EditorSetIds.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"
#include "suite/ovarc/OvarcIds.h"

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

// What the authoring program writes into a lesson besides its script strings is English whatever language the
// author reads: the pane placement, the media words and file names, the area's format and default name, the
// texts the answer dialog inserts, and the default answers and prologues it writes.
std::set<Entry> EnglishLessonTexts() {
    std::set<Entry> texts;
    for (const auto& range :
         {Strings(IDS_SUBST_FIRST, IDS_ENCODING_FIRST + 1),
          Strings(IDS_ANSWER_INSERT_FIRST + 1, IDS_ANSWER_INSERT_LAST),
          Strings(IDS_MATCHING_PROLOGUE_2, IDS_JUMBLE_PROLOGUE_2)})
        texts.insert(range.begin(), range.end());
    for (unsigned id : {IDS_PANE_PLACEMENT, IDS_AUDIO_PLAY_FILE, IDS_AUDIO_RECORD_FILE, IDS_AREA_RECT_FORMAT,
                        IDS_AREA_DEFAULT_NAME, IDS_DEFAULT_RESPONSE, IDS_ANSWER_TRUE, IDS_ANSWER_FALSE,
                        IDS_ANSWER_CHOICE_A, IDS_ANSWER_CHOICE_B})
        texts.insert(String(id));
    return texts;
}

// Its menu bar, messages, titles, list texts and script strings stand in every language; only the other texts
// that go into a lesson are English alone.
TEST(ResourceLanguages, AuthoringModuleHoldsItsStringsInEveryLanguage) {
    const Inventory editorSet = ReadInventory(L"ovcrc.dll");
    const Inventory inventory = ReadInventory(L"ovarc.dll");
    ASSERT_TRUE(editorSet.count(kEnglish) && inventory.count(kEnglish));
    LanguageRules rules = EditorSetRules();
    std::set<Entry> scriptStrings;
    for (const ovscript::ScriptStringInfo& s : ovscript::AllScriptStrings()) scriptStrings.insert(String(s.id));
    for (const Entry& e : EnglishLessonTexts())
        if (!editorSet.at(kEnglish).count(e) && !scriptStrings.count(e)) rules.englishOnly.insert(e);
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
