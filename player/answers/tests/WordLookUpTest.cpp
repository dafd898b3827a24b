// The paths of the word look-up's dictionary and index: the language's names or the player's own, in the
// folder of the settings, never longer than the dictionary library opens.
#include "player/answers/core/WordLookUp.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovanswers;

TEST(WordLookUp, DictionaryPathsJoinTheFolderAndTheName) {
#ifdef _WIN32
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    struct Case {
        std::string folder, name, path;
    };
    const Case cases[] = {
        {"", "hanja.dic", "hanja.dic"},                          // no folder: the current one
        {"", "", "winorvan.dic"},                                // the language names none
        {"C:" + sep + "dicts", "latin1.dic", "C:" + sep + "dicts" + sep + "latin1.dic"},
        {"C:" + sep + "dicts" + sep, "latin1.dic", "C:" + sep + "dicts" + sep + "latin1.dic"},  // one separator
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(LookUpFilePath(c.folder, c.name, "winorvan.dic", &path)) << c.folder;
        EXPECT_EQ(path, c.path);
    }
}

TEST(WordLookUp, PathsLongerThanTheLibraryOpensAreRefused) {
    // A folder of the longest length the settings give leaves no room for a name.
    const std::string name = "latin1.dic";
    const std::string fits(kMaxLookUpPath - name.size() - 1, 'd');
    std::string path;
    EXPECT_TRUE(LookUpFilePath(fits, name, "winorvan.dic", &path));
    EXPECT_EQ(path.size(), kMaxLookUpPath);
    EXPECT_FALSE(LookUpFilePath(fits + "d", name, "winorvan.dic", &path));
    EXPECT_EQ(path.size(), kMaxLookUpPath + 1);   // kept whole for the message
    EXPECT_FALSE(LookUpFilePath(std::string(kMaxLookUpPath, 'd'), "", "winorvan.dic", &path));
}
