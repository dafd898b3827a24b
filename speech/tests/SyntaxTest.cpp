// Option texts into word lattices, qualified words in the exercise dictionary, syntaxes that include
// others, and options disabled and enabled again.
#include "speech/tests/SpeechTestSupport.h"

namespace speech::testing {
namespace {

using Words = std::vector<std::string>;

// Starts the system at the ERROR level, so the log holds error lines without call traces and a
// test can compare exactly what one call added.
class SyntaxTest : public SpeechTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because Init writes its configuration into the test folder.
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs on a
        // system that did not start.
        SpeechTest::SetUp();
        ASSERT_EQ(Init("DEBUG = ERROR\n"), 1);
    }
    // Adds the options one by one in the order given. A refused option is a non-fatal failure
    // naming its text, and the syntax is still returned. An empty list gives a syntax without
    // options, which several tests need. The pointer is a handle owned by the system and goes away
    // through the vxSyntaxDelete calls.
    SyntaxObject* Create(const char* name, std::initializer_list<const char*> options) {
        SyntaxObject* s = sys_->vxSyntaxCreate(name, nullptr);
        for (const char* o : options) EXPECT_EQ(sys_->vxSyntaxAddOption(s, o), 1) << o;
        return s;
    }
};

// Checks the size of a lattice as well as its sentences, since two lattices can accept the same
// words with different helper nodes. YES gives start, word and end, so 3 nodes joined by 2 arcs.
// ONE | TWO | THREE gives 6 nodes: the two ends, three words and one more.
TEST_F(SyntaxTest, OptionNotationBuildsLatticesOfTheExpectedShape) {
    struct Case {
        const char* option;
        int nodes, arcs;
        std::vector<Words> accepted, refused;
    };
    // Node counts include the syntax's start and end null nodes.
    const Case cases[] = {
        {"YES", 3, 2, {{"YES"}}, {{}, {"NO"}, {"YES", "YES"}}},
        {"YES NO ONE", 5, 4, {{"YES", "NO", "ONE"}}, {{"YES", "NO"}, {"NO", "YES", "ONE"}}},
        {"YES, NO. ONE?", 5, 4, {{"YES", "NO", "ONE"}}, {}},
        {"ONE | TWO | THREE", 6, 7, {{"ONE"}, {"TWO"}, {"THREE"}}, {{"ONE", "TWO"}, {}}},
        {"[YES] NO ONE", 7, 7, {{"YES", "NO", "ONE"}, {"NO", "ONE"}}, {{"YES", "ONE"}}},
        {"<YES> NO", 6, 6, {{"YES", "NO"}, {"YES", "YES", "YES", "NO"}}, {{"NO"}}},
        {"{YES} NO", 7, 8, {{"NO"}, {"YES", "NO"}, {"YES", "YES", "NO"}}, {{"YES"}}},
        {"(ONE | TWO) THREE", 7, 7, {{"ONE", "THREE"}, {"TWO", "THREE"}}, {{"THREE"}}},
        {"YES [NO | (ONE TWO)]", 10, 11, {{"YES"}, {"YES", "NO"}, {"YES", "ONE", "TWO"}}, {{"YES", "ONE"}}},
    };
    // Every pass uses the name SHAPE again. Syntax names are unique, so the delete at the end of
    // the pass is what lets the next Create succeed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SyntaxObject* s = Create("SHAPE", {c.option});
        ASSERT_NE(s, nullptr);
        int arcs = 0;
        // LatSize returns the node count and hands the arc count back through the pointer.
        EXPECT_EQ(hapi_.LatSize(s->lattice, &arcs), c.nodes);
        EXPECT_EQ(arcs, c.arcs);
        for (auto& w : c.accepted) EXPECT_TRUE(Accepts(s, w)) << ::testing::PrintToString(w);
        // The refused sentences catch a lattice that lets too much through. For (ONE | TWO) THREE,
        // the word THREE alone would pass if the group could be skipped.
        for (auto& w : c.refused) EXPECT_FALSE(Accepts(s, w)) << ::testing::PrintToString(w);
        EXPECT_EQ(sys_->vxSyntaxDeleteShallow(s), 1);
    }
}

// A failed option must be undone completely: nothing of the words read before the error may stay
// in the lattice. The same syntax takes all the cases in turn, so leftovers of one would also show
// in the next.
TEST_F(SyntaxTest, MalformedOptionsFailWithTheirLineAndLeaveTheSyntaxAlone) {
    // The field line is the specific error text expected ahead of the general "Error in adding
    // sentence" line. It is empty where the general line is the whole report, as for a leading )
    // or an alternative without words.
    struct Case { const char* option; const char* line; };
    const Case cases[] = {
        {"(YES NO", "ERROR - ReadBNF: Missing ')'\r\n\r\n"},
        {"[YES", "ERROR - ReadBNF: Missing ']'\r\n\r\n"},
        {"<YES", "ERROR - ReadBNF: Missing '>'\r\n\r\n"},
        {"{YES", "ERROR - ReadBNF: Missing '}'\r\n\r\n"},
        {"YES NO)", "ERROR - vxSyntaxAddOption: Error in BNF\r\n\r\n"},
        {")YES", ""},
        {"YES || NO", ""},
        {"| YES", ""},
        {"YES $", "ERROR - vxSyntaxAddOption: Invalid syntax name\r\n\r\n"},
        {"$NOWHERE", "ERROR - vxSyntaxAddOption: Cannot find the syntax with name NOWHERE\r\n\r\n"},
        {"MAYBE", "ERROR - GetWordId: Unable to find word MAYBE in system dictionary\r\n\r\n"
                  "ERROR - Could not find word MAYBE in dictionaries\r\n\r\n"},
        {"YE$S", "ERROR - GetWordId: Unable to find word YE$S in system dictionary\r\n\r\n"
                 "ERROR - Could not find word YE$S in dictionaries\r\n\r\n"},
    };
    SyntaxObject* s = Create("BAD", {});
    for (const Case& c : cases) {
        // The log grows with each case, so its size before the call marks where this call's lines
        // begin. For MAYBE the tail holds three errors: the dictionary lookup, the failed search
        // and the general line.
        size_t before = Log().size();
        EXPECT_EQ(sys_->vxSyntaxAddOption(s, c.option), -1) << c.option;
        EXPECT_EQ(Log().substr(before), std::string(c.line) + "ERROR - vxSyntaxAddOption: Error in adding sentence\r\n\r\n")
            << c.option;
        // A syntax without options has 0 nodes, not even the start and end null nodes. They come
        // with the first option that succeeds, so any other count here means a half-built option
        // stayed behind.
        EXPECT_EQ(hapi_.LatSize(s->lattice, nullptr), 0) << c.option;
        EXPECT_TRUE(s->empty);
    }
}

// A word goes into the exercise dictionary as base word, underscore and the syntax's upper-case
// name, so YES in greeting becomes YES_GREETING. The same word in two syntaxes thus has two
// separate entries.
TEST_F(SyntaxTest, WordsAreQualifiedBySyntaxAndFetchedFromTheSystemDictionary) {
    SyntaxObject* s = Create("greeting", {"YES PLEASE"});
    HapiHandle exDict = sys_->Context()->current->exerciseDict;
    // Word ids need care: 0 means the word is not there and 1 is the id null nodes carry, so a
    // real word has an id above 1.
    EXPECT_GT(hapi_.DictWordId(exDict, "YES_GREETING"), 1);
    EXPECT_GT(hapi_.DictWordId(exDict, "PLEASE_GREETING"), 1);
    // The bare word is not entered, so a lookup in this dictionary must use the qualified name.
    // Accepts takes base words and spares the tests that step.
    EXPECT_EQ(hapi_.DictWordId(exDict, "YES"), 0);
    EXPECT_TRUE(Accepts(s, {"YES", "PLEASE"}));
    // PLEASE came from the system dictionary and was saved at once into the vocabulary's file.
    EXPECT_NE(ReadFile("ex.dic").find("PLEASE p l iy z"), std::string::npos);
    // Sentence marks stay unqualified even when a syntax name is given.
    EXPECT_EQ(SpeechSystem::QualifyWord("<s>", &s->name), "<s>");
    EXPECT_EQ(SpeechSystem::QualifierOf("YES_GREETING"), "GREETING");
}

TEST_F(SyntaxTest, SavedLatticeFilesBecomeSyntaxesWithTheirSubLattices) {
    // ANSWER takes YESNO (a sub-lattice, used twice) then FOUR, a word only the system dictionary has; the arc
    // that would skip FOUR is disabled.
    WriteFile("answer.lat",
              "LATTICE yesno\nNODE 1 NULL\nNODE 2 WORD YES\nNODE 3 WORD NO\nNODE 4 NULL\n"
              "ARC 1 2 0\nARC 1 3 0\nARC 2 4 0\nARC 3 4 0\nEND\n"
              "LATTICE ANSWER\nNODE 1 SUB yesno\nNODE 2 WORD FOUR\nNODE 3 SUB yesno\nNODE 4 NULL\n"
              "ARC 1 2 0\nARC 2 4 0\nARC 1 4 -1000000\nARC 3 2 0\nEND\n");
    // The file's last lattice becomes the syntax asked for, and the lattice before it becomes a
    // syntax of its own that the first one includes.
    SyntaxObject* s = sys_->vxSyntaxCreate("answer", Path("answer.lat").c_str());
    ASSERT_NE(s, nullptr) << Log();
    EXPECT_EQ(s->name, "ANSWER");
    // The file spells the sub-lattice in lower case, but it is registered and found under its
    // upper-case name.
    SyntaxObject* yesno = sys_->vxSyntaxReturn("YESNO");
    ASSERT_NE(yesno, nullptr);
    // Two SUB nodes naming the same lattice share one include record with a use count of 2. Code
    // that walks includes must therefore not expect one record per node.
    ASSERT_EQ(s->includes.size(), 1u);
    EXPECT_EQ(s->includes[0].syntax, yesno);
    EXPECT_EQ(s->includes[0].uses, 2);
    EXPECT_TRUE(Accepts(yesno, {"NO"}));
    EXPECT_TRUE(Accepts(s, {"YES", "FOUR"}));
    EXPECT_FALSE(Accepts(s, {"YES"}));   // the copied arc keeps its disabling score
    // The saved entry has the base word FOUR, while the dictionary in memory holds FOUR_ANSWER.
    // The qualifier does not go into the file.
    EXPECT_NE(ReadFile("ex.dic").find("FOUR [4] f ao r"), std::string::npos);
    HapiHandle exDict = sys_->Context()->current->exerciseDict;
    EXPECT_GT(hapi_.DictWordId(exDict, "FOUR_ANSWER"), 1);
    // Words of a sub-lattice carry the name of their own syntax, not that of the syntax including
    // it.
    EXPECT_GT(hapi_.DictWordId(exDict, "YES_YESNO"), 1);
    // The deep delete takes the included YESNO along. After it the old pointer may serve only for
    // the IsLive lookup. It also empties the exercise, which the counts of 0 further down rely on.
    EXPECT_EQ(sys_->vxSyntaxDeleteDeep(s), 1);
    EXPECT_FALSE(sys_->IsLive(yesno, kTagSyntax));

    // A sub-lattice named as the top one, a word in no dictionary, a file that is none: nothing is left.
    WriteFile("same.lat", "LATTICE TOP\nNODE 1 WORD YES\nEND\nLATTICE X\nNODE 1 SUB TOP\nEND\n");
    WriteFile("unknown.lat", "LATTICE X\nNODE 1 WORD ZEBRA\nEND\n");
    WriteFile("bad.lat", "LATTICE X\nNODE 2 NULL\nEND\n");
    // A failed load must leave the exercise with no syntax at all, including any sub-syntax made
    // before the error was met. In same.lat the clash is between the sub-lattice TOP and the
    // requested name top, since the file's own top lattice is called X.
    for (const char* f : {"same.lat", "unknown.lat", "bad.lat"}) {
        EXPECT_EQ(sys_->vxSyntaxCreate("top", Path(f).c_str()), nullptr) << f;
        EXPECT_EQ(sys_->Context()->current->syntaxes.size(), 0u) << f;
    }
    EXPECT_NE(Log().find("CreateSemanticSyn: Name of sublat same as name of top level lattice"), std::string::npos);
    EXPECT_NE(Log().find("vxSyntaxCreate: Error loading saved lattice"), std::string::npos);
    // A syntax of that name made before stays when a file of the same name fails.
    SyntaxObject* mine = Create("top", {"YES"});
    EXPECT_EQ(sys_->vxSyntaxCreate("top", Path("bad.lat").c_str()), nullptr);
    EXPECT_TRUE(sys_->IsLive(mine, kTagSyntax));
}

// Saved lattices whose ends are null nodes or sentence marks, as recognisers' tools write them.
class LoadedLatticeEdges : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        // The old dictionary text is read and extended before WriteFile is entered, so its entries
        // are kept. This has to come before Init, which reads the dictionary, because a lattice
        // with a word that no dictionary has fails to load.
        WriteFile("ex.dic", ReadFile("ex.dic") + "<s> sil\n</s> sil\n");
        ASSERT_EQ(Init("DEBUG = ERROR\n"), 1);
    }
};

// A loaded syntax starts and ends at a null node of its own: null nodes and sentence marks that only lead on are
// dropped, marks that branch become null nodes, and a lattice of one node gets a second.
TEST_F(LoadedLatticeEdges, StartAndEndBecomeSingleNullNodes) {
    // The field body holds the NODE and ARC lines, which the loop wraps in LATTICE T and END. The
    // counts are those of the loaded lattice, not of the text.
    struct Case {
        const char* what;
        const char* body;
        int nodes, arcs;
        std::vector<Words> accepted, refused;
    };
    // The counts show what was dropped or added. Five nodes with doubled null ends shrink to 3,
    // and a single word grows to 3. Marks that branch go from 4 nodes and 4 arcs to 6 and 6,
    // because they turn into null nodes behind a new start and end. Null ends that branch already
    // serve as start and end, so 4 and 4 stay.
    const Case cases[] = {
        {"extra null nodes at both ends",
         "NODE 1 NULL\nNODE 2 NULL\nNODE 3 WORD YES\nNODE 4 NULL\nNODE 5 NULL\nARC 1 2 0\nARC 2 3 0\nARC 3 4 0\nARC 4 5 0\n",
         3, 2, {{"YES"}}, {{}}},
        {"one word", "NODE 1 WORD YES\n", 3, 2, {{"YES"}}, {{}}},
        {"one null node", "NODE 1 NULL\n", 2, 1, {{}}, {{"YES"}}},
        {"sentence marks leading on", "NODE 1 WORD <s>\nNODE 2 WORD YES\nNODE 3 WORD </s>\nARC 1 2 0\nARC 2 3 0\n",
         3, 2, {{"YES"}}, {{}}},
        {"sentence marks that branch",
         "NODE 1 WORD <s>\nNODE 2 WORD YES\nNODE 3 WORD NO\nNODE 4 WORD </s>\nARC 1 2 0\nARC 1 3 0\nARC 2 4 0\nARC 3 4 0\n",
         6, 6, {{"YES"}, {"NO"}}, {{}, {"YES", "NO"}}},
        {"null ends that branch stay",
         "NODE 1 NULL\nNODE 2 WORD YES\nNODE 3 WORD NO\nNODE 4 NULL\nARC 1 2 0\nARC 1 3 0\nARC 2 4 0\nARC 3 4 0\n",
         4, 4, {{"YES"}, {"NO"}}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass writes the same file and makes the same syntax name, so the delete at the end
        // of the loop body is needed before the next load.
        WriteFile("edges.lat", std::string("LATTICE T\n") + c.body + "END\n");
        SyntaxObject* s = sys_->vxSyntaxCreate("edges", Path("edges.lat").c_str());
        ASSERT_NE(s, nullptr) << Log();
        int arcs = 0;
        EXPECT_EQ(hapi_.LatSize(s->lattice, &arcs), c.nodes);
        EXPECT_EQ(arcs, c.arcs);
        const int start = sys_->LatStartNode(s->lattice), end = sys_->LatEndNode(s->lattice);
        // Id 1 is the null node's. The start and the end must also be two different nodes, even
        // for the lattice that was one null node in the file.
        EXPECT_EQ(hapi_.LatNodeWordId(s->lattice, start), 1);
        EXPECT_EQ(hapi_.LatNodeWordId(s->lattice, end), 1);
        EXPECT_NE(start, end);
        const HapiHandle dict = hapi_.LatDictObject(s->lattice);
        // Looks at node numbers up to 16, well above the 6 nodes of the largest case. Null nodes
        // have id 1 and are passed over, so just real words are checked for being leftover
        // sentence marks.
        for (int node = 1; node <= 16; ++node)
            if (int id = hapi_.LatNodeWordId(s->lattice, node); id > 1)
                EXPECT_FALSE(SpeechSystem::IsSentenceMark(hapi_.DictWordName(dict, id).value_or(""))) << node;
        for (auto& w : c.accepted) EXPECT_TRUE(Accepts(s, w)) << ::testing::PrintToString(w);
        for (auto& w : c.refused) EXPECT_FALSE(Accepts(s, w)) << ::testing::PrintToString(w);
        // Options go on being added in front of the first word and after the last.
        EXPECT_EQ(sys_->vxSyntaxAddOption(s, "ONE TWO"), 1);
        EXPECT_TRUE(Accepts(s, {"ONE", "TWO"}));
        EXPECT_EQ(sys_->vxSyntaxDeleteDeep(s), 1);
    }
    // A lattice of no node holds no sentence: nothing is made of it.
    WriteFile("empty.lat", "LATTICE T\nEND\n");
    EXPECT_EQ(sys_->vxSyntaxCreate("edges", Path("empty.lat").c_str()), nullptr);
    // The count of 0 also shows that the deletes in the loop left no syntax behind.
    EXPECT_EQ(sys_->Context()->current->syntaxes.size(), 0u);
}

// Folding has to reach both the plain words and the names after $. Without it "yes" would be an
// unknown word. The sentence YES TWO takes one word from each syntax, so it tests both at once.
TEST_F(SyntaxTest, ForceCaseFoldsOptionsAndReferences) {
    sys_->Context()->forceCase = FoldCase::Upper;
    SyntaxObject* inner = Create("digits", {"one | two"});
    SyntaxObject* outer = Create("outer", {"yes $digits"});
    EXPECT_TRUE(Accepts(outer, {"YES", "TWO"}));
    // The link is kept on both sides: the outer syntax lists what it includes, and the inner one
    // lists who includes it.
    EXPECT_EQ(outer->includes.size(), 1u);
    EXPECT_EQ(inner->includers.size(), 1u);
}

TEST_F(SyntaxTest, IncludedSyntaxesAndCircularIncludes) {
    // DIGITS has to exist before ANSWER refers to it, since a $ name is looked up while the option
    // is being added.
    SyntaxObject* digits = Create("DIGITS", {"ONE | TWO"});
    SyntaxObject* answer = Create("ANSWER", {"YES $DIGITS", "NO"});
    EXPECT_TRUE(Accepts(answer, {"YES", "ONE"}));
    EXPECT_TRUE(Accepts(answer, {"NO"}));
    SyntaxObject* empty = Create("EMPTY", {});
    // A syntax without options has no path to offer and cannot be included.
    EXPECT_EQ(sys_->vxSyntaxAddOption(answer, "$EMPTY"), -1);
    EXPECT_EQ(sys_->vxSyntaxAddOption(digits, "$ANSWER"), -1);   // ANSWER includes DIGITS
    // A syntax may not include itself either, even as one of several alternatives.
    EXPECT_EQ(sys_->vxSyntaxAddOption(digits, "THREE | $DIGITS"), -1);
    EXPECT_NE(Log().find("Cannot allow circular includes of lattices"), std::string::npos);
    // The shallow delete refuses a syntax that another still includes. The deep delete of ANSWER
    // then removes both, while EMPTY stays because its inclusion failed and left no link.
    EXPECT_EQ(sys_->vxSyntaxDeleteShallow(digits), -1);
    EXPECT_EQ(sys_->vxSyntaxDeleteDeep(answer), 1);
    EXPECT_FALSE(sys_->IsLive(digits, kTagSyntax));
    EXPECT_FALSE(sys_->IsLive(answer, kTagSyntax));
    EXPECT_TRUE(sys_->IsLive(empty, kTagSyntax));
    EXPECT_EQ(sys_->vxSyntaxReturn("digits"), nullptr);
}

// The steps build on one another, as each disable adds a record that a later enable takes back,
// newest first. Moving one changes what the following ones see.
TEST_F(SyntaxTest, DisablingAndEnablingOptions) {
    SyntaxObject* s = Create("ANS", {"YES", "NO", "ONE TWO"});
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "ONE"), -1);          // one word short of an option
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "YES"), 1);
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "one, two"), -1);     // no FORCECASE: no such words
    // The comma is ignored and the words match, so the refusal just above comes from the lower
    // case alone.
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "ONE, TWO"), 1);
    EXPECT_FALSE(Accepts(s, {"YES"}));
    EXPECT_FALSE(Accepts(s, {"ONE", "TWO"}));
    // YES and ONE TWO are closed by now, so closing NO would leave no sentence. The refused call
    // adds no record, which is why the next enable reopens ONE TWO.
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "NO"), -1);           // the last open path: undone at once
    EXPECT_TRUE(Accepts(s, {"NO"}));
    EXPECT_EQ(sys_->vxSyntaxReEnableOptions(s, 1), 1);             // the newest disable only
    EXPECT_TRUE(Accepts(s, {"ONE", "TWO"}));
    EXPECT_FALSE(Accepts(s, {"YES"}));
    // Returns -1 because two were asked for, yet restores the one record there is. A result of -1
    // therefore does not mean that nothing changed.
    EXPECT_EQ(sys_->vxSyntaxReEnableOptions(s, 2), -1);            // one record was left, and it is restored
    EXPECT_TRUE(Accepts(s, {"YES"}));
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "YES"), 1);
    EXPECT_EQ(sys_->vxSyntaxAddOption(s, "THREE"), 1);             // adding enables everything first
    EXPECT_TRUE(Accepts(s, {"YES"}));
    EXPECT_TRUE(s->disables.empty());
}

// The two YES options make two parallel paths. Disabling finds the same first arc on both calls,
// so the second call fails and the sentence stays open through the other path.
TEST_F(SyntaxTest, TheSameSentenceTwiceDisablesTheFirstArcOnly) {
    SyntaxObject* s = Create("TWICE", {"YES", "YES", "NO"});
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "YES"), 1);
    EXPECT_EQ(sys_->vxSyntaxDisableOption(s, "YES"), -1);
    EXPECT_NE(Log().find("ERROR - vxSyntaxDisableOption: Arc already disabled"), std::string::npos);
    EXPECT_TRUE(Accepts(s, {"YES"}));
}

// Names are folded to upper case on creation and on lookup, with no FORCECASE set. The duplicate
// check thus sees answer and ANSWER as one name.
TEST_F(SyntaxTest, NamesAreUpperCaseAndUnique) {
    SyntaxObject* s = Create("answer", {});
    EXPECT_EQ(s->name, "ANSWER");
    EXPECT_EQ(sys_->vxSyntaxReturn("Answer"), s);
    EXPECT_EQ(sys_->vxSyntaxCreate("ANSWER", nullptr), nullptr);
    EXPECT_EQ(sys_->vxSyntaxCreate("", nullptr), nullptr);
    // Comparing the whole log also shows that the successful create and lookup wrote nothing at
    // this level.
    EXPECT_EQ(Log(), "ERROR - NewSyntax: Duplicate syntax name ANSWER\r\n\r\n"
                     "ERROR - vxSyntaxCreate: invalid syntax name\r\n\r\n");
}

}  // namespace
}  // namespace speech::testing
