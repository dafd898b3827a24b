/*
 * Checks the path helpers against tables of literal paths: taking a path apart, joining a folder
 * and a name, and quoting for a Windows or POSIX command line. The helpers work on text alone, so
 * none of the paths has to exist. Most rows use 8-bit text, and a few wide and 16-bit calls after
 * them confirm that the templates behave the same for other character types.
 */
#include "base/core/PathNames.h"

#include <gtest/gtest.h>

namespace {

TEST(PathNamesTest, PartsOfAPath) {
    struct Case {
        std::string_view path, folder, name, extension, withoutExtension;
    };
    // Several rows put a dot in a folder's name, which must not count as an extension. In
    // "C:\file.txt" the name starts at 3, and dropping the separator would leave only the drive,
    // so the folder stays "C:\". A doubled separator is dropped whole from the folder but kept by
    // WithoutExtension, which cuts only at the dot.
    static constexpr Case kCases[] = {
        {"C:\\Users\\j.smith\\clip", "C:\\Users\\j.smith", "clip", "", "C:\\Users\\j.smith\\clip"},
        {"C:\\Users\\j.smith\\clip.wav", "C:\\Users\\j.smith", "clip.wav", "wav", "C:\\Users\\j.smith\\clip"},
        {"/home/ana/.cache/orvan/a.b.mmd", "/home/ana/.cache/orvan", "a.b.mmd", "mmd", "/home/ana/.cache/orvan/a.b"},
        {"Lab Jos\xC3\xA9.v2/unit 1.zel", "Lab Jos\xC3\xA9.v2", "unit 1.zel", "zel", "Lab Jos\xC3\xA9.v2/unit 1"},
        {"lessons\\trailing.", "lessons", "trailing.", "", "lessons\\trailing"},
        {"mixed/folder.d\\name", "mixed/folder.d", "name", "", "mixed/folder.d\\name"},
        {"name.ext", "", "name.ext", "ext", "name"},
        {"", "", "", "", ""},
        {"C:\\file.txt", "C:\\", "file.txt", "txt", "C:\\file"},
        {"C:file.txt", "C:", "file.txt", "txt", "C:file"},
        {"C:\\", "C:\\", "", "", "C:\\"},
        {"\\top.ini", "\\", "top.ini", "ini", "\\top"},
        {"\\\\server.school\\share\\unit.zel", "\\\\server.school\\share", "unit.zel", "zel", "\\\\server.school\\share\\unit"},
        {"folder.v2\\\\double.wav", "folder.v2", "double.wav", "wav", "folder.v2\\\\double"},
        {"folder.v2\\", "folder.v2", "", "", "folder.v2\\"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(base::FolderOf(c.path), c.folder);
        EXPECT_EQ(base::FileNameOf(c.path), c.name);
        EXPECT_EQ(base::ExtensionOf(c.path), c.extension);
        EXPECT_EQ(base::WithoutExtension(c.path), c.withoutExtension);
    }
    // Wide and 16-bit text take the same rules.
    EXPECT_EQ(base::ExtensionOf(std::wstring(L"C:\\Lecciones de Jos\u00E9.v2\\clip")), L"");
    EXPECT_EQ(base::FolderOf(u"C:\\\u039C\u03AC\u03B8\u03B7\u03BC\u03B1.v2\\a.ova"), u"C:\\\u039C\u03AC\u03B8\u03B7\u03BC\u03B1.v2");
    EXPECT_TRUE(base::HasExtension(L"a.b\\c.d"));
    // The only dot is at 1, before the name's start at 4, so it does not count.
    EXPECT_FALSE(base::HasExtension(L"a.b\\c"));
    // With no extension in the last component, the new one is added; in the next check ".zel" is
    // replaced.
    EXPECT_EQ(base::WithExtension(std::string("dir.v2\\unit"), "ovl"), "dir.v2\\unit.ovl");
    EXPECT_EQ(base::WithExtension(L"dir.v2\\unit.zel", L"ovl"), L"dir.v2\\unit.ovl");
}

TEST(PathNamesTest, Joining) {
    struct Case {
        std::string_view folder, name, joined;
    };
    static constexpr Case kCases[] = {
        {"C:\\Lab Jos\xC3\xA9.v2", "unit.zel", "C:\\Lab Jos\xC3\xA9.v2\\unit.zel"},
        {"C:\\Lab\\", "unit.zel", "C:\\Lab\\unit.zel"},
        {"C:", "unit.zel", "C:unit.zel"},
        {"/home/j.smith", "a b.txt", "/home/j.smith/a b.txt"},
        {"", "unit.zel", "unit.zel"},
        {"lessons", "\\unit.zel", "lessons\\unit.zel"},
    };
    for (const Case& c : kCases) EXPECT_EQ(base::JoinPath(c.folder, c.name), c.joined) << c.folder;
    EXPECT_EQ(base::JoinPath(std::u16string(u"C:\\\u65E5\u672C"), u"a.wav"), u"C:\\\u65E5\u672C\\a.wav");
}

TEST(PathNamesTest, QuotingForACommandLine) {
    struct Case {
        std::string_view arg, quoted;
    };
    // The closing backslash of "C:\with space\" is doubled, or it would escape the closing quote.
    // In the last row one backslash stands before a quote, so 1 * 2 + 1 = 3 are written ahead of
    // it.
    static constexpr Case kCases[] = {
        {"C:\\plain\\x.exe", "C:\\plain\\x.exe"},
        {"C:\\Lab Jos\xC3\xA9.v2\\x.exe", "\"C:\\Lab Jos\xC3\xA9.v2\\x.exe\""},
        {"", "\"\""},
        {"C:\\with space\\", "\"C:\\with space\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b c", "\"a\\\\\\\"b c\""},
    };
    for (const Case& c : kCases) EXPECT_EQ(base::QuoteArgument(c.arg), c.quoted) << c.arg;
    EXPECT_EQ(base::QuoteArgument(L"C:\\a b\\c.txt"), L"\"C:\\a b\\c.txt\"");

    // The apostrophe closes the quoted word, follows as an escaped quote, and a new quoted stretch
    // takes up the "s".
    EXPECT_EQ(base::ShellQuote("/tmp/Lab Jos\xC3\xA9.v2/it's"), "'/tmp/Lab Jos\xC3\xA9.v2/it'\\''s'");
}

}  // namespace
