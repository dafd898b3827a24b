// The text services under Wine, bound by ordinal as their callers bind them: the string helpers (with
// sentinel-filled buffers, so that a write past the terminator shows), the line readers over files opened
// with OpenFile, and the run request handed from one process to another.
#include "suite/ovtxt/TextServices.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text-services library, loaded for a test.
struct Ovtxt : ovtest::Library {
    Ovtxt() : Library(L"ovtxt.dll") {}
    // The bare module handle, for looking up exports by name; At takes an ordinal.
    HMODULE Dll() const { return Module(); }
};

// Not zero and not in any expected text, so a unit that was overwritten or taken for a terminator
// shows. The 8-bit buffers are filled with 0x7F for the same purpose.
constexpr wchar_t kSentinel = 0x7F7F;

// Looks up each export by number and by name and wants one address from both. Callers bind by
// number, so a renumbered export would hand them another function under the old number.
TEST(TextServicesExports, EveryOrdinalIsItsName) {
    Ovtxt ovtxt;
    ASSERT_NE(ovtxt.Dll(), nullptr);
    struct Export {
        int ordinal;
        const char* name;
    };
    // The numbers 4 and 13 are not in the table.
    const Export kExports[] = {
        {1, "lzelCompileInclude"}, {2, "lzelCompileLesson"},
        {3, "lzelstrncmp"},     {5, "lzelstrcmpA"},     {6, "lzelstrcmp"},       {7, "lzelstrcat"},
        {8, "lzelstrlen"},      {9, "lzelstrncpyToA"},  {10, "lzelstrcpyToA"},   {11, "lzelstrncpy"},
        {12, "lzelstrstrA"},    {14, "lzelstrchr"},     {15, "lzelstrcpy"},      {16, "lzelstrchr2"},
        {17, "lzelstrcatA"},    {18, "lzelstrcpyFromA"}, {19, "lzelfgets"},      {20, "lzelfgetws"},
        {21, "lzelstrclipA"},   {22, "lzelstrltrim"},   {23, "lzelSetRunScript"}, {24, "lzelGetRunScript"},
    };
    for (const Export& e : kExports) {
        FARPROC byOrdinal = GetProcAddress(ovtxt.Dll(), MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byOrdinal, nullptr) << e.ordinal;
        EXPECT_EQ(byOrdinal, GetProcAddress(ovtxt.Dll(), e.name)) << e.name;
    }
    // This one is looked up by name alone, as the copy test below does too.
    EXPECT_NE(GetProcAddress(ovtxt.Dll(), "lzelstrnwordcpy"), nullptr);
}

TEST(StringHelpers, ComparisonsAndLength) {
    Ovtxt ovtxt;
    // decltype takes each function's type from the header, so calls through the pointer use the
    // declared parameters and calling convention.
    auto strncmp_ = ovtxt.At<decltype(lzelstrncmp)>(3);
    auto strcmpA = ovtxt.At<decltype(lzelstrcmpA)>(5);
    auto strcmp_ = ovtxt.At<decltype(lzelstrcmp)>(6);
    auto strlen_ = ovtxt.At<decltype(lzelstrlen)>(8);
    // ASSERT and not EXPECT: a missing export must end the test before it is called through a null
    // pointer.
    ASSERT_TRUE(strncmp_ && strcmpA && strcmp_ && strlen_);

    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int n;
        bool equalN;    // the first n units
        bool equal;     // the whole strings
    };
    // The rows stand on both sides of the limit. "ab" and "abc" agree for n = 2, but for n = 3 the
    // terminator meets 'c'. With n = 0 nothing is compared, so "a" and "b" count as equal.
    const Case kCases[] = {
        {L"", L"", 5, true, true},
        {L"abc", L"abc", 3, true, true},
        {L"abcd", L"abce", 3, true, false},
        {L"abcd", L"abce", 4, false, false},
        {L"ab", L"abc", 2, true, false},
        {L"ab", L"abc", 3, false, false},
        {L"\u00e9t\u00e9", L"\u00e9t\u00e9", 9, true, true},
        {L"a", L"b", 0, true, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(strncmp_(c.a, c.b, c.n) == 0, c.equalN) << "\"" << c.a << "\" \"" << c.b << "\" " << c.n;
        EXPECT_EQ(strcmp_(c.a, c.b) == 0, c.equal) << "\"" << c.a << "\" \"" << c.b << "\"";
    }
    // The table tests only for zero; these two pin the sign, which a caller that sorts depends on.
    EXPECT_LT(strcmp_(L"abc", L"abd"), 0);
    EXPECT_GT(strncmp_(L"b", L"a", 1), 0);

    // A wide string against an 8-bit one. A string that is only the beginning of the other must
    // differ, whichever side it is on.
    EXPECT_EQ(strcmpA(L"Lesson 12", "Lesson 12"), 0);
    EXPECT_NE(strcmpA(L"Lesson 12", "Lesson 1"), 0);
    EXPECT_NE(strcmpA(L"Lesson 1", "Lesson 12"), 0);
    EXPECT_EQ(strcmpA(L"", ""), 0);

    EXPECT_EQ(strlen_(L""), 0);
    EXPECT_EQ(strlen_(L"four"), 4);
    // 70,000 units are more than 16 bits can count. A count that wrapped round would give 4464.
    const std::wstring huge(70000, L'x');
    EXPECT_EQ(strlen_(huge.c_str()), 0xFFFF) << "a 16-bit count stops at its largest value";
}

TEST(StringHelpers, LimitedCopiesStopAtTheLimitAndAlwaysEnd) {
    Ovtxt ovtxt;
    auto strncpyToA = ovtxt.At<decltype(lzelstrncpyToA)>(9);
    auto strncpy_ = ovtxt.At<decltype(lzelstrncpy)>(11);
    auto strnwordcpy = reinterpret_cast<decltype(&lzelstrnwordcpy)>(
        reinterpret_cast<void*>(GetProcAddress(ovtxt.Dll(), "lzelstrnwordcpy")));
    ASSERT_TRUE(strncpyToA && strncpy_ && strnwordcpy);

    // Room for n + 1 units: a large limit, an exact one and one short.
    struct Case {
        int n;
        const char* want;
    };
    // n does not count the terminator: with n = 4 "hello" becomes "hell" with its terminator in
    // the fifth place, and with n = 0 only the terminator is written.
    const Case kCases[] = {{10, "hello"}, {5, "hello"}, {4, "hell"}, {0, ""}};
    for (const Case& c : kCases) {
        std::vector<wchar_t> wide(16, kSentinel);
        EXPECT_EQ(strncpy_(wide.data(), L"hello", c.n), wide.data());
        EXPECT_EQ(std::wstring(wide.data()), std::wstring(c.want, c.want + std::strlen(c.want))) << c.n;
        // For n = 10 this also shows that the rest is not filled with zeros, as the C library's
        // strncpy would do: "hello" and its terminator take places 0 to 5, and place 6 must be
        // untouched.
        EXPECT_EQ(wide[std::strlen(c.want) + 1], kSentinel) << "wrote past the terminator, n = " << c.n;

        std::vector<char> narrow(16, 0x7F);
        EXPECT_EQ(strncpyToA(narrow.data(), L"hello", c.n), narrow.data());
        EXPECT_STREQ(narrow.data(), c.want) << c.n;
        EXPECT_EQ(narrow[std::strlen(c.want) + 1], 0x7F) << "wrote past the terminator, n = " << c.n;

        std::vector<wchar_t> widened(16, kSentinel);
        EXPECT_EQ(strnwordcpy(widened.data(), "hello", c.n), widened.data());
        EXPECT_EQ(std::wstring(widened.data()), std::wstring(c.want, c.want + std::strlen(c.want))) << c.n;
        EXPECT_EQ(widened[std::strlen(c.want) + 1], kSentinel) << "wrote past the terminator, n = " << c.n;
    }

    // A character the code page writes in more than one byte never takes the copy past n bytes.
    char cjk[8] = {};
    // The length is given as 1, so no terminator is counted and the result is the bytes this one
    // character takes in the current code page. That differs between systems, so the checks below
    // are made to hold for either size.
    const int cjkBytes = WideCharToMultiByte(CP_ACP, 0, L"\u4e2d", 1, cjk, sizeof cjk, nullptr, nullptr);
    std::vector<char> narrow(8, 0x7F);
    // After 'a' one byte of the limit is left, which is too little for a character of two bytes.
    strncpyToA(narrow.data(), L"a\u4e2d", 2);
    EXPECT_LE(std::strlen(narrow.data()), 2u);
    EXPECT_EQ(narrow[std::strlen(narrow.data()) + 1], 0x7F);
    // Where the character takes a single byte it fits exactly, and must be the byte the system
    // conversion gave above.
    if (cjkBytes == 1) {
        EXPECT_STREQ(narrow.data(), (std::string("a") + cjk[0]).c_str());
    }
}

TEST(StringHelpers, CopiesWideningAndNarrowing) {
    Ovtxt ovtxt;
    auto strcat_ = ovtxt.At<decltype(lzelstrcat)>(7);
    auto strcpyToA = ovtxt.At<decltype(lzelstrcpyToA)>(10);
    auto strcpy_ = ovtxt.At<decltype(lzelstrcpy)>(15);
    auto strcatA = ovtxt.At<decltype(lzelstrcatA)>(17);
    auto strcpyFromA = ovtxt.At<decltype(lzelstrcpyFromA)>(18);
    ASSERT_TRUE(strcat_ && strcpyToA && strcpy_ && strcatA && strcpyFromA);

    // One buffer is used throughout, so each call must find the end left by the one before.
    std::vector<wchar_t> w(32, kSentinel);
    strcpy_(w.data(), L"Task ");
    strcatA(w.data(), "12");
    strcat_(w.data(), L": ");
    EXPECT_EQ(std::wstring(w.data()), L"Task 12: ");
    // "Task 12: " is 5 + 2 + 2 = 9 units, the terminator is in place 9, and place 10 must still be
    // the sentinel.
    EXPECT_EQ(w[10], kSentinel);

    // A byte above 0x7F widens as the ANSI code page says, and narrows back to itself.
    const char high[] = "caf\xe9";
    wchar_t expected[8] = {};
    // The expected text comes from the system's own conversion, so the test is not tied to one
    // code page.
    MultiByteToWideChar(CP_ACP, 0, high, -1, expected, 8);
    strcpyFromA(w.data(), high);
    EXPECT_EQ(std::wstring(w.data()), std::wstring(expected));
    char back[8] = {};
    strcpyToA(back, w.data());
    EXPECT_STREQ(back, high);

    // A character the code page lacks narrows to '?', never to a look-alike.
    char odd[8] = {};
    // The look-alike here would be the plain '/'.
    strcpyToA(odd, L"\u2215x");   // division slash
    EXPECT_STREQ(odd, "?x");
}

TEST(StringHelpers, SearchesCutsAndTrims) {
    Ovtxt ovtxt;
    auto strstrA = ovtxt.At<decltype(lzelstrstrA)>(12);
    auto strchr_ = ovtxt.At<decltype(lzelstrchr)>(14);
    auto strchr2 = ovtxt.At<decltype(lzelstrchr2)>(16);
    auto strclipA = ovtxt.At<decltype(lzelstrclipA)>(21);
    auto strltrim = ovtxt.At<decltype(lzelstrltrim)>(22);
    ASSERT_TRUE(strstrA && strchr_ && strchr2 && strclipA && strltrim);

    const wchar_t* s = L"the cat sat";
    // The result points into the searched string itself, and an empty search text is found at its
    // start.
    EXPECT_EQ(strstrA(s, "cat"), s + 4);
    EXPECT_EQ(strstrA(s, "dog"), nullptr);
    EXPECT_EQ(strstrA(s, ""), s);

    // Cutting a list: pieces in turn, null when the separator is gone, then the rest with 0.
    wchar_t list[] = L"1,2,,4";
    // A null first argument goes on from the place kept by the last call. Unlike strtok, two
    // separators in a row give an empty piece. The call that finds no comma returns null but
    // leaves the "4" to be fetched with 0, and after that nothing is left.
    EXPECT_EQ(std::wstring(strchr_(list, L',')), L"1");
    EXPECT_EQ(std::wstring(strchr_(nullptr, L',')), L"2");
    EXPECT_EQ(std::wstring(strchr_(nullptr, L',')), L"");
    EXPECT_EQ(strchr_(nullptr, L','), nullptr);
    EXPECT_EQ(std::wstring(strchr_(nullptr, 0)), L"4");
    EXPECT_EQ(strchr_(nullptr, L','), nullptr);

    const wchar_t* table = L"+-=$";
    EXPECT_EQ(strchr2(table, L'='), table + 2);
    EXPECT_EQ(strchr2(table, L'x'), nullptr);
    // Looking for 0 finds nothing, where the C library's wcschr would return the address of the
    // terminator.
    EXPECT_EQ(strchr2(table, 0), nullptr);

    struct Clip {
        const char* line;
        const char* want;
    };
    // Only the line end is cut, with or without a carriage return. A line without one is
    // unchanged, and the 0x1A character is ordinary text.
    for (const Clip& c : {Clip{"abc\r\n", "abc"}, Clip{"abc\n", "abc"}, Clip{"abc", "abc"}, Clip{"\r\n", ""},
                          Clip{"\x1a\r\n", "\x1a"}}) {
        // Each line is copied first, since the function cuts in place and a literal must not be
        // written to.
        char buf[16];
        std::strcpy(buf, c.line);
        EXPECT_STREQ(strclipA(buf), c.want);
    }

    wchar_t answer[] = L" \t  le chat ";
    // The text is moved down to the start of the buffer, so the same pointer comes back and stays
    // good for a caller that keeps it. Blanks at the end remain.
    EXPECT_EQ(strltrim(answer), answer);
    EXPECT_EQ(std::wstring(answer), L"le chat ");
}

// Opens a file as the callers do, with OpenFile.
class OpenedFile {
public:
    explicit OpenedFile(const std::wstring& path) {
        // OpenFile takes an 8-bit path, so the wide one is converted to the ANSI code page first.
        char narrow[MAX_PATH] = {};
        WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, MAX_PATH, nullptr, nullptr);
        OFSTRUCT of{};
        file_ = OpenFile(narrow, &of, OF_READ);
    }
    ~OpenedFile() {
        // A failed open leaves HFILE_ERROR, which must not be closed. Tests check Get() before
        // they read.
        if (file_ != HFILE_ERROR) _lclose(file_);
    }
    // A copy would close the same handle a second time.
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    HFILE Get() const { return file_; }

private:
    HFILE file_ = HFILE_ERROR;
};

TEST(LineReaders, EightBitLinesKeepTheirEndsAndLongLinesComeInPieces) {
    Ovtxt ovtxt;
    auto fgets_ = ovtxt.At<decltype(lzelfgets)>(19);
    ASSERT_TRUE(fgets_);
    ovtest::TempFolder dir;
    ASSERT_TRUE(dir.Write(L"lines.txt", std::string("[Section]\r\nkey=1\n\nabcdefghij\n\x1a\r\nlast")));
    OpenedFile file(dir.File(L"lines.txt"));
    ASSERT_NE(file.Get(), HFILE_ERROR);

    std::vector<std::string> lines;
    // Eight bytes hold seven characters and the terminator, so "[Section]" with its line end comes
    // as "[Sectio" and "n]\r\n".
    char buf[8];
    std::memset(buf, 0x7F, sizeof buf);
    while (fgets_(buf, 8, file.Get())) {
        lines.push_back(buf);
        ASSERT_LT(std::strlen(buf), 8u);
    }
    // The pieces put together give the file back unchanged. The 0x1A character does not end the
    // reading, and the last line comes without a line end because it has none.
    const std::vector<std::string> want = {"[Sectio", "n]\r\n", "key=1\n", "\n", "abcdefg", "hij\n", "\x1a\r\n",
                                           "last"};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(fgets_(buf, 8, file.Get()), nullptr) << "still the end";
    // A size of 1 has room for the terminator only. Returning an empty string instead of null
    // would keep a reading loop going for ever.
    EXPECT_EQ(fgets_(buf, 1, file.Get()), nullptr) << "no room for a character";
    EXPECT_EQ(fgets_(buf, 8, HFILE_ERROR), nullptr);
}

TEST(LineReaders, WideLinesEndAtLineFeeds) {
    Ovtxt ovtxt;
    auto fgetws_ = ovtxt.At<decltype(lzelfgetws)>(20);
    ASSERT_TRUE(fgetws_);
    const std::wstring text = L"\u03b1\u03b2\r\n\u4e2d\n\nlast";
    // A wchar_t is two bytes on Windows, so the string's memory is already the UTF-16LE content of
    // the file.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    bytes += 'x';   // a stray odd byte at the end is no character
    ovtest::TempFolder dir;
    ASSERT_TRUE(dir.Write(L"wide.txt", bytes));
    OpenedFile file(dir.File(L"wide.txt"));
    ASSERT_NE(file.Get(), HFILE_ERROR);

    std::vector<std::wstring> lines;
    wchar_t buf[2000];
    while (fgetws_(buf, 2000, file.Get())) lines.push_back(buf);
    // Only the line feed ends a line; the carriage return before it stays part of the text.
    const std::vector<std::wstring> want = {L"\u03b1\u03b2\r\n", L"\u4e2d\n", L"\n", L"last"};
    EXPECT_EQ(lines, want);
}

TEST(RunRequest, TakenOnceWithItsRanges) {
    Ovtxt ovtxt;
    auto set = ovtxt.At<decltype(lzelSetRunScript)>(23);
    auto get = ovtxt.At<decltype(lzelGetRunScript)>(24);
    ASSERT_TRUE(set && get);
    // The loop after this takes any waiting request, since one left by another test would be
    // fetched in place of the one stored here. GlobalFree accepts the null that a request without
    // ranges gives.
    LPSTR path = nullptr, ranges = nullptr;
    while (get(&path, &ranges)) GlobalFree(ranges);   // nothing left from elsewhere

    // The full 260 bytes matter: set looks for the terminator within a block of that size, as the
    // last case of this test shows.
    char lesson[260] = "C:\\lessons\\cats.obj";
    char skip[] = "1--3,5--9";
    set(lesson, skip);
    ASSERT_TRUE(get(&path, &ranges));
    EXPECT_STREQ(path, lesson);
    ASSERT_NE(ranges, nullptr);
    EXPECT_STREQ(ranges, skip);
    // GlobalFree returns null on success. Only the ranges are freed; the path is not the caller's
    // to free.
    EXPECT_EQ(GlobalFree(ranges), nullptr) << "the range block is the caller's to free";
    EXPECT_FALSE(get(&path, &ranges)) << "a request is taken once";

    set(lesson, nullptr);
    ASSERT_TRUE(get(&path, &ranges));
    // The variable still held the address of the block freed above, so null here shows that get
    // writes it for a request without ranges.
    EXPECT_EQ(ranges, nullptr) << "the whole lesson";

    // A path without its terminator in 260 bytes is no request, and the one before it is gone too.
    set(lesson, skip);
    char unterminated[260];
    // Fills every byte, so there is no terminator to find. The good request stored just before
    // must not come back in its place.
    std::memset(unterminated, 'x', sizeof unterminated);
    set(unterminated, nullptr);
    EXPECT_FALSE(get(&path, &ranges));
}

// Runs the helper program with `args` and gives its exit code.
DWORD RunHelper(const std::wstring& args) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    // The helper is expected in the same folder as the test program.
    exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"ovtxt_request_helper.exe";
    // The program's own path goes first, in quotation marks, because the helper reads its
    // arguments from argv[1] on.
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line it is given, so it gets the string's own buffer
    // and not a constant.
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return DWORD(-1);
    // If the wait runs out, the exit code reads as STILL_ACTIVE (259), which matches neither the 0
    // nor the 3 that the tests expect.
    WaitForSingleObject(pi.hProcess, ovtest::Bound(30000));
    DWORD code = DWORD(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(RunRequest, StoredInOneProcessAndFetchedInAnother) {
    Ovtxt ovtxt;
    auto set = ovtxt.At<decltype(lzelSetRunScript)>(23);
    auto get = ovtxt.At<decltype(lzelGetRunScript)>(24);
    ASSERT_TRUE(set && get);
    LPSTR path = nullptr, ranges = nullptr;
    while (get(&path, &ranges)) GlobalFree(ranges);

    // The authoring side in another process, which has ended before the fetch.
    ASSERT_EQ(RunHelper(L"set \"C:\\My Lessons\\verbs.obj\" 2--4,6"), 0u);
    ASSERT_TRUE(get(&path, &ranges));
    EXPECT_STREQ(path, "C:\\My Lessons\\verbs.obj");
    ASSERT_NE(ranges, nullptr);
    EXPECT_STREQ(ranges, "2--4,6");
    GlobalFree(ranges);

    // And the other way round: stored here, fetched by the other process.
    char lesson[260] = "D:\\x\\whole.obj";
    set(lesson, nullptr);
    ovtest::TempFolder dir;
    const std::wstring out = dir.File(L"fetched.txt");
    // The helper exits with 0 only after it has fetched a request and written the file.
    ASSERT_EQ(RunHelper(L"get \"" + out + L"\""), 0u);
    std::ifstream in(std::filesystem::path(out), std::ios::binary);
    std::stringstream fetched;
    fetched << in.rdbuf();
    EXPECT_EQ(fetched.str(), "D:\\x\\whole.obj\n<none>");
    EXPECT_FALSE(get(&path, &ranges)) << "taken by the other process";
    // 3 is the helper's code for no request waiting.
    EXPECT_EQ(RunHelper(L"get \"" + out + L"\""), 3u) << "nothing is waiting";
}

}  // namespace

// The compiler's entry as the player calls it: a script in a folder gets its compiled lesson beside it; a broken
// script gets a log and no compiled lesson.
TEST(ScriptCompiler, CompilesALessonBesideItsScript) {
    Ovtxt ovtxt;
    auto compile = ovtxt.At<decltype(lzelCompileLesson)>(2);
    ASSERT_NE(compile, nullptr);
    ovtest::TempFolder dir;
    // The sample is copied first, because the compiled lesson is written beside its script and
    // must not land in the source folder.
    ASSERT_TRUE(CopyFileW(ovtest::SourcePath(L"data\\lessons\\twochoice.zel").c_str(),
                          dir.File(L"twochoice.zel").c_str(), FALSE));
    std::string script;
    // With no buffer the call returns the size needed, and a length of -1 makes that include the
    // terminator. The string therefore ends in a zero of its own, which does no harm when it is
    // passed as c_str().
    script.resize(size_t(WideCharToMultiByte(CP_ACP, 0, dir.File(L"twochoice.zel").c_str(), -1, nullptr, 0, nullptr,
                                             nullptr)));
    WideCharToMultiByte(CP_ACP, 0, dir.File(L"twochoice.zel").c_str(), -1, script.data(), int(script.size()), nullptr,
                        nullptr);
    EXPECT_TRUE(compile(script.c_str()));
    EXPECT_NE(GetFileAttributesW(dir.File(L"twochoice.ovl").c_str()), INVALID_FILE_ATTRIBUTES);

    // A script that is not one: no compiled lesson, a log beside it.
    ASSERT_TRUE(dir.Write(L"broken.zel", "not a lesson script"));
    // Cutting after the last backslash also drops that extra zero; a name appended behind it would
    // never be seen.
    const std::string broken = script.substr(0, script.rfind('\\') + 1) + "broken.zel";
    EXPECT_FALSE(compile(broken.c_str()));
    // The lesson must be missing and the log present, so a caller that looks only at the files can
    // tell failure from success.
    EXPECT_EQ(GetFileAttributesW(dir.File(L"broken.ovl").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(dir.File(L"broken.log").c_str()), INVALID_FILE_ATTRIBUTES);
    // A null path is refused like a bad script and must not crash the caller.
    EXPECT_FALSE(compile(nullptr));
}
