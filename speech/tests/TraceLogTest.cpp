// The frame every export shares: not-ready and no-operation results, the trace log's lines and levels,
// handles checked against the live registry, and the Latin-1 case folding.
#include "speech/tests/SpeechTestSupport.h"

#include <cstring>

namespace speech::testing {
namespace {

// Outside ASCII only certain letters fold. 0xE7 and 0xC7 turn into each other, while 0xE0 has no
// partner here and comes back unchanged both ways.
TEST(CaseFolding, FoldsSeventeenLatin1PairsAndAsciiOnly) {
    struct Case { unsigned char in, upper, lower; };
    const Case cases[] = {
        {'a', 'A', 'a'}, {'Z', 'Z', 'z'}, {'1', '1', '1'},
        {0xE7, 0xC7, 0xE7}, {0xC9, 0xC9, 0xE9}, {0xFC, 0xDC, 0xFC},
        {0xE0, 0xE0, 0xE0}, {0xC8, 0xC8, 0xC8}, {0xD2, 0xD2, 0xD2}, {0xFF, 0xFF, 0xFF},
    };
    for (auto c : cases) {
        // Each buffer has room for one character and the terminator. A limit of 0 still copies the
        // character, so it does not mean an empty copy.
        char src[2] = {char(c.in), 0}, up[2], low[2];
        UpperCaseCopy(src, up, 0);
        LowerCaseCopy(src, low, 0);
        // Plain char may be signed, in which case 0xE7 would compare as -25 instead of 231. The
        // cast to unsigned char prevents that.
        EXPECT_EQ((unsigned char)up[0], c.upper) << int(c.in);
        EXPECT_EQ((unsigned char)low[0], c.lower) << int(c.in);
    }
    char out[4];
    // Filling the buffer with x makes a write past the limit visible. With limit 3 the bytes A, B
    // and the terminator are written, and the fourth must still be x.
    std::memset(out, 'x', sizeof out);
    UpperCaseCopy("abcdef", out, 3);   // limit n keeps n - 1 bytes and the end
    EXPECT_STREQ(out, "AB");
    EXPECT_EQ(out[3], 'x');
}

// Unlike SyntaxTest this does not call Init in its set-up. Each test starts the system itself with
// the configuration it needs, or leaves it not started.
class FrameTest : public SpeechTest {};

// The system object exists but Init has not run. The failure value follows the return type: -1 for
// int, null for pointers and kFloatFailure for float.
TEST_F(FrameTest, EveryExportBeforeSetUpGivesItsNotReadyValueAndWritesNothing) {
    SpeechSystem& s = *sys_;
    EXPECT_EQ(s.vxSysNewExercise("EX"), -1);
    EXPECT_EQ(s.vxSyntaxCreate("A", nullptr), nullptr);
    EXPECT_EQ(s.vxSyntaxReturn("A"), nullptr);
    EXPECT_EQ(s.vxRecCreate(), nullptr);
    EXPECT_EQ(s.vxSyntaxAddOption(nullptr, "YES"), -1);
    EXPECT_EQ(s.vxSyntaxDeleteDeep(nullptr), -1);
    char out[8] = "x";
    EXPECT_EQ(s.vxRecGetWords(nullptr, out), -1);
    EXPECT_EQ(s.vxRecGetWordConf(nullptr, 1, 1), kFloatFailure);
    // Even the refusals must not create a log, since its place is not known before the
    // configuration is read.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vxapi.log"));
}

TEST_F(FrameTest, NoOperationModeGivesNoOpValuesWithoutTrace) {
    // The model file named here is not made by the test. Init gives 0, so no-operation set-up does
    // not depend on it, and the FULL level still brings no log.
    EXPECT_EQ(Init("NOFUNCOPER = TRUE\nDEBUG = FULL\nMMMF = absent.mmf\n"), 0);
    SpeechSystem& s = *sys_;
    EXPECT_EQ(s.vxSysNewExercise("EX"), 0);
    // The pointer value 1 passes a caller's null check but points at no object. It may be compared
    // or handed back, not dereferenced.
    EXPECT_EQ(s.vxSyntaxCreate("A", nullptr), reinterpret_cast<SyntaxObject*>(1));
    EXPECT_EQ(s.vxRecCreate(), reinterpret_cast<RecogniserObject*>(1));
    EXPECT_EQ(s.vxRecGetWordScore(nullptr, 1, 1), 100.0f);
    EXPECT_EQ(s.vxSyntaxAddOption(nullptr, "YES"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vxapi.log"));
}

// A scripted call sequence at the full level: entry, parameters, checks, returns, a nested call with its
// indent, an error line, and the blank line that closes each top-level call.
TEST_F(FrameTest, FullTraceOfAScriptedSequence) {
    // Runs with Init's default extra line, which sets the FULL level.
    ASSERT_EQ(Init(), 1);
    SpeechSystem& s = *sys_;
    SyntaxObject* yn = s.vxSyntaxCreate("yesno", nullptr);
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(s.vxSyntaxAddOption(yn, "yes | no"), -1);         // no FORCECASE: lower-case words are unknown
    EXPECT_EQ(s.vxSyntaxAddOption(yn, "YES | NO"), 1);
    // There has to be a disabled option at this point, so that the next add has something to
    // enable and traces the nested call.
    EXPECT_EQ(s.vxSyntaxDisableOption(yn, "NO"), 1);
    EXPECT_EQ(s.vxSyntaxAddOption(yn, "ONE"), 1);               // enables everything first, nested
    EXPECT_EQ(s.vxSyntaxReturn("YesNo"), yn);
    // The folder is made afresh for the test, so the path has to be put into the expected text at
    // run time.
    const std::string cfg = Path("speech.cfg");
    // A call that fails ends with its error lines and has neither a return value nor a Leaving
    // line. Error lines are not indented. A nested call moves in by two spaces and has no blank
    // line after it. The system dictionary is loaded at the first word that needs it, so those
    // lines appear in the first add and not in the second.
    const std::string expected =
        "  No user dictionary specified\r\n"
        "vxSysInit: Entering\r\n"
        "  Parameter 1 (config filename) = " + cfg + "\r\n"
        "  Reading model information\r\n"
        "  Reading model number 1 with name M\r\n"
        "  Loaded model M\r\n"
        "  Reading the vocab dictionaries\r\n"
        "  Reading vocab number 1 with name EX\r\n"
        "  Read vocab EX\r\n"
        "  Return value = 1\r\n"
        "vxSyntaxCreate: Entering\r\n"
        "  Parameter 1 (syntax name) = yesno\r\n"
        "  Parameter 2 (lattice filename) is a NULL string\r\n"
        "  Return value is a valid pointer\r\n"
        "vxSyntaxCreate: Leaving\r\n\r\n"
        "vxSyntaxAddOption: Entering\r\n"
        "  Parameter 1 (syntax ptr) is a non-NULL pointer\r\n"
        "  Parameter 2 (bnf string) = yes | no\r\n"
        "  SysCheck: Valid syntax with name YESNO\r\n"
        "  Attempting to retrieve word yes from system/user dictionary\r\n"
        "  Attempting to load the system dictionary\r\n"
        "  Valid system dictionary returned\r\n"
        "ERROR - GetWordId: Unable to find word yes in system dictionary\r\n\r\n"
        "ERROR - Could not find word yes in dictionaries\r\n\r\n"
        "ERROR - vxSyntaxAddOption: Error in adding sentence\r\n\r\n"
        "vxSyntaxAddOption: Entering\r\n"
        "  Parameter 1 (syntax ptr) is a non-NULL pointer\r\n"
        "  Parameter 2 (bnf string) = YES | NO\r\n"
        "  SysCheck: Valid syntax with name YESNO\r\n"
        "  Return value = 1\r\n"
        "vxSyntaxAddOption: Leaving\r\n\r\n"
        "vxSyntaxDisableOption: Entering\r\n"
        "  Parameter 1 (syntax ptr) is a non-NULL pointer\r\n"
        "  Parameter 2 (sentence) = NO\r\n"
        "  SysCheck: Valid syntax with name YESNO\r\n"
        "  Number of words in sentence is 1\r\n"
        "  Return value = 1\r\n"
        "vxSyntaxDisableOption: Leaving\r\n\r\n"
        "vxSyntaxAddOption: Entering\r\n"
        "  Parameter 1 (syntax ptr) is a non-NULL pointer\r\n"
        "  Parameter 2 (bnf string) = ONE\r\n"
        "  SysCheck: Valid syntax with name YESNO\r\n"
        "  Reenabling all disables\r\n"
        "  vxSyntaxReEnableOptions: Entering\r\n"
        "    Parameter 1 (syntax ptr) is a non-NULL pointer\r\n"
        "    Parameter 2 (number of enables) = 0\r\n"
        "    SysCheck: Valid syntax with name YESNO\r\n"
        "    Return value = 1\r\n"
        "  vxSyntaxReEnableOptions: Leaving\r\n"
        "  Return value = 1\r\n"
        "vxSyntaxAddOption: Leaving\r\n\r\n"
        "vxSyntaxReturn: Entering\r\n"
        "  Parameter 1 (syntax name) = YesNo\r\n"
        "  SysCheck: Valid syntax with name YESNO\r\n"
        "  Return value is a valid pointer\r\n"
        "vxSyntaxReturn: Leaving\r\n\r\n";
    // The log is compared as a whole, so adding, removing or moving any trace line on these paths
    // means changing the text above.
    EXPECT_EQ(Log(), expected);
}

TEST_F(FrameTest, ErrorLevelWritesOnlyErrorLinesAndTheLogStartsEmpty) {
    // Stale text is put in place before Init. The exact comparison at the end shows both that it
    // is gone and that no Entering or Leaving line was written.
    WriteFile("vxapi.log", "left from an earlier run\r\n");
    ASSERT_EQ(Init("DEBUG = ERROR\n"), 1);
    EXPECT_EQ(sys_->vxSyntaxReturn("NONE"), nullptr);
    EXPECT_EQ(Log(), "ERROR - vxSyntaxReturn: No such syntax name NONE\r\n\r\n");
}

// The level's value is matched with its case. An unknown level is no set-up error: Init still
// succeeds, and even an error line is not written.
TEST_F(FrameTest, DebugGivenInLowerCaseTracesNothing) {
    ASSERT_EQ(Init("DEBUG = error\n"), 1);
    EXPECT_EQ(sys_->vxSyntaxReturn("NONE"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vxapi.log"));
}

// Handles are looked up among the live records: one freed or of another type is refused with -1 without
// its memory being read.
TEST_F(FrameTest, FreedAndWrongTypeHandlesAreRefused) {
    ASSERT_EQ(Init("DEBUG = ERROR\n"), 1);
    SpeechSystem& s = *sys_;
    SyntaxObject* a = s.vxSyntaxCreate("A", nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.vxSyntaxDeleteShallow(a), 1);
    EXPECT_EQ(s.vxSyntaxDeleteShallow(a), -1);
    EXPECT_EQ(s.vxSyntaxAddOption(a, "YES"), -1);
    // B is live, so this refusal rests on the type of the record and not on its being gone. The
    // error names the type the call wanted, here a recogniser.
    EXPECT_EQ(s.vxRecDelete(reinterpret_cast<RecogniserObject*>(s.vxSyntaxCreate("B", nullptr))), -1);
    EXPECT_EQ(s.vxSyntaxDeleteDeep(reinterpret_cast<SyntaxObject*>(s.Context())), -1);
    EXPECT_EQ(s.vxRecGetWordConf(nullptr, 1, 1), kFloatFailure);
    // There is one line for each of the five refused calls, in call order. The delete that
    // succeeded adds none.
    EXPECT_EQ(Log(),
              "ERROR - SysError: Invalid syntax\r\n\r\n"
              "ERROR - SysError: Invalid syntax\r\n\r\n"
              "ERROR - SysError: Invalid recogniser\r\n\r\n"
              "ERROR - SysError: Invalid syntax\r\n\r\n"
              "ERROR - SysError: Invalid recogniser\r\n\r\n");
}

TEST_F(FrameTest, SyntaxOfAClearedExerciseIsRefused) {
    // The second vocabulary gets a file of its own with the same words, so YES would be a valid
    // option and the refusal can only come from the handle.
    WriteFile("two.dic", ReadFile("ex.dic"));
    ASSERT_EQ(Init("DEBUG = ERROR\nVOCAB2 = TWO\nTWOMODEL = M\nTWODICT = " + Path("two.dic") + "\n"), 1);
    SyntaxObject* a = sys_->vxSyntaxCreate("A", nullptr);   // in TWO, read last and so current
    ASSERT_NE(a, nullptr);
    // Changing to another exercise clears the syntaxes of the one left, and callers must make them
    // anew. The name is given in lower case and still finds EX.
    ASSERT_EQ(sys_->vxSysNewExercise("ex"), 1);
    EXPECT_EQ(sys_->vxSyntaxAddOption(a, "YES"), -1);         // cleared with its exercise
    EXPECT_EQ(Log(), "ERROR - SysError: Invalid syntax\r\n\r\n");
}

}  // namespace
}  // namespace speech::testing
