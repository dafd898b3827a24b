// Set-up from the configuration file: models and vocabularies by number, the default and current
// exercise, the dictionaries a vocabulary needs, and the failures that leave the system not ready.
#include "speech/tests/SpeechTestSupport.h"

namespace speech::testing {
namespace {

// Each test appends its own lines to the base configuration that Init writes (model M, vocabulary
// EX) and then looks at the return value, the Context state or the exact log text. An appended
// line that repeats a base key takes its place, which is how one case can blank or redirect a
// single setting.
class SetupTest : public SpeechTest {
protected:
    // Every model built this way points at the same two files, so tests with several models differ
    // only in names and numbers. Model("C") gives the keys CMMF and CHMMLIST.
    std::string Model(const std::string& name) {
        return name + "MMF = " + Path("model.mmf") + "\n" + name + "HMMLIST = " + Path("model.lst") + "\n";
    }
    std::vector<std::string> ModelNames() {
        std::vector<std::string> names;
        for (auto& m : sys_->Context()->models) names.push_back(m->name);
        return names;
    }
};

TEST_F(SetupTest, NumberedModelsAllowGapsOnlyBelowAHundred) {
    // With MODEL1 = M from the base, number 2 is a gap that is stepped over to reach C. D at 100
    // is still read, but the gap at 101 ends the reading, so E at 102 is missing from the result.
    // The list runs from the last model read to the first.
    ASSERT_EQ(Init("MODEL3 = C\n" + Model("C") + "MODEL100 = D\n" + Model("D") + "MODEL102 = E\n" + Model("E")), 1);
    EXPECT_EQ(ModelNames(), (std::vector<std::string>{"D", "C", "M"}));
}

TEST_F(SetupTest, TheVocabularyReadLastIsCurrentAndOnlyUpperCaseNamesAreSelectable) {
    WriteFile("two.dic", ReadFile("ex.dic"));
    WriteFile("low.dic", ReadFile("ex.dic"));
    // EX is vocabulary 1 from the base lines, so low, at number 3, is read last and becomes
    // current.
    ASSERT_EQ(Init("DEBUG = ERROR\nVOCAB2 = TWO\nTWOMODEL = M\nTWODICT = " + Path("two.dic") +
                   "\nVOCAB3 = low\nlowMODEL = M\nlowDICT = " + Path("low.dic") + "\n"), 1);
    EXPECT_EQ(sys_->Context()->current->name, "low");
    EXPECT_EQ(sys_->vxSysNewExercise("low"), -1);
    // The lower-case argument finds TWO, while the same spelling as the configured name fails for
    // low.
    EXPECT_EQ(sys_->vxSysNewExercise("two"), 1);
    EXPECT_EQ(sys_->Context()->current->name, "TWO");
    EXPECT_EQ(Log(), "ERROR - vxSysNewExercise: Invalid vocab name\r\n\r\n");
}

TEST_F(SetupTest, SecondSetUpFailsAndResetsTheDefaultExercise) {
    WriteFile("two.dic", ReadFile("ex.dic"));
    // TWO is read after EX and so is the default. Selecting EX next makes the later reset to TWO
    // visible.
    ASSERT_EQ(Init("DEBUG = ERROR\nVOCAB2 = TWO\nTWOMODEL = M\nTWODICT = " + Path("two.dic") + "\n"), 1);
    ASSERT_EQ(sys_->vxSysNewExercise("EX"), 1);
    SyntaxObject* s = sys_->vxSyntaxCreate("A", nullptr);
    // The refused call still has effects: the current exercise goes back to the default and the
    // syntax made before it is no longer live.
    EXPECT_EQ(sys_->vxSysInit(Path("speech.cfg").c_str()), -1);
    EXPECT_EQ(sys_->Context()->current->name, "TWO");
    EXPECT_FALSE(sys_->IsLive(s, kTagSyntax));
    EXPECT_EQ(sys_->vxSysInit("other.cfg"), -1);
    // The first entry comes from the repeat with the same file name; the other two both come from
    // the call with other.cfg.
    EXPECT_EQ(Log(), "ERROR - vxSysInit: System already initialised\r\n\r\n"
                     "ERROR - vxSysInit: System already initialised\r\n\r\n"
                     "ERROR - vxSysInit: Tried to reinitialise with a different config filename\r\n\r\n");
}

TEST_F(SetupTest, MissingVocabularyDictionaryIsCreatedWithTheSystemPhoneSet) {
    // This EXDICT overrides the base one and names a file that does not exist yet. The file made
    // for it holds the phone line alone, with no words.
    ASSERT_EQ(Init("EXDICT = " + Path("new.dic") + "\n"), 1);
    EXPECT_EQ(ReadFile("new.dic"), "!!PHONES y eh s n ow t uw w ah th r iy f ao p l z sil\n");
}

// A configuration names the suite's own speech folder by a word, in any case, whatever folder it is in; without
// the folder from the program, that name is no file, and the set-up says which.
TEST_F(SetupTest, TheSuitesSpeechFolderIsNamedByAWord) {
    std::filesystem::create_directories(dir_ / "suite speech" / "en");
    // Only model.mmf goes into the en subfolder; the other files sit directly in the speech
    // folder.
    for (const char* f : {"model.mmf", "model.lst", "ex.dic", "sys.dic"})
        std::filesystem::copy_file(dir_ / f, dir_ / "suite speech" / (std::string(f) == "model.mmf" ? "en" : "") / f);
    // The three ways of joining a file to the word are covered: a slash, a backslash and nothing
    // at all.
    WriteFile("lesson.cfg", "DEBUG = ERROR\nERRORLOG = " + Path("vxapi.log") +
                                "\nMODEL1 = M\nMMMF = %ORVANSPEECH%/en/model.mmf\nMHMMLIST = %orvanspeech%\\model.lst\n"
                                "VOCAB1 = EX\nEXMODEL = M\nEXDICT = %ORVANSPEECH%ex.dic\nSYSDICT = %ORVANSPEECH%/sys.dic\n");
    sys_ = std::make_unique<SpeechSystem>(hapi_, nullptr, [this] { return Path("suite speech"); });
    ASSERT_EQ(sys_->vxSysInit(Path("lesson.cfg").c_str()), 1) << Log();
    EXPECT_EQ(sys_->Context()->sysDictFile, Path("suite speech") + "/sys.dic");
    EXPECT_EQ(sys_->Context()->models.front()->mmf, Path("suite speech") + "/en/model.mmf");

    // An empty folder leaves the word unreplaced, so the log shows the path as it was written in
    // the configuration.
    sys_ = std::make_unique<SpeechSystem>(hapi_, nullptr, [] { return std::string(); });
    EXPECT_EQ(sys_->vxSysInit(Path("lesson.cfg").c_str()), -1);
    EXPECT_NE(Log().find("File %ORVANSPEECH%/en/model.mmf does not exist"), std::string::npos) << Log();
}

TEST_F(SetupTest, FailuresLeaveTheSystemNotReady) {
    struct Case { std::string extra; std::string line; };
    const Case cases[] = {
        {"MMMF =\n", "ERROR - vxSysInit: No MMF file specified\r\n\r\n"},
        {"MHMMLIST = " + Path("nowhere.lst") + "\n",
         "ERROR - vxSysInit: File " + Path("nowhere.lst") + " does not exist, or cannot be read\r\n\r\n"},
        {"EXMODEL = OTHER\n", "ERROR - vxSysInit: Could not find model with name OTHER\r\n\r\n"},
        {"EXDICT = " + Path("new.dic") + "\nSYSDICT =\n", ""},
        {"VOCAB1 =\n", "ERROR - vxSysInit: No vocabs loaded\r\n\r\n"},
        {"MODEL1 =\n", "ERROR - vxSysInit: No models loaded\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        sys_ = std::make_unique<SpeechSystem>(hapi_);
        // The log must start empty, since the comparison below is made from its first character.
        std::filesystem::remove(dir_ / "vxapi.log");
        EXPECT_EQ(Init("DEBUG = ERROR\n" + c.extra), -1);
        EXPECT_EQ(Log().substr(0, c.line.size()), c.line);
        EXPECT_EQ(sys_->vxSysNewExercise("EX"), -1);
        // Models are gone even when the failure lies in the vocabulary, as with EXMODEL = OTHER.
        EXPECT_TRUE(sys_->Context()->models.empty());
    }
    sys_ = std::make_unique<SpeechSystem>(hapi_);
    EXPECT_EQ(sys_->vxSysInit(nullptr), -1);
    EXPECT_EQ(sys_->vxSysInit(Path("absent.cfg").c_str()), -1);
}

TEST_F(SetupTest, DebugWindowTakesLinesUntilItRefuses) {
    std::vector<std::string> lines;
    bool stopped = false;
    sys_ = std::make_unique<SpeechSystem>(hapi_, [&] {
        auto lib = std::make_unique<DebugWindowLibrary>();
        lib->start = [] { return 1; };
        lib->send = [&](const std::string& line) {
            lines.push_back(line);
            // The first line returns 1 and the second 0, so exactly two lines arrive. The log file
            // goes on receiving entries after that.
            return lines.size() < 2 ? 1 : 0;
        };
        lib->stop = [&] { stopped = true; };
        return lib;
    });
    ASSERT_EQ(Init("DEBUG = FULL\nDEBUGWIN = TRUE\n"), 1);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(Log().find("Return value = 1"), std::string::npos);
    // Detaching stops the window even though it has already refused a line.
    sys_->Detach();
    EXPECT_TRUE(stopped);

    // A loader that returns no library costs one error entry, but set-up still succeeds. Replacing
    // the system here also drops the callbacks that refer to this test's local variables.
    sys_ = std::make_unique<SpeechSystem>(hapi_, [] { return std::unique_ptr<DebugWindowLibrary>(); });
    std::filesystem::remove(dir_ / "vxapi.log");
    ASSERT_EQ(Init("DEBUG = ERROR\nDEBUGWIN = TRUE\n"), 1);
    EXPECT_EQ(Log(), "ERROR - vxSysInit: Attempted to create debug window without dll being in the path\r\n\r\n");
}

}  // namespace
}  // namespace speech::testing
