// The speech library as the player meets it: loaded by file name, its functions bound by name, called in
// the player's order, before and after set-up.
#include "testing/paths/TestPaths.h"
#include "testing/pe/PeExports.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cfloat>
#include <filesystem>
#include <fstream>

namespace {

using SysInitFn = int(WINAPI*)(const char*);
using NewExerciseFn = int(WINAPI*)(const char*);
using CalibrateFn = int(WINAPI*)(float*);
using SaveSpeechFn = int(WINAPI*)(void*, const char*);
using F0TrackFn = int(WINAPI*)(void*, const char*, float*);
using SyntaxCreateFn = void*(WINAPI*)(const char*, const char*);
using AddOptionFn = int(WINAPI*)(void*, const char*);
using RecCreateFn = void*(WINAPI*)();
using RecFn = int(WINAPI*)(void*);
using PrepareFn = int(WINAPI*)(void*, void*, const char*, const char*);
using PartSentFn = int(WINAPI*)(void*, int);
using GetWordsFn = int(WINAPI*)(void*, char*);
using WordConfFn = float(WINAPI*)(void*, int, int);
using WordTextFn = int(WINAPI*)(void*, int, char*);
using PlayUtteranceFn = int(WINAPI*)(void*, double, double);
using PlayPromptFn = int(WINAPI*)(const char*);

// Looks up one export and casts it to the given function type. The step through void* avoids
// compiler warnings about unrelated function types. A missing name is recorded as a failure and
// null is returned, because an ASSERT cannot be used in a function that returns a value. Nothing
// checks that F matches the real signature.
template <class F>
F Bind(HMODULE lib, const char* name) {
    auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// The functions as a caller binds them, with plain void* for syntaxes and recognisers. The
// pointers lead into the loaded library, so they may be called only until FreeLibrary.
struct Player {
    // The initialisers follow the order of the members, which is the order C++ runs them in. A new
    // function needs a member, an alias for its type and an entry here in the same place.
    explicit Player(HMODULE lib)
        : sysInit(Bind<SysInitFn>(lib, "vxSysInit")), newExercise(Bind<NewExerciseFn>(lib, "vxSysNewExercise")),
          calibrate(Bind<CalibrateFn>(lib, "vxSysCalibrateSpeech")), saveSpeech(Bind<SaveSpeechFn>(lib, "vxRecSaveSpeech")),
          f0Track(Bind<F0TrackFn>(lib, "vxSysGetF0Track")), syntaxCreate(Bind<SyntaxCreateFn>(lib, "vxSyntaxCreate")),
          addOption(Bind<AddOptionFn>(lib, "vxSyntaxAddOption")), recCreate(Bind<RecCreateFn>(lib, "vxRecCreate")),
          recDelete(Bind<RecFn>(lib, "vxRecDelete")), prepare(Bind<PrepareFn>(lib, "vxRecPrepare")),
          finalise(Bind<RecFn>(lib, "vxRecFinalise")), wholeSent(Bind<RecFn>(lib, "vxRecDoWholeSent")),
          partSent(Bind<PartSentFn>(lib, "vxRecDoPartSent")), getWords(Bind<GetWordsFn>(lib, "vxRecGetWords")),
          wordConf(Bind<WordConfFn>(lib, "vxRecGetWordConf")), wordName(Bind<WordTextFn>(lib, "vxRecGetWordName")),
          wordInfo(Bind<WordTextFn>(lib, "vxRecGetWordInfo")), deleteShallow(Bind<RecFn>(lib, "vxSyntaxDeleteShallow")),
          playUtterance(Bind<PlayUtteranceFn>(lib, "vxRecPlayUtterance")), playPrompt(Bind<PlayPromptFn>(lib, "vxSysPlayPrompt")) {}
    SysInitFn sysInit;
    NewExerciseFn newExercise;
    CalibrateFn calibrate;
    SaveSpeechFn saveSpeech;
    F0TrackFn f0Track;
    SyntaxCreateFn syntaxCreate;
    AddOptionFn addOption;
    RecCreateFn recCreate;
    RecFn recDelete;
    PrepareFn prepare;
    RecFn finalise;
    RecFn wholeSent;
    PartSentFn partSent;
    GetWordsFn getWords;
    WordConfFn wordConf;
    WordTextFn wordName;
    WordTextFn wordInfo;
    RecFn deleteShallow;
    PlayUtteranceFn playUtterance;
    PlayPromptFn playPrompt;
};

// The library is loaded just to learn which file the name leads to. The export table is then read
// from that file's bytes, since GetProcAddress could not show the order or the ordinals.
TEST(VxApi, ExportsAllFunctionsByPlainNameInAlphabeticalOrdinals) {
    HMODULE lib = LoadLibraryW(L"VXAPI1_1.dll");
    ASSERT_NE(lib, nullptr);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(lib, path, MAX_PATH), 0u);
    // The path is already copied into the local buffer, so it outlives the library.
    FreeLibrary(lib);
    auto bytes = ovtest::ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    auto table = ovtest::ReadPeExports(*bytes);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->exports.size(), 37u);
    EXPECT_EQ(table->exports.front().name, "vxRecActivateNBest");
    // Index 34 has ordinal 35, as the ordinals count from 1.
    EXPECT_EQ(table->exports[34].name, "vxSysInit");
    EXPECT_EQ(table->exports[34].ordinal, 35u);
    // Strictly rising names prove the sorting and also rule out duplicates. Adding an export
    // shifts the ordinals of the names sorted after it.
    for (size_t i = 1; i < table->exports.size(); ++i)
        EXPECT_LT(table->exports[i - 1].name, table->exports[i].name);
}

// Runs through one loaded library whose state carries over from call to call, so the order
// matters. The calls before set-up have to stay ahead of sysInit.
TEST(VxApi, PlayerSequenceBeforeAndAfterSetUp) {
    HMODULE lib = LoadLibraryW(L"VXAPI1_1.dll");
    ASSERT_NE(lib, nullptr);
    Player p(lib);
    // Starts with text in it, so that a later call that must empty the buffer can be told from one
    // that leaves it alone.
    char words[256] = "stale";

    // Not set up: every call gives its not-ready value.
    EXPECT_EQ(p.newExercise("EX"), -1);
    EXPECT_EQ(p.calibrate(nullptr), -1);
    EXPECT_EQ(p.syntaxCreate("ANSWER", nullptr), nullptr);
    EXPECT_EQ(p.addOption(nullptr, "YES"), -1);
    EXPECT_EQ(p.recCreate(), nullptr);
    EXPECT_EQ(p.prepare(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(p.wholeSent(nullptr), -1);
    EXPECT_EQ(p.partSent(nullptr, 25), -1);
    EXPECT_EQ(p.getWords(nullptr, words), -1);
    // The float result has its own failure value, -FLT_MAX, which lies far outside the range of a
    // confidence.
    EXPECT_EQ(p.wordConf(nullptr, 1, 1), -FLT_MAX);
    EXPECT_EQ(p.wordName(nullptr, 1, words), -1);
    EXPECT_EQ(p.wordInfo(nullptr, 1, words), -1);
    EXPECT_EQ(p.finalise(nullptr), -1);
    EXPECT_EQ(p.recDelete(nullptr), -1);
    EXPECT_EQ(p.saveSpeech(nullptr, "x.wav"), -1);
    EXPECT_EQ(p.f0Track(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(p.deleteShallow(nullptr), -1);
    EXPECT_EQ(p.playUtterance(nullptr, 0.0, -1.0), -1);
    EXPECT_EQ(p.playPrompt("x.wav"), -1);

    // Set up with the English model and the exercise vocabulary of the data folder; syntaxes are built over
    // the decoder's model, recognisers are not made yet.
    auto dir = std::filesystem::temp_directory_path() / ("vxapi-" + std::to_string(GetCurrentProcessId()));
    // The process id in the folder name keeps runs at the same time apart.
    std::filesystem::create_directories(dir);
    // Binary mode keeps the \n line ends as they are. The temporary stream closes at the end of
    // the statement, so the file is complete before the library reads it.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; };
    const std::string data = ovtest::EnvPath("OV_SPEECH_DATA");
    // The exercise works on a copy, because words fetched later can be saved into the vocabulary's
    // dictionary file. The data folder stays unchanged. This form of copy_file throws if the
    // target already exists.
    std::filesystem::copy_file(data + "/english.dic", dir / "ex.dic");
    write("speech.cfg", "DEBUG = FULL\nMODEL1 = M\nMMMF = " + data + "/en-us/mdef\nMHMMLIST = " + data +
                            "/en-us.phones\nVOCAB1 = EX\nEXMODEL = M\nEXDICT = " + (dir / "ex.dic").string() +
                            "\nERRORLOG = " + (dir / "vxapi.log").string() + "\n");
    // The temporary string lives until the call returns, so the pointer is valid while the library
    // reads the path.
    ASSERT_EQ(p.sysInit((dir / "speech.cfg").string().c_str()), 1);
    EXPECT_EQ(p.newExercise("ex"), 1);
    void* syntax = p.syntaxCreate("answer", nullptr);
    ASSERT_NE(syntax, nullptr);
    // Accepts YES alone or NO YES.
    EXPECT_EQ(p.addOption(syntax, "YES | [NO] YES"), 1);
    // The sample syntaxes of the data folder load with their sub-syntaxes.
    void* answers = p.syntaxCreate("answers", (data + "/answers.lat").c_str());
    ASSERT_NE(answers, nullptr);
    auto syntaxReturn = Bind<void*(WINAPI*)(const char*)>(lib, "vxSyntaxReturn");
    auto deleteDeep = Bind<RecFn>(lib, "vxSyntaxDeleteDeep");
    // DIGIT is found although the test did not create it by name: it came with the file. After the
    // deep delete of answers it is gone again.
    EXPECT_NE(syntaxReturn("DIGIT"), nullptr);
    EXPECT_EQ(deleteDeep(answers), 1);
    EXPECT_EQ(syntaxReturn("DIGIT"), nullptr);
    EXPECT_EQ(p.prepare(syntax, syntax, nullptr, nullptr), -1);   // a syntax is no recogniser
    EXPECT_EQ(p.getWords(nullptr, words), -1);
    // After set-up a refused call also empties the buffer, so a caller that overlooks the -1 does
    // not read old words.
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(p.wordConf(nullptr, 1, 1), -FLT_MAX);

    // A spoken answer from a wave file, as the player recognises one: the whole sentence, its words, their
    // names, confidence and output symbols; then finalised for the next answer.
    void* good = p.syntaxCreate("greeting", nullptr);
    ASSERT_EQ(p.addOption(good, "GOOD (MORNING | AFTERNOON | EVENING) | YES | NO"), 1);
    void* rec = p.recCreate();
    ASSERT_NE(rec, nullptr);
    const std::string utterances = ovtest::EnvPath("OV_UTTERANCES");
    // A recogniser has to be prepared with a syntax and a wave file before each recognition. The
    // results are read between the recognition and finalise.
    ASSERT_EQ(p.prepare(rec, good, (utterances + "\\sentence.wav").c_str(), nullptr), 1);
    ASSERT_EQ(p.wholeSent(rec), 1);
    // The return value is the number of words, and the text has them joined by single spaces.
    EXPECT_EQ(p.getWords(rec, words), 2);
    EXPECT_STREQ(words, "GOOD MORNING");
    // Words count from 1, and -1 means the last one, here the second of two.
    EXPECT_EQ(p.wordName(rec, -1, words), 1);
    EXPECT_STREQ(words, "MORNING");
    float conf = p.wordConf(rec, 1, 2);
    EXPECT_GT(conf, 0.0f);
    EXPECT_LE(conf, 1.0f);
    EXPECT_EQ(p.wordInfo(rec, 1, words), 1);
    // Each word's times (in 100 ns) lie inside the utterance, the second after the first.
    auto wordTimes = Bind<int(WINAPI*)(void*, int, double*, double*)>(lib, "vxRecGetWordTimes");
    // The file size less the 44-byte wave header, at 16000 samples of 2 bytes a second, in units
    // of 100 ns. A file of 64044 bytes would give 64000 / 32000 = 2 seconds, or 2e7.
    const double length = double(std::filesystem::file_size(utterances + "\\sentence.wav") - 44) / (16000 * 2) * 1e7;
    double start[2] = {}, end[2] = {};
    // An ASSERT, because after a failed call the comparisons below would work on the zeros set
    // above.
    for (int w = 0; w < 2; ++w) ASSERT_EQ(wordTimes(rec, w + 1, &start[w], &end[w]), 1) << w + 1;
    EXPECT_GE(start[0], 0.0);
    EXPECT_LT(start[0], end[0]);
    // Equality is allowed, as one word may start at the moment the other ends.
    EXPECT_LE(end[0], start[1]);
    EXPECT_LT(start[1], end[1]);
    EXPECT_LE(end[1], length);
    EXPECT_EQ(wordTimes(rec, 3, &start[0], &end[0]), -1);   // no third word
    EXPECT_EQ(p.finalise(rec), 1);
    // Finalising ends the prepared state but keeps the recogniser itself, which the next prepare
    // uses again.
    EXPECT_EQ(p.wholeSent(rec), -1);   // not prepared again
    ASSERT_EQ(p.prepare(rec, good, (utterances + "\\outside.wav").c_str(), nullptr), 1);
    // A result of 1 means more of the utterance is to come. This first call is checked on its own,
    // to show that the recognition does not finish in one step.
    EXPECT_EQ(p.partSent(rec, 30), 1);
    int r;
    // Stops at 0 when the utterance is done, but also at -1 on a failure, so the check after the
    // loop has to tell the two apart.
    while ((r = p.partSent(rec, 30)) == 1) {}
    EXPECT_EQ(r, 0);
    EXPECT_EQ(p.getWords(rec, words), 0);   // no false word list
    EXPECT_STREQ(words, "");
    EXPECT_EQ(p.finalise(rec), 1);
    EXPECT_EQ(p.recDelete(rec), 1);
    // The second delete is refused, and a little further on a syntax is deleted twice in the same
    // way. Among others, these calls write the two Invalid lines looked for in the log.
    EXPECT_EQ(p.recDelete(rec), -1);
    EXPECT_EQ(p.deleteShallow(syntax), 1);
    EXPECT_EQ(p.deleteShallow(syntax), -1);
    // The log is read with the library still loaded, so its lines must reach the file without
    // waiting for the unload.
    std::ifstream in(dir / "vxapi.log", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("Loaded model M"), std::string::npos);
    EXPECT_NE(log.find("vxSyntaxAddOption: Leaving\r\n\r\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR - SysError: Invalid recogniser\r\n\r\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR - SysError: Invalid syntax\r\n\r\n"), std::string::npos);
    // Windows does not normally delete a file that is open, so the stream is closed before the
    // folder is removed.
    in.close();
    FreeLibrary(lib);
    std::error_code ec;
    // With the error code given, a folder that cannot be removed neither throws nor fails the
    // test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
