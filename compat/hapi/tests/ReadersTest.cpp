// The configuration and dictionary text readers: what they take, and the bad input they refuse whole.
#include "compat/hapi/core/MemoryHapi.h"

#include <gtest/gtest.h>

namespace hapi {
namespace {

TEST(ConfigReader, ReadsNamesValuesAndQuotes) {
    std::map<std::string, std::string> conf;
    std::string error;
    ASSERT_TRUE(ParseConfig("# comment\r\nDEBUG = FULL\r\n\r\nBNFPUNC = \" ,;\"\nEMPTY =\n", conf, error));
    EXPECT_EQ(conf["DEBUG"], "FULL");
    EXPECT_EQ(conf["BNFPUNC"], " ,;");
    EXPECT_EQ(conf["EMPTY"], "");
    for (const char* bad : {"NOEQUALS\n", "= value\n", "A B = 1\n", "X = \"open\n"}) {
        conf = {{"KEEP", "1"}};
        EXPECT_FALSE(ParseConfig(bad, conf, error)) << bad;
        EXPECT_EQ(conf.size(), 1u) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(DictionaryReader, ReadsAndWritesTheSameDictionary) {
    const std::string text = "!!PHONES y eh s f ao r\nYES y eh s\nFOUR [4] f ao r\nFOUR f ao\n";
    DictText dict;
    std::string error;
    ASSERT_TRUE(ParseDictionary(text, dict, error)) << error;
    ASSERT_EQ(dict.entries.size(), 3u);
    EXPECT_EQ(dict.entries[1].outSym, "4");
    EXPECT_EQ(dict.entries[1].pron, "f ao r");
    EXPECT_EQ(FormatDictionary(dict), text);
    const char* bad[] = {
        "YES y eh s\n",                          // no phone set first
        "!!PHONES y\nYES y eh\n",                // phone outside the set
        "!!PHONES y\nYES\n",                     // word without phones
        "!!PHONES y\nYES [4 y\n",                // open output symbol
        "!!PHONES y\n!NULL y\n",                 // reserved word
        "",
    };
    for (const char* b : bad) EXPECT_FALSE(ParseDictionary(b, dict, error)) << b;
    EXPECT_FALSE(ParseDictionary("!!PHONES y\n" + std::string(300, 'A') + " y\n", dict, error));
}

TEST(DictionaryReader, StrayCarriageReturnsSeparateNames) {
    // A file edited on several systems: carriage returns inside a line and before trailing blanks.
    DictText dict;
    std::string error;
    ASSERT_TRUE(ParseDictionary("!!PHONES y eh\r\rs \r\nYES\ry eh s\r\n", dict, error)) << error;
    EXPECT_EQ(dict.phones, (std::vector<std::string>{"y", "eh", "s"}));
    EXPECT_EQ(FormatDictionary(dict), "!!PHONES y eh s\nYES y eh s\n");
}

}  // namespace
}  // namespace hapi
