// Every language of the player's module, the window-defaults library and the Chinese library holds the same
// strings, menu items, keys and dialog controls as English, but for the ids that only English holds.
#include "resources/loader/tests/ResourceInventory.h"

#include "resources/ovres/OvresIds.h"

#include <gtest/gtest.h>

namespace {

using namespace restest;

TEST(ResourceLanguages, PlayerModuleHoldsTheSameIdsInEveryLanguage) {
    const Inventory inventory = ReadInventory(L"ovres.dll");
    ASSERT_EQ(inventory.size(), 6u);  // English, Spanish (twice), French, Italian, Dutch
    LanguageRules rules;
    // Drag and records texts, the undefined-range name, the late block and page names and the INI names; the
    // Download button's text is in every language, as the other buttons' are.
    for (const auto& range : {Strings(IDS_DRAG, IDS_EDIT_WINDOW_TITLE), Strings(IDS_UNDEFINED, IDS_UNDEFINED),
                              Strings(IDS_BLOCK_HIGH_PRIVATE_USE_SURROGATES, IDS_BLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS),
                              Strings(IDS_PAGE_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A_UNDEFINED,
                                      IDS_PAGE_HALFWIDTH_AND_FULLWIDTH_FORMS_SPECIALS_UNDEFINED),
                              Strings(IDS_INI_FONTSIZE, IDS_INI_PITCH)})
        rules.englishOnly.insert(range.begin(), range.end());
    // The Media Controls window's button images.
    rules.englishOnly.insert(Entry{Kind::Other, 2, IDB_MEDIA_BUTTONS});   // type 2: bitmap
    // The help item on converting lesson scripts is in the Spanish and Dutch selection menus only.
    for (LANGID language : {kSpanish, kNeutralSpanish, kDutch})
        rules.extra[language] = {MenuItem(IDR_SELECTION_MENU, IDM_SEL_HELP_CONVERSION)};
    ExpectSameIds(L"ovres.dll", inventory, rules);
}

TEST(ResourceLanguages, LanguageNeutralModulesHoldOneSet) {
    for (const wchar_t* module : {L"ovdef.dll", L"ovchn.dll"}) {
        const Inventory inventory = ReadInventory(module);
        EXPECT_EQ(inventory.size(), 1u);
        ExpectSameIds(module, inventory, {});
    }
}

}  // namespace
