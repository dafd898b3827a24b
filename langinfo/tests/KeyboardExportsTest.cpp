// The key-translation and character-class exports, bound by ordinal as the suite's programs bind them, over the
// sample data that the build compiled (keyboards and winorvan.ogi), with their recorded load errors.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ovkeytest {
namespace {

// One list of names and ordinals, expanded three times: into the members of Keys, into their
// binding, and into the check of each ordinal against its name. An export added here is covered by
// all three.
#define KEY_EXPORTS(X)                                                                                           \
    X(ToPosition, 3) X(IsPosition, 4) X(IsPDepChar, 5) X(ToUpper, 12) X(ToLower, 13) X(UnAccent, 14)              \
    X(ToAccent, 15) X(MapChar, 16) X(IsAnyOf, 17) X(IsAlpha, 18) X(IsPunc, 19) X(IsSpace, 20) X(IsDigit, 21)      \
    X(IsUpper, 22) X(IsLower, 23) X(IsAccent, 24) X(IsVowel, 25) X(IsConsonant, 26) X(IsAnAccentChar, 27)         \
    X(FixPosition, 36) X(ToneOf, 39) X(ComboWord, 40) X(CntrlWord, 44) X(ToNumAccent, 45) X(IsNonSpacingMark, 48)

// The key and class exports of one loaded copy of the library.
struct Keys {
    explicit Keys(HMODULE module) {
// The leading :: takes the type from the global declaration, since inside the struct the plain
// name means the member. An absent ordinal leaves a null pointer, which EachOrdinalIsItsName
// reports by name.
#define KEY_BIND(name, ordinal)                                                                 \
    name = reinterpret_cast<decltype(&::name)>(                                                 \
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
        KEY_EXPORTS(KEY_BIND)
#undef KEY_BIND
    }
#define KEY_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    KEY_EXPORTS(KEY_MEMBER)
#undef KEY_MEMBER
};

// A result record with room for four outputs, and a sentinel behind them.
struct Result {
    ComboResult record;
    uint16_t more[3] = {};
    uint16_t sentinel = 0xBEEF;
    // Outputs are counted from the start of chars, found by its byte offset, so an index is not
    // tied to the declared length of that array.
    uint16_t Char(size_t i) const {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(&record) +
                                                 offsetof(ComboResult, chars))[i];
    }
};

// The built data folder's language files, keyboards and character information, copied for one test.
void CopyBuiltData(const ovtest::TempFolder& to, const std::vector<std::wstring>& leaveOut = {}) {
    const std::wstring data = ovtest::DataPath(L"");
    int copied = 0;
    for (const wchar_t* pattern : {L"*.ini", L"*.OVK", L"winorvan.ogi"}) {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((data + pattern).c_str(), &found);
        // A pattern that matches nothing is passed over here; the count at the end catches the
        // shortage.
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            bool skip = false;
            for (const std::wstring& name : leaveOut) skip = skip || _wcsicmp(name.c_str(), found.cFileName) == 0;
            // In a do-while loop, continue goes to the condition, so a skipped file still moves
            // the search on to the next one.
            if (skip) continue;
            EXPECT_TRUE(CopyFileW((data + found.cFileName).c_str(), to.File(found.cFileName).c_str(), FALSE));
            ++copied;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Left-out names count as if they had been copied, so the same minimum serves every caller: 17
    // copied and 1 left out also make 18.
    EXPECT_GE(copied + int(leaveOut.size()), 18) << "the build's data folder is incomplete";
}

TEST(KeyExports, EachOrdinalIsItsName) {
    ovtest::TempFolder data, lib;
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
// The braces give byOrdinal a scope of its own in each expansion; without them the repeated
// declarations would clash.
#define KEY_CHECK(name, ordinal)                                                            \
    {                                                                                       \
        const FARPROC byOrdinal = GetProcAddress(ovkey.Module(), MAKEINTRESOURCEA(ordinal)); \
        EXPECT_NE(byOrdinal, nullptr) << #name;                                             \
        EXPECT_EQ(byOrdinal, GetProcAddress(ovkey.Module(), #name)) << #name;               \
    }
    KEY_EXPORTS(KEY_CHECK)
#undef KEY_CHECK
}

// With both folders empty no table is loaded. The translating exports must then hand the character
// back and the class tests answer 0.
TEST(KeyExports, WithoutKeyboardOrCharacterInformation) {
    ovtest::TempFolder data, lib;
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    EXPECT_EQ(k.MapChar('a'), UINT('a'));
    // Only the low 16 bits count: 0x10061 loses its top part and becomes 0x0061, which is 'a'.
    EXPECT_EQ(k.MapChar(0x10061), UINT('a'));  // characters are 16-bit
    EXPECT_EQ(k.CntrlWord('A', 0, 1), UINT('A'));
    EXPECT_EQ(k.IsAnAccentChar('\''), 0);
    EXPECT_EQ(k.ToAccent('e', '\''), UINT('e'));
    EXPECT_EQ(k.ToNumAccent('a', 1), UINT('a'));
    EXPECT_EQ(k.ToneOf(0x01CE), 0u);
    EXPECT_EQ(k.IsAnyOf('a', 0xFF), 0);
    EXPECT_EQ(k.IsVowel('a'), 0);
    EXPECT_EQ(k.IsPDepChar(0x0628), 0);
    EXPECT_EQ(k.ToPosition(0x0628, 1), 0x0628u);
    uint16_t triple[3] = {0x0628, 0x0628, 0x0628};
    // The return value is the caller's own pointer, and the middle character stays bare because
    // there are no forms to choose from.
    EXPECT_EQ(k.FixPosition(triple), triple);
    EXPECT_EQ(triple[1], 0x0628);
    uint16_t sequence[4] = {'a', 0, 0x7777, 0x7777};
    Result r;
    // No match returns 0, yet the record is still filled in: nothing consumed and one output, the
    // typed character. A caller can insert the record's output either way.
    EXPECT_EQ(k.ComboWord(sequence, 4, 'b', &r.record, 4), 0);
    EXPECT_EQ(r.record.consumed, 0);
    EXPECT_EQ(r.record.count, 1);
    EXPECT_EQ(r.Char(0), 'b');
    EXPECT_EQ(sequence[1], 0);  // nothing appended
    EXPECT_EQ(k.IsPunc('!'), 0);
    EXPECT_EQ(k.ToUpper('a'), UINT('a'));
    EXPECT_EQ(k.UnAccent(0xE9), 0xE9u);
}

// The files are copied before each test body runs, so a test can alter them before it loads the
// library.
class SampleData : public testing::Test {
protected:
    void SetUp() override { CopyBuiltData(data); }
    ovtest::TempFolder data, lib;
};

TEST_F(SampleData, EveryLanguageLoadsWithItsKeyboard) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    // Each language answers from its own keyboard once it is current.
    struct Row {
        const char* language;
        UINT typed, mapped;
    };
    // Western European and Japanese return the typed key unchanged, as kana come from ComboWord
    // and not from MapChar. The other rows must change it, so a keyboard left over from the
    // previous language would show up.
    const Row rows[] = {
        {"Western European", 'a', 'a'}, {"Greek", 'a', 0x03B1},     {"Russian", 'q', 0x0439},
        {"Hebrew", 't', 0x05D0},        {"Arabic", 'h', 0x0627},     {"Chinese (Mandarin)", 'v', 0x00FC},
        {"Japanese", 'k', 'k'},         {"Korean", 'r', 0x1100},
    };
    // The row number is also used as the language index below, so the count and the order of the
    // rows must both match the library's list.
    ASSERT_EQ(ovkey.LanguageCount(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Each load makes its language the current one. The name is checked before the mapping, so
        // a wrong letter can be told apart from a wrong language.
        ASSERT_EQ(ovkey.LoadKeyBindings(LangByIndex, LONG_PTR(i), nullptr, nullptr, 0, 1), 1) << rows[i].language;
        EXPECT_EQ(ovkey.Name(LangCurrent, 0), rows[i].language);
        EXPECT_EQ(k.MapChar(rows[i].typed), rows[i].mapped) << rows[i].language;
        EXPECT_EQ(k.IsSpace(' '), 1) << rows[i].language;
        EXPECT_EQ(k.IsDigit('7'), 1) << rows[i].language;
    }
    // Japanese: romaji through the combinations.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Japanese"), nullptr, nullptr, 0, 1), 1);
    uint16_t sequence[8] = {'k', 0};
    Result r;
    // The stored 'k' and the typed 'a' match as "ka" and give U+304B. Consumed is 1 because just
    // the 'k' was there before this key, and the 'a' is added to the sequence with a new
    // terminator behind it.
    EXPECT_EQ(k.ComboWord(sequence, 8, 'a', &r.record, 4), 1);
    EXPECT_EQ(r.record.consumed, 1);
    ASSERT_EQ(r.record.count, 1);
    EXPECT_EQ(r.Char(0), 0x304B);
    EXPECT_EQ(sequence[1], 'a');
    EXPECT_EQ(sequence[2], 0);

    // No language is grayed in the menu: every keyboard was read.
    Frame frame;
    // That this first call gives a menu at all also shows that no load error was recorded: with
    // one waiting, the first call shows a message and returns null instead.
    HMENU menu = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Dump(menu).find('~'), std::string::npos) << Dump(menu);
}

TEST_F(SampleData, DeadKeysTonesAndClasses) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Western European"), nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(k.IsAnAccentChar('\''), 1);
    EXPECT_EQ(k.IsAnAccentChar('!'), 0);
    // The base letter and the accent key together give U+00E9. A letter without such a pair, like
    // 'b' on the next line, comes back as it was.
    EXPECT_EQ(k.ToAccent('e', '\''), 0xE9u);
    EXPECT_EQ(k.ToAccent('b', '\''), UINT('b'));
    // With 0 as the second argument the letter is lowered before the lookup, as the 'e' returned
    // for 0, 0 shows. With 1 it stays 'E', for which there is no entry, so it is returned
    // unchanged.
    EXPECT_EQ(k.CntrlWord('E', 0, 1), 0x20ACu);  // Ctrl+E: found as 'e'
    EXPECT_EQ(k.CntrlWord('E', 1, 1), UINT('E'));
    EXPECT_EQ(k.CntrlWord('E', 0, 0), UINT('e'));
    EXPECT_EQ(k.CntrlWord('x', 0, 1), UINT('x'));
    EXPECT_EQ(k.IsConsonant('b'), 1);
    EXPECT_EQ(k.IsConsonant('e'), 0);
    EXPECT_EQ(k.IsConsonant(0xE9), 0);
    EXPECT_EQ(k.IsAnyOf('B', 0x90), 0);  // the vowel list, not the upper-case letters
    EXPECT_EQ(k.IsAnyOf('a', 0x03), 1);

    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Greek"), nullptr, nullptr, 0, 1), 1);
    // The accent key belongs to the keyboard: in Greek it is ';' that turns alpha into U+03AC.
    EXPECT_EQ(k.ToAccent(0x03B1, ';'), 0x03ACu);

    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Chinese (Mandarin)"), nullptr, nullptr, 0, 1), 1);
    struct Tone {
        UINT base, tone, toned;
    };
    const Tone tones[] = {{'a', 3, 0x01CE}, {'a', 4, 0x00E0}, {0xFC, 2, 0x01D8}, {'e', 1, 0x0113}};
    for (const Tone& t : tones) {
        // ToNumAccent and ToneOf must undo each other: 'a' with tone 3 gives U+01CE, and U+01CE
        // gives 3 again.
        EXPECT_EQ(k.ToNumAccent(t.base, t.tone), t.toned) << t.base << " " << t.tone;
        EXPECT_EQ(k.ToneOf(t.toned), t.tone) << t.toned;
        EXPECT_EQ(k.IsVowel(t.toned), 1) << t.toned;
        EXPECT_EQ(k.IsAnyOf(t.toned, 0x80), 0) << t.toned;  // the vowel list holds the bare vowels only
    }
    EXPECT_EQ(k.ToneOf(0xFC), 0u);  // ü is a base vowel, not a toned u
    EXPECT_EQ(k.ToneOf('a'), 0u);
    EXPECT_EQ(k.UnAccent(0xFC), 0xFCu);
    // Only the tone is removed, so U+01D8 goes back to U+00FC and not to a plain u.
    EXPECT_EQ(k.UnAccent(0x01D8), 0xFCu);
    EXPECT_EQ(k.IsConsonant(0x01CE), 0);

    // The character information answers whatever the language.
    EXPECT_EQ(k.ToUpper(0x03C2), 0x03A3u);
    EXPECT_EQ(k.ToLower(0x0401), 0x0451u);
    EXPECT_EQ(k.IsUpper(0x0416), 1);
    EXPECT_EQ(k.IsLower(0x0416), 0);
    EXPECT_EQ(k.IsAccent(0xFB31), 1);
    EXPECT_EQ(k.IsPunc(0x061F), 1);
    EXPECT_EQ(k.IsNonSpacingMark(0x064E), 1);
}

TEST_F(SampleData, CombinationsFitTheCallersBuffers) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Japanese"), nullptr, nullptr, 0, 1), 1);
    // A full sequence is not written past its size; the key still counts for the match.
    uint16_t sequence[3] = {'s', 'h', 0};
    Result r;
    // The match is still made on "sha" and gives two characters, with both stored letters
    // consumed.
    EXPECT_EQ(k.ComboWord(sequence, 3, 'a', &r.record, 4), 1);
    EXPECT_EQ(r.record.consumed, 2);
    ASSERT_EQ(r.record.count, 2);
    EXPECT_EQ(r.Char(0), 0x3057);
    EXPECT_EQ(r.Char(1), 0x3083);
    EXPECT_EQ(sequence[2], 0);
    // Room for one output: the two-character entry is passed over for the shorter tail "ha".
    Result narrow;
    // Consumed falls from 2 to 1, so the 's' stays in front of the result. The case relies on the
    // call above having left the sequence unchanged.
    EXPECT_EQ(k.ComboWord(sequence, 3, 'a', &narrow.record, 1), 1);
    EXPECT_EQ(narrow.record.consumed, 1);
    EXPECT_EQ(narrow.Char(0), 0x306F);
    EXPECT_EQ(narrow.Char(1), 0);
    // The value behind the record must survive a call that was told there is room for one output.
    EXPECT_EQ(narrow.sentinel, 0xBEEF);
    // A sequence without a terminator within its size is read no further.
    uint16_t unterminated[2] = {'k', 'k'};
    // The size alone ends this sequence. Of "kka" the tail "ka" matches, so one of the two stored
    // letters is consumed.
    EXPECT_EQ(k.ComboWord(unterminated, 2, 'a', &r.record, 4), 1);
    EXPECT_EQ(r.record.consumed, 1);
    EXPECT_EQ(r.Char(0), 0x304B);
    // A null sequence of size 0 counts as empty, and the typed 'a' matches on its own as U+3042.
    EXPECT_EQ(k.ComboWord(nullptr, 0, 'a', &r.record, 4), 1);
    EXPECT_EQ(r.Char(0), 0x3042);
    // Without a record, or with room for no outputs, there is nowhere to put a result and the
    // answer is 0.
    EXPECT_EQ(k.ComboWord(sequence, 3, 'a', nullptr, 4), 0);
    EXPECT_EQ(k.ComboWord(sequence, 3, 'a', &r.record, 0), 0);
    // Arabic: one key, two characters.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Arabic"), nullptr, nullptr, 0, 1), 1);
    uint16_t empty[4] = {};
    // The match needs no earlier key, so consumed is 0 although two characters come out.
    EXPECT_EQ(k.ComboWord(empty, 4, 'b', &r.record, 4), 1);
    EXPECT_EQ(r.record.consumed, 0);
    ASSERT_EQ(r.record.count, 2);
    EXPECT_EQ(r.Char(0), 0x0644);
    EXPECT_EQ(r.Char(1), 0x0627);
}

TEST_F(SampleData, PositionalFormsFollowTheCurrentLanguage) {
    // A second language on the Arabic keyboard that is not position-dependent.
    ASSERT_TRUE(data.Write(L"flat.ini", "[Language]\nName=Flat Arabic\nKeyboard=ARABIC\nLanguageID=20\n"
                                        "PositionDependent=0\n"));
    // The entry gives the new language file's name without its extension. Both files are written
    // before the library is loaded, which then finds the language by its name.
    ASSERT_TRUE(WritePrivateProfileStringA("WinOrvan", "Language20", "FLAT", Path(data, "winorvan.ini").c_str()));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Arabic"), nullptr, nullptr, 0, 1), 1);
    // The word kitab, shaped one letter at a time as it is typed.
    const uint16_t word[] = {' ', 0x0643, 0x062A, 0x0627, 0x0628, ' '};
    // Initial kaf, medial teh and final alef. Alef does not join to the letter after it, so the
    // closing beh stands alone and keeps its plain code.
    const uint16_t shaped[] = {0xFEDB, 0xFE98, 0xFE8E, 0x0628};
    for (size_t i = 1; i + 1 < std::size(word); ++i) {
        // The neighbours are taken from the unshaped word and only the middle character is to be
        // rewritten: 0643, 062A, 0627 turns 062A into FE98.
        uint16_t triple[3] = {word[i - 1], word[i], word[i + 1]};
        EXPECT_EQ(k.FixPosition(triple), triple);
        EXPECT_EQ(triple[1], shaped[i - 1]) << i;
        EXPECT_EQ(triple[0], word[i - 1]);
    }
    // A shaped form counts as position-dependent too, not just the plain letter.
    EXPECT_EQ(k.IsPDepChar(0xFE92), 1);
    EXPECT_EQ(k.IsPDepChar(' '), 0);
    // U+FE91 is the initial form of beh and answers to position 1 only; the number 7, outside the
    // known positions, gives 0 instead of reading further.
    EXPECT_EQ(k.IsPosition(0xFE91, 1), 1);
    EXPECT_EQ(k.IsPosition(0xFE91, 2), 0);
    EXPECT_EQ(k.IsPosition(0xFE91, 7), 0);
    // Position 3 gives the final form. A position out of range, like -1, returns the character
    // unchanged.
    EXPECT_EQ(k.ToPosition(0x0628, 3), 0xFE90u);
    EXPECT_EQ(k.ToPosition(0x0628, -1), 0x0628u);
    uint16_t alone[3] = {' ', 0x0628, ' '};
    // A letter between spaces keeps its plain code; it is not replaced by a separate isolated
    // form.
    k.FixPosition(alone);
    EXPECT_EQ(alone[1], 0x0628);

    // The same keyboard in a language that is not position-dependent: no forms.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Flat Arabic"), nullptr, nullptr, 0, 1), 1);
    // The letter has a neighbour to join to, so under the Arabic language it would be shaped. Here
    // it must stay plain, and MapChar still answers from the shared keyboard.
    uint16_t triple[3] = {' ', 0x0628, 0x0628};
    k.FixPosition(triple);
    EXPECT_EQ(triple[1], 0x0628);
    EXPECT_EQ(k.IsPDepChar(0x0628), 0);
    EXPECT_EQ(k.ToPosition(0x0628, 3), 0x0628u);
    EXPECT_EQ(k.MapChar('h'), 0x0627u);
}

// Bytes of a compiled file with one 16-bit field changed.
std::string WithField(std::string bytes, size_t at, uint16_t value) {
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8);
    return bytes;
}

TEST_F(SampleData, DamagedKeyboardIsRefusedAndReported) {
    const std::string greek = ReadFileBytes(data.File(L"GREEK.OVK"));
    // The length is stored low byte first. Going through uint8_t keeps a byte of 0x80 or more from
    // turning negative and spoiling the high half.
    const uint16_t codeLength = uint16_t(uint8_t(greek[68]) | uint8_t(greek[69]) << 8);
    // The length itself is the smallest offset outside the code: with a length of 500 the last
    // valid offset is 499, and 500 must be refused.
    ASSERT_TRUE(data.Write(L"GREEK.OVK", WithField(greek, 72, codeLength)));  // key map offset past the code
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    Frame frame;
    {
        // The call below waits for its message to be answered, so the watcher has to be in place
        // before it.
        ovtest::DialogWatcher watcher(IDOK);
        // A recorded load error takes the place of the menu once. The second call, after the
        // message, builds the menu with the refused language grayed.
        EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(_stricmp(base::NarrowAnsi(watcher.Text()).c_str(),
                           (Path(data, "GREEK.OVK") + " is not a WinOrvan keyboard.").c_str()), 0)
            << base::NarrowAnsi(watcher.Text());
    }
    HMENU menu = ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(Dump(menu).find("~Greek"), std::string::npos) << Dump(menu);
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Greek"), nullptr, nullptr, 0, 1), 0);
    // The keyboard held before stays.
    ASSERT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Russian"), nullptr, nullptr, 0, 1), 1);
    // The file is damaged after a good load. The next load of the same language fails, so it does
    // read the file again, and the failure must not disturb the tables in use: 'q' still gives
    // U+0439.
    ASSERT_TRUE(data.Write(L"RUSSIAN.OVK", WithField(ReadFileBytes(data.File(L"RUSSIAN.OVK")), 198, 21)));
    EXPECT_EQ(ovkey.LoadKeyBindings(LangByName, Ovkey::Key("Russian"), nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(k.MapChar('q'), 0x0439u);
}

TEST(CharacterInformation, MissingFileIsReportedOnceAndNotLookedForAgain) {
    ovtest::TempFolder data, lib;
    CopyBuiltData(data, {L"winorvan.ogi"});
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    Keys k(ovkey.Module());
    // The languages are all listed without the character information; only the answers that depend
    // on it fall back.
    ASSERT_EQ(ovkey.LanguageCount(), 8);
    // This query comes before the file is put back, so the library has already tried and failed
    // when the copy appears.
    EXPECT_EQ(k.IsPunc('!'), 0);
    EXPECT_EQ(k.ToUpper('a'), UINT('a'));
    // The file that appears later is not read: the attempt was made.
    ASSERT_TRUE(CopyFileW(ovtest::DataPath(L"winorvan.ogi").c_str(), data.File(L"winorvan.ogi").c_str(), FALSE));
    EXPECT_EQ(k.IsPunc('!'), 0);
    Frame frame;
    {
        ovtest::DialogWatcher watcher(IDOK);
        // The error was recorded by the earlier attempt and is shown only here. Reporting clears
        // it, so the next call returns a menu.
        EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(base::NarrowAnsi(watcher.Text()), "Global info file WINORVAN.OGI not found");
    }
    EXPECT_NE(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);  // reported once
}

TEST(CharacterInformation, BadFilesAreReported) {
    struct Case {
        const char* what;
        size_t at;
        uint16_t value;
        const char* message;  // after the path
    };
    // Each row changes a single 16-bit field of a good file, so the message can only be due to
    // that field. The empty message in the last row selects the other wording below.
    const Case cases[] = {
        {"table past the code area", 84, 0xFFF0, " is not a WinOrvan global info file."},
        {"not a file of the suite", 0, 0x0000, " is not a WinOrvan global info file."},
        {"older format", 66, 0x0100, ""},
    };
    const std::string good = ReadFileBytes(ovtest::DataPath(L"winorvan.ogi"));
    // WithField does not check its position. The highest one used is 84, which writes bytes 84 and
    // 85.
    ASSERT_GT(good.size(), 86u);
    for (const Case& c : cases) {
        ovtest::TempFolder data, lib;
        CopyBuiltData(data, {L"winorvan.ogi"});
        ASSERT_TRUE(data.Write(L"winorvan.ogi", WithField(good, c.at, c.value)));
        Ovkey ovkey(data.Path(), lib.Path());
        ASSERT_NE(ovkey.Module(), nullptr);
        Keys k(ovkey.Module());
        ASSERT_EQ(ovkey.LanguageCount(), 8);
        // Nothing from a refused file is used: U+00E9 comes back with its accent, as it does with
        // no file at all.
        EXPECT_EQ(k.UnAccent(0xE9), 0xE9u) << c.what;
        Frame frame;
        // An error is reported once per loaded library, so each case loads its own and sets up its
        // own watcher.
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(ovkey.CreateLanguageMenu(frame.Bar(), 2, 2001, 3000, 0), nullptr);
        ASSERT_TRUE(watcher.WaitHandled());
        const std::string path = Path(data, "winorvan.ogi");
        // A message text follows the path; an empty one means that the path stands inside the
        // sentence about converting the file.
        const std::string expected =
            *c.message ? path + c.message : "Reconvert " + path + " to new format.";
        EXPECT_EQ(_stricmp(base::NarrowAnsi(watcher.Text()).c_str(), expected.c_str()), 0) << c.what << ": "
                                                                                  << base::NarrowAnsi(watcher.Text());
    }
}

}  // namespace
}  // namespace ovkeytest
