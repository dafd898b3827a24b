// The blocks of the picture, field, object, help, include and save commands as the player reads them, the file
// names it takes from them, and the bytes a saved text adds to its file.
#include "player/session/core/OutsideCommands.h"

#include "lessonfile/tests/LessonFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace player;
using lessonfile::Bytes;
using lessonfile::fixtures::Block;

// Rows hold blocks of a window word, a name, a kind word and then the data of that kind. W adds 16
// bits, D 32 bits, and T a UTF-16 text with its terminator. The whole result is compared, so
// members that a kind does not use must stay empty or 0.
TEST(OutsideCommands, FieldKindsCallWhatTheirKindNames) {
    struct Case {
        const char* what;
        Block block;
        // Kinds 0, 7 and 8 all lead to Define. Kind 5 and the unknown kind 9 give None, which
        // still counts as a successful read.
        FieldCall call;
        std::u16string text;
        // The three numbers of a Define. Kind 0 reads all of them from its block (2, 105, 25),
        // kind 7 puts its own number 7 in a and reads b and c (10, 2), and kind 8 leaves them at
        // 0.
        int a, b, c;
        // 32 bits wide, so kind 2 keeps 0xFFFFFFFE whole; the word 65535 of kind 1 arrives as
        // 65535, without sign extension.
        uint32_t value;
    } cases[] = {
        {"0 define", Block().W(0).T(u"soy").W(0).T(u"soy").W(2).W(105).W(25), FieldCall::Define, u"soy", 2, 105, 25, 0},
        {"1 word", Block().W(0).T(u"n").W(1).W(65535), FieldCall::SetWord, u"", 0, 0, 0, 65535},
        {"2 long", Block().W(0).T(u"n").W(2).D(0xFFFFFFFE), FieldCall::SetLong, u"", 0, 0, 0, 0xFFFFFFFE},
        {"3 value", Block().W(0).T(u"n").W(3).D(2), FieldCall::SetValue, u"", 0, 0, 0, 2},
        {"4 text", Block().W(0).T(u"n").W(4).T(u"pic.bmp"), FieldCall::SetText, u"pic.bmp", 0, 0, 0, 0},
        {"5 nothing", Block().W(0).T(u"n").W(5), FieldCall::None, u"", 0, 0, 0, 0},
        {"6 flag", Block().W(0).T(u"n").W(6).W(1), FieldCall::SetFlag, u"", 0, 0, 0, 1},
        {"7 empty box", Block().W(0).T(u"n").W(7).W(10).W(2), FieldCall::Define, u"", 7, 10, 2, 0},
        {"8 text only", Block().W(0).T(u"n").W(8).T(u"hola"), FieldCall::Define, u"hola", 0, 0, 0, 0},
        {"9 unknown", Block().W(0).T(u"n").W(9).W(1), FieldCall::None, u"", 0, 0, 0, 0},
        {"work buffer of 60", Block().W(0).T(u"n").W(8).T(std::u16string(70, u'x')), FieldCall::Define,
         std::u16string(59, u'x'), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto f = ReadField(c.block.b);
        // The members are read through f below, so a refused block has to end the test here.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->call, c.call) << c.what;
        // The text of 70 characters comes back with 59, which with its terminator fill the work
        // buffer of 60.
        EXPECT_EQ(f->text, c.text) << c.what;
        EXPECT_EQ(f->a, c.a) << c.what;
        EXPECT_EQ(f->b, c.b) << c.what;
        EXPECT_EQ(f->c, c.c) << c.what;
        EXPECT_EQ(f->value, c.value) << c.what;
    }
    // Names are narrowed and cut at 11 characters; a block that ends early or names nothing is refused.
    EXPECT_EQ(ReadField(Block().W(3).T(u"averylongname1").W(5).b)->name, "averylongna");
    // The window number is delivered even for a kind that calls nothing.
    EXPECT_EQ(ReadField(Block().W(3).T(u"n").W(5).b)->window, 3);
    // Kind 2 needs a 32-bit value and one word supplies only half of it.
    EXPECT_FALSE(ReadField(Block().W(0).T(u"n").W(2).W(1).b));
    // An empty name is refused although kind 5 has nothing to do with the name.
    EXPECT_FALSE(ReadField(Block().W(0).T(u"").W(5).b));
    EXPECT_FALSE(ReadField(Block().W(0).b));
}

TEST(OutsideCommands, ObjectsPictureAndHelpBlocks) {
    // The order is window, name, words a to d, the two 32-bit colours, and e last.
    const auto o = ReadObject(Block().W(4).T(u"perro").W(1).W(2).W(3).W(4).D(kWindowColour).D(0x808080).W(5).b);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->window, 4);
    EXPECT_EQ(o->name, "perro");
    // 1 + 2 + 3 + 4 + 5; e lies behind the colours, so a colour read with the wrong width would
    // put a wrong number in the sum.
    EXPECT_EQ(o->a + o->b + o->c + o->d + o->e, 15);
    // The reader passes kWindowColour on unchanged and does not replace it with an actual colour.
    EXPECT_EQ(o->textColour, kWindowColour);
    EXPECT_EQ(o->backColour, 0x808080u);
    EXPECT_FALSE(ReadObject(Block().W(0).T(u"x").W(1).W(2).W(3).W(4).D(0).D(0).b));  // no E

    const auto p = ReadPicture(Block().T(u"pics.v2/cat.JPG").T(u"kitten-picture").b);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->file, u"pics.v2/cat.JPG");
    // The 14 characters of the name are cut to 11, the same limit as for field names, while the
    // file name keeps its folder and letter case.
    EXPECT_EQ(p->name, "kitten-pict");
    // The name may be missing from the block, in which case it is empty; the file name may not be.
    EXPECT_EQ(ReadPicture(Block().T(u"cat").b)->name, "");
    EXPECT_FALSE(ReadPicture(Block().T(u"").b));
    // The height percentage comes before the width percentage: 400 * 50 / 100 = 200 and 600 * 25 /
    // 100 = 150.
    const auto s = ReadScaledPicture(Block().W(50).W(25).T(u"map").b);
    ASSERT_TRUE(s);
    EXPECT_EQ(ScaledExtent(400, s->heightPercent), 200);
    EXPECT_EQ(ScaledExtent(600, s->widthPercent), 150);
    // 333 * 50 / 100 is 166.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(ScaledExtent(333, 50), 166);

    // An empty block is a valid help command and sets own; a block that has a file name must have
    // a topic too.
    const auto own = ReadHelp({});
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->own);
    const auto h = ReadHelp(Block().T(u"notes.v1/guide.txt").W(0).b);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->file, u"notes.v1/guide.hlp");  // the extension of the file-name part only
    // Topic 0 is an ordinary value, so callers cannot use it to mean that the topic is missing.
    EXPECT_EQ(h->topic, 0);
    EXPECT_EQ(ReadHelp(Block().T(u"guide").W(12).b)->topic, 12);
    EXPECT_EQ(ReadHelp(Block().T(u"guide").W(12).b)->file, u"guide.hlp");
    EXPECT_EQ(ReadHelp(Block().T(u"guide.v2.hlp").W(1).b)->file, u"guide.v2.hlp");  // the last dot starts it
    EXPECT_EQ(ReadHelp(Block().T(u"help.d\\guide").W(1).b)->file, u"help.d\\guide.hlp");
    EXPECT_FALSE(ReadHelp(Block().T(u"guide").b));  // no topic

    EXPECT_EQ(ReadHelpFile(Block().T(u"lesson.hlp").b), u"lesson.hlp");
    // 15 characters and the terminator make 32 bytes, which is already too long; "lesson.hlp"
    // takes 22.
    EXPECT_FALSE(ReadHelpFile(Block().T(u"abcdefghijklmno").b));  // 32 bytes
    // Unlike ReadHelp, this reader gives no value for an empty block.
    EXPECT_FALSE(ReadHelpFile({}));
}

TEST(OutsideCommands, PictureTypesAndConfinedNames) {
    struct Type {
        const char* file;
        PictureType type;
    } types[] = {
        {"cat", PictureType::Bitmap},       {"cat.BMP", PictureType::Bitmap},  {"cat.JPG", PictureType::Jpeg},
        {"cat.jpeg", PictureType::Jpeg},    {"cat.Png", PictureType::Png},     {"cat.wmf", PictureType::Metafile},
        {"cat.gif", PictureType::Unknown},  {"my.pics/cat", PictureType::Bitmap}, {"a.b.png", PictureType::Png},
        {"my.pics\\cat", PictureType::Bitmap}, {"my.pics\\cat.wmf", PictureType::Metafile},
    };
    // The type comes from the extension of the last path part, in whatever letter case. A name
    // without one counts as a bitmap, so the dot in "my.pics" must not be taken for an extension,
    // whichever slash follows it.
    for (const Type& t : types) EXPECT_EQ(PictureTypeOf(t.file), t.type) << t.file;

    // Accepted names come back byte for byte, with subfolders, both kinds of slash and bytes above
    // 0x7F.
    for (const char* name : {"cat.bmp", "sub/cat.png", "my.pics\\cat.jpg", "\xf3\xf0\xee\xea.txt"})
        EXPECT_EQ(LessonFileName(name), name);
    // Names that leave the lesson's folder (parent folders, drives, shares, rooted paths) stand
    // beside names Windows treats specially: devices such as CON, also with an extension or in a
    // subfolder, streams after a colon, and wildcards.
    const std::u16string hostile[] = {u"..\\secret.txt", u"C:\\Windows\\win.ini", u"\\\\server\\share\\x", u"/etc/passwd",
                                      u"CON", u"sub/nul.txt", u"file.txt:stream", u"sub/../../x", u"caf\u00e9\u4e2d.txt",
                                      u"what?.txt", std::u16string(300, u'a')};
    for (const std::u16string& name : hostile) {
        std::string why;
        // The names are narrowed first because the check works on byte strings, so it judges the
        // name in its narrowed form.
        EXPECT_FALSE(LessonFileName(NarrowName(name), &why)) << NarrowName(name);
        EXPECT_FALSE(why.empty()) << NarrowName(name);
    }
}

TEST(OutsideCommands, SavedTextIsSignatureThenUtf16WithoutTerminator) {
    // The words are the window and the mode, followed by the file name: mode 0 appends, mode 1
    // does not.
    const auto s = ReadSave(Block().W(3).W(0).T(u"out.txt").b);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 3);
    EXPECT_TRUE(s->append);
    EXPECT_FALSE(ReadSave(Block().W(0).W(1).T(u"out.txt").b)->append);
    // Without a file name there is nothing to save to, so the block is refused.
    EXPECT_FALSE(ReadSave(Block().W(0).W(1).b));

    // With true, six bytes come first: the UTF-16 little-endian mark FF FE, then 'O' and 'V' as
    // two bytes each. The text follows low byte first, so U+00E9 becomes E9 00.
    EXPECT_EQ(SavedTextBytes(u"A\u00e9", true), (Bytes{0xFF, 0xFE, 'O', 0, 'V', 0, 'A', 0, 0xE9, 0}));
    EXPECT_EQ(SavedTextBytes(u"A\u4e2d", false), (Bytes{'A', 0, 0x2D, 0x4E}));
    // An empty text still writes the signature of 6 bytes.
    EXPECT_EQ(SavedTextBytes(u"", true).size(), 6u);
    // The limit counts UTF-16 units, not bytes, so the 5 units beyond it are dropped and the rest
    // take 2 bytes each.
    EXPECT_EQ(SavedTextBytes(std::u16string(kMaxSavedText + 5, u'x'), false).size(), 2 * kMaxSavedText);

    // An appended window's text starts a line of its own, after the signature and a line end no break.
    const Bytes sig(std::begin(kUnicodeFileSignature), std::end(kUnicodeFileSignature));
    // Takes start by value, so sig stays as it is for the rows that follow.
    auto with = [&](Bytes start, std::initializer_list<uint8_t> more) {
        start.insert(start.end(), more);
        return start;
    };
    // file is what the file already holds and added is only what must be written after it. A line
    // break goes in when there is unfinished text before and something to add; an empty text
    // therefore adds no bytes at all.
    struct Append {
        const char* what;
        Bytes file;
        std::u16string text;
        Bytes added;
    } kAppends[] = {
        {"after a text", with(sig, {'a', 0}), u"b", {'\r', 0, '\n', 0, 'b', 0}},
        {"after a text without the signature", {'a', 0}, u"b", {'\r', 0, '\n', 0, 'b', 0}},
        {"after a line end", with(sig, {'a', 0, '\r', 0, '\n', 0}), u"b", {'b', 0}},
        {"to the signature alone", sig, u"b", {'b', 0}},
        {"to an empty file", {}, u"b", {'b', 0}},
        {"an empty text", with(sig, {'a', 0}), u"", {}},
    };
    for (const Append& a : kAppends) EXPECT_EQ(AppendedTextBytes(a.file, a.text), a.added) << a.what;
    // The line break, 4 bytes in UTF-16, comes on top of the limit, which applies to the text
    // alone.
    EXPECT_EQ(AppendedTextBytes(with(sig, {'a', 0}), std::u16string(kMaxSavedText + 5, u'x')).size(),
              4 + 2 * kMaxSavedText);
}

TEST(OutsideCommands, MailTakesTheWindowWordThenABoundedPlainAddress) {
    struct Case {
        const char* what;
        Bytes block;
        bool read;
        uint16_t window;
        std::string address;
    } cases[] = {
        {"window and address", Block().W(5).T(u"t@school.example").b, true, 5, "t@school.example"},
        {"address up to the block's end", Block().W(0).W('a').W('@').W('b').b, true, 0, "a@b"},
        {"no window word", Block().b, false, 0, ""},
        {"a lone byte", Bytes{7}, false, 0, ""},
        {"the longest address", Block().W(2).T(std::u16string(kMaxMailAddress, u'a')).b, true, 2,
         std::string(kMaxMailAddress, 'a')},
        {"one character too long", Block().W(2).T(std::u16string(kMaxMailAddress + 1, u'a')).b, true, 2, ""},
        {"past ASCII", Block().W(1).T(u"\u00e9@b").b, true, 1, ""},
        {"a line end", Block().W(1).T(u"a@b\r\nDATA").b, true, 1, ""},
    };
    for (const Case& c : cases) {
        const auto m = ReadMail(c.block);
        // There are two ways to fail: without a full window word there is no value, while an
        // unusable address leaves the window readable and the address empty. Too long or wrong
        // addresses are dropped whole, not cut.
        ASSERT_EQ(m.has_value(), c.read) << c.what;
        // Blocks refused as expected have nothing to compare, and m must not be dereferenced.
        if (!m) continue;
        EXPECT_EQ(m->window, c.window) << c.what;
        EXPECT_EQ(m->address, c.address) << c.what;
    }
}

TEST(OutsideCommands, HtmlAddressIsTheWholeBoundedTextWithADriveUnderscoreReadAsColon) {
    struct Case {
        const char* what;
        Bytes block;
        // Unlike the mail reader, an unusable address gives no value here instead of an empty
        // string.
        std::optional<std::string> address;
    } cases[] = {
        // The address begins at the first word: nothing of it is taken for a window number or a length.
        {"a page of the lesson", Block().T(u"page.htm").b, "page.htm"},
        {"a drive with an underscore", Block().T(u"c_\\lessons\\p.htm").b, "c:\\lessons\\p.htm"},
        {"an underscore elsewhere stays", Block().T(u"my_page.htm").b, "my_page.htm"},
        {"a web address", Block().T(u"http://127.0.0.1:8000/a_b.html").b, "http://127.0.0.1:8000/a_b.html"},
        {"up to the block's end", Block().W('a').W('.').W('h').b, "a.h"},
        {"the longest", Block().T(std::u16string(kMaxHtmlAddress, u'a')).b, std::string(kMaxHtmlAddress, 'a')},
        {"one too long", Block().T(std::u16string(kMaxHtmlAddress + 1, u'a')).b, std::nullopt},
        {"empty", Block().T(u"").b, std::nullopt},
        {"no block", Block().b, std::nullopt},
        {"an Arabic letter is no command", Block().T(u"\u0627.htm").b, std::nullopt},
        {"a space", Block().T(u"a b.htm").b, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadHtmlAddress(c.block), c.address) << c.what;

    // What the view opens: web pages over http and https as they stand, page files of the lesson's folder; no
    // other scheme and no drive (the escapes of page names: the compiler's checks test them with the player's).
    for (const char* url : {"http://a/b", "https://x", "HTTP://a/%2e%2e/b"}) {
        // The target must equal the address exactly: the upper-case scheme and the %2e escapes are
        // kept, not normalised.
        const auto page = HtmlPageOf(url);
        EXPECT_TRUE(page && page->web && page->target == url) << url;
    }
    // A web address needs something after the slashes. A drive path is refused here even though
    // ReadHtmlAddress turns "c_\" into "c:\", so reading an address does not mean that it can be
    // opened.
    for (const char* other : {"about:welcome", "file:///c:/a.htm", "javascript:x", "c:\\a.htm", "\\a.htm", "http:",
                              "http://"}) {
        std::string why;
        EXPECT_FALSE(HtmlPageOf(other, &why)) << other;
        EXPECT_FALSE(why.empty()) << other;
    }
    // A name without a scheme is a page file, marked by web being false.
    const auto file = HtmlPageOf("sub/page.htm");
    EXPECT_TRUE(file && !file->web && file->target == "sub/page.htm");
}

TEST(OutsideCommands, SelectWindowStartsOnTheFirstWindowThereAndTakesOnlyTutorialsThere) {
    struct Case {
        const char* what;
        // The flags are text, question, directions, then the list of tutorials, in which index 2
        // is the third.
        WindowsPresent present;
        // The first window present in the order Text, Question, Directions is checked, and a
        // tutorial when none of these is there.
        WindowChoice checked;
        bool tutorial;
    } cases[] = {
        {"only the Question window", {false, true, false, {}}, WindowChoice::Question, false},
        {"Text before Question", {true, true, true, {}}, WindowChoice::Text, false},
        {"Directions", {false, false, true, {}}, WindowChoice::Directions, false},
        {"a tutorial alone", {false, false, false, {false, false, true}}, WindowChoice::Tutorial, true},
        {"nothing", {}, WindowChoice::None, false},
    };
    for (const Case& c : cases) {
        const SelectionStart s = StartSelection(c.present);
        EXPECT_EQ(s.checked, c.checked) << c.what;
        EXPECT_EQ(s.tutorial, c.tutorial) << c.what;
        EXPECT_EQ(s.text, c.present.text) << c.what;
    }
    WindowsPresent p;
    // Tutorials are numbered from 1 but stored from 0, so indexes 0 and 11 are numbers 1 and 12.
    p.tutorials[0] = p.tutorials[11] = true;
    EXPECT_EQ(TutorialChoice("1", p), 1);
    EXPECT_EQ(TutorialChoice(" 12 ", p), 12);
    // 0 and 13 are out of range, 2 is in range but absent, and "001" is refused although its value
    // would be 1.
    for (const char* bad : {"0", "13", "2", "", "x", "1a", "001"}) EXPECT_FALSE(TutorialChoice(bad, p)) << bad;
}

}  // namespace
