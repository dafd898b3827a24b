// A school's records: a student logs in (a wrong password first), plays a sample lesson twice from the class's
// lesson folder, and the lesson and capture logs in the class's records folder hold a line per run and per
// judged answer; a lesson played for a score asks for the student's name and writes the transcript.
#include "player/app/tests/PlayerFixture.h"

#include "base/core/FileIO.h"
#include "player/app/win/Records.h"
#include "player/records/core/StudentRecords.h"
#include "player/windows/win/WinHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

std::u16string ReadLog(const std::wstring& path) {
    base::Bytes bytes;
    if (!base::ReadFileBytes(std::filesystem::path(path), 1 << 20, &bytes)) return {};
    EXPECT_GE(bytes.size(), 2u);
    if (bytes.size() >= 2) {
        EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xFE) << "no byte-order mark";
    }
    return records::DecodeLog(bytes);
}

std::vector<std::vector<std::u16string>> Rows(const std::u16string& log) {
    std::vector<std::vector<std::u16string>> rows;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find(u'\n', at);
        if (end == std::u16string::npos) end = log.size();
        std::vector<std::u16string> f;
        const std::u16string line = log.substr(at, end - at);
        size_t from = 0;
        for (size_t tab = line.find(u'\t'); tab != std::u16string::npos; tab = line.find(u'\t', from)) {
            f.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        EXPECT_EQ(from, line.size()) << "every field ends with a tab";
        rows.push_back(f);
        at = end + 1;
    }
    return rows;
}

std::string N(const std::u16string& s) { return base::NarrowAnsi(s); }

// Today's day number counted from 30 December 1899 through the system's file times.
long long TodayNumber() {
    SYSTEMTIME now{}, epoch{};
    GetLocalTime(&now);
    now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
    epoch.wYear = 1899;
    epoch.wMonth = 12;
    epoch.wDay = 30;
    FILETIME a{}, b{};
    SystemTimeToFileTime(&now, &a);
    SystemTimeToFileTime(&epoch, &b);
    const auto ticks = [](FILETIME f) { return (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return (long long)((ticks(a) - ticks(b)) / 864000000000ull);
}

bool IsDateTime(const std::u16string& s) {
    const size_t dot = s.find(u'.');
    if (dot == std::u16string::npos || s.size() - dot - 1 != 20) return false;
    const long long day = std::stoll(N(s.substr(0, dot)));
    const long long today = TodayNumber();
    return day == today || day == today - 1;   // a run across midnight
}

// Presses OK in `dialog` when the player refuses what it holds: the text of the player's box that says why, once
// that box has been answered and is gone.
std::wstring OkRefused(HWND dialog) {
    std::wstring text;
    {
        ovtest::DialogWatcher box(IDOK, 10000, player::ResourceString(IDS_PLAYER_TITLE));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        box.WaitHandled();
        text = box.Text();
    }
    for (DWORD i = 0; i < ovtest::Bound(500) && ovtest::FindShownDialog(player::ResourceString(IDS_PLAYER_TITLE)); ++i)
        Sleep(10);
    return text;
}

class RecordsTest : public PlayerAppTest {
protected:
    void SetUp() override {
        PlayerAppTest::SetUp();
        records_ = folder_.File(L"records");
        classRecords_ = folder_.File(L"records\\classA");
        CreateDirectoryW(records_.c_str(), nullptr);
        CreateDirectoryW(classRecords_.c_str(), nullptr);
        // Class "A" is not "BA"'s: the student's records go to the folder of their own class. The student list
        // has no signature and spreads over lines as it likes.
        WriteUtf16File(records_ + L"\\studrec.csv",
                       u"bea,pw,BA,3,-\r\nann,Secret,A,3,\r\n-\r\ncid,x,A,0,-\r\n");
        const std::u16string lessons(folder_.Path().begin(), folder_.Path().end());
        const std::u16string recs(classRecords_.begin(), classRecords_.end());
        WriteUtf16File(records_ + L"\\path.csv", u"BA,C:\\elsewhere,C:\\elsewhere,n\r\nA," + lessons + u"," + recs +
                                                     u",note\r\n");
        Set(L"Records", records_.c_str());
    }

    std::wstring records_, classRecords_;
};

TEST_F(RecordsTest, StudentLogsInAndEachRunAndAnswerIsLogged) {
    // The login: a wrong password is refused, the password box emptied and the login kept; then the right one.
    std::wstring refusal, passwordAfter, loginAfter;
    std::pair<DWORD, DWORD> loginSelected{0xDEADBEEF, 0xDEADBEEF};
    bool splashBeforeLogin = true;
    std::thread student([&] {
        HWND login = ovtest::WaitForShownDialog(L"Login Information");
        if (!login) return;
        splashBeforeLogin = FindWindowW(kSplashClass, nullptr) != nullptr;  // the splash follows the login
        SetDlgItemTextW(login, IDC_LOGIN_NAME, L"ann");
        SetDlgItemTextW(login, IDC_LOGIN_PASSWORD, L"secret");
        refusal = OkRefused(login);
        wchar_t text[64] = {};
        GetDlgItemTextW(login, IDC_LOGIN_PASSWORD, text, 64);
        passwordAfter = text;
        GetDlgItemTextW(login, IDC_LOGIN_NAME, text, 64);
        loginAfter = text;
        SendDlgItemMessageW(login, IDC_LOGIN_NAME, EM_GETSEL, WPARAM(&loginSelected.first), LPARAM(&loginSelected.second));
        SetDlgItemTextW(login, IDC_LOGIN_PASSWORD, L"Secret");
        ovtest::CaptureWindow(login, L"login_dialog");
        PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const bool started = Start("");
    student.join();
    ASSERT_TRUE(started);
    EXPECT_FALSE(splashBeforeLogin);
    EXPECT_EQ(refusal, L"Incorrect login name or password.");
    EXPECT_EQ(passwordAfter, L"");
    EXPECT_EQ(loginAfter, L"ann");
    EXPECT_EQ(loginSelected, (std::pair<DWORD, DWORD>{0, 3}));  // selected whole, to be typed again
    EXPECT_EQ(StudentLoginName(), u"ann");

    const std::vector<std::u16string> answers = {u"bonsoir", u"bonjour", u"HOLA", u"καλημερα",
                                                 u"привет", u"こんにちは\n", u"שלום"};
    for (int run = 1; run <= 2; ++run) {
        const PlayResult r = PlayLesson("lessons\\greetings.ovl", answers);
        ASSERT_TRUE(r.ended) << run;
        EXPECT_EQ(r.LastBox(), Summary(6, 6, 5, 1, 0, L"5.5"));
    }

    const auto rec = Rows(ReadLog(classRecords_ + L"\\greetings.ovl_rec.csv"));
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0], (std::vector<std::u16string>{u"USERID", u"LESSON_ATTEMPT", u"DATE/TIME", u"NUMBER_CORRECT",
                                                    u"NUMBER_ATTEMPTED"}));
    for (size_t run = 1; run <= 2; ++run) {
        ASSERT_EQ(rec[run].size(), 5u);
        EXPECT_EQ(rec[run][0], u"ann");
        EXPECT_EQ(rec[run][1], run == 1 ? u"1" : u"2");
        EXPECT_TRUE(IsDateTime(rec[run][2])) << N(rec[run][2]);
        EXPECT_EQ(rec[run][3], u"6");
        EXPECT_EQ(rec[run][4], u"6");
    }

    const auto cap = Rows(ReadLog(classRecords_ + L"\\greetings.ovl_cap.csv"));
    ASSERT_EQ(cap.size(), 1 + 2 * answers.size());
    EXPECT_EQ(cap[0].size(), 8u);
    EXPECT_EQ(cap[0][7], u"TIME_ON_TASK");
    const char16_t* tasks[] = {u"fr1", u"fr1", u"es1", u"el1", u"ru1", u"ja1", u"he1"};
    const char16_t* attempts[] = {u"1", u"2", u"1", u"1", u"1", u"1", u"1"};
    for (size_t i = 1; i < cap.size(); ++i) {
        const size_t k = (i - 1) % answers.size();
        const auto& f = cap[i];
        ASSERT_EQ(f.size(), 8u) << i;
        EXPECT_EQ(f[0], u"ann");
        EXPECT_TRUE(IsDateTime(f[1])) << N(f[1]);
        EXPECT_EQ(f[2], i <= answers.size() ? u"1" : u"2") << i;   // the second run counts on from the first
        EXPECT_EQ(f[3], tasks[k]) << i;
        EXPECT_EQ(f[4], attempts[k]) << i;
        EXPECT_EQ(f[5], k == 0 ? u"Incorrect" : u"Correct") << i;
        // The Hebrew answer keeps the right-to-left embedding that the answer field put around it; the Enter
        // that committed the Japanese one is no part of it.
        std::u16string answer = answers[k];
        std::erase(answer, u'\n');
        EXPECT_EQ(f[6], k == 6 ? u"\u202B" + answer + u"\u202C" : answer) << i;
        EXPECT_EQ(f[7].rfind(u"0.", 0), 0u) << N(f[7]);
        EXPECT_EQ(f[7].size(), 32u) << N(f[7]);
    }
    // Nothing reached the other class's folder or the lesson folder.
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"greetings.ovl_rec.csv").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A class of 500 whose passwords a teacher typed as text: the login box comes at once, with the list untouched,
// and a login longer than eight letters, typed as a student types it, logs in; that student's password alone
// is then kept as its salted hash, and the list logs every student in as before.
TEST_F(RecordsTest, LongLoginLogsInAndOnlyItsPasswordIsHashed) {
    std::u16string list = u"bea,pw,BA,3,-\r\nmaximilian.rossi\tPass word 1\tA\t0\t-\r\n";
    for (int i = 3; i <= 500; ++i) {
        const std::string n = std::to_string(i);
        list += u"s" + std::u16string(n.begin(), n.end()) + u",pw" + std::u16string(n.begin(), n.end()) + u",A,1,-\r\n";
    }
    WriteUtf16File(records_ + L"\\studrec.csv", list);
    base::Bytes atBox;
    std::wstring typedLogin;
    std::thread student([&] {
        HWND login = ovtest::WaitForShownDialog(L"Login Information");
        if (!login) return;
        base::ReadFileBytes(std::filesystem::path(records_ + L"\\studrec.csv"), 1 << 20, &atBox);
        typedLogin = ovtest::TypeInto(GetDlgItem(login, IDC_LOGIN_NAME), L"maximilian.rossi");
        SetDlgItemTextW(login, IDC_LOGIN_PASSWORD, L"Pass word 1");
        ovtest::CaptureWindow(login, L"login_dialog_long_name");
        PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const bool ok = Start("");
    student.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(records::DecodeLog(atBox), list) << "nothing is hashed before the box";
    EXPECT_EQ(typedLogin, L"maximilian.rossi");
    EXPECT_EQ(StudentLoginName(), u"maximilian.rossi");

    base::Bytes bytes;
    ASSERT_TRUE(base::ReadFileBytes(std::filesystem::path(records_ + L"\\studrec.csv"), 1 << 20, &bytes));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_FALSE(bytes[0] == 0xFF && bytes[1] == 0xFE) << "the list keeps having no byte-order mark";
    const std::u16string text = records::DecodeLog(bytes);
    EXPECT_EQ(text.find(u"Pass word 1"), std::u16string::npos) << N(text);
    // Every other character of the list is where it was.
    const size_t at = list.find(u"Pass word 1");
    const size_t tail = list.size() - at - 11;
    EXPECT_EQ(text.substr(0, at), list.substr(0, at));
    ASSERT_GT(text.size(), tail);
    EXPECT_EQ(text.substr(text.size() - tail), list.substr(at + 11));
    const std::vector<records::Student> students = records::ParseStudents(text);
    ASSERT_EQ(students.size(), 500u);
    EXPECT_EQ(students[1].login, u"maximilian.rossi");
    EXPECT_EQ(students[1].className, u"A");
    EXPECT_EQ(students[1].password.rfind(u"$pbkdf2-sha256$", 0), 0u);
    EXPECT_NE(records::FindStudent(students, u"maximilian.rossi", u"Pass word 1"), nullptr);
    EXPECT_NE(records::FindStudent(students, u"bea", u"pw"), nullptr);
    EXPECT_NE(records::FindStudent(students, u"s500", u"pw500"), nullptr);
    EXPECT_EQ(records::FindStudent(students, u"maximilian.rossi", u"pass word 1"), nullptr);
    // Nothing is left beside the list.
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((records_ + L"\\*.new").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << std::wstring(found.cFileName);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// A field left empty is refused with a box, and the focus goes to it with its text selected.
// A student list larger than the player reads (4 MB) is refused at once by its name and the limit, and is left
// whole: its first part, passwords hashed, never takes the place of the list.
TEST_F(RecordsTest, StudentListOverItsLimitIsRefusedByNameAndKeptWhole) {
    const std::wstring list = records_ + L"\\studrec.csv";
    std::u16string block;
    for (int i = 0; block.size() < (1u << 19); ++i) block += u"s" + std::u16string(u"0123456789").substr(i % 10, 1) + u",pw,A,3,-\r\n";
    const std::u16string last = u"zoe,Last one,A,3,-\r\n";
    {
        HANDLE f = CreateFileW(list.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD wrote = 0;
        for (int i = 0; i < 100; ++i) WriteFile(f, block.data(), DWORD(block.size() * 2), &wrote, nullptr);
        WriteFile(f, last.data(), DWORD(last.size() * 2), &wrote, nullptr);
        CloseHandle(f);
    }
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(GetFileAttributesExW(list.c_str(), GetFileExInfoStandard, &before));
    const ULONGLONG size = (ULONGLONG(before.nFileSizeHigh) << 32) | before.nFileSizeLow;
    ASSERT_GT(size, 100ull << 20);

    ovtest::DialogWatcher box(IDOK, 30000, player::ResourceString(IDS_PLAYER_TITLE));
    const ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(Start(""));
    const ULONGLONG took = GetTickCount64() - started;
    ASSERT_TRUE(box.WaitHandled());
    const std::wstring text = box.Text();
    EXPECT_NE(text.find(L"studrec.csv"), std::wstring::npos) << N(std::u16string(text.begin(), text.end()));
    EXPECT_NE(text.find(L"larger than 4 MB"), std::wstring::npos) << N(std::u16string(text.begin(), text.end()));
    EXPECT_FALSE(ovtest::FindShownDialog(L"Login Information"));
    std::printf("a %llu MB student list refused in %llu ms\n", size >> 20, took);
    EXPECT_LT(took, ovtest::Bound(5000));

    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_TRUE(GetFileAttributesExW(list.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ((ULONGLONG(after.nFileSizeHigh) << 32) | after.nFileSizeLow, size);
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0) << "the list was written";
}

// Logs the player cannot write (here a folder stands at their names, which no permission lets the player open as
// a file, as a full disk would refuse them) cost the lesson nothing but its records: the student is told once,
// however many lines failed, and nothing is left in the records folder.
TEST_F(RecordsTest, LogsThatCannotBeWrittenAreSaidOnce) {
    const std::wstring logs[] = {classRecords_ + L"\\greetings.ovl_rec.csv", classRecords_ + L"\\greetings.ovl_cap.csv"};
    for (const std::wstring& log : logs) ASSERT_TRUE(CreateDirectoryW(log.c_str(), nullptr));
    std::thread student([&] {
        HWND login = ovtest::WaitForShownDialog(L"Login Information");
        if (!login) return;
        SetDlgItemTextW(login, IDC_LOGIN_NAME, L"ann");
        SetDlgItemTextW(login, IDC_LOGIN_PASSWORD, L"Secret");
        PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const bool started = Start("");
    student.join();
    ASSERT_TRUE(started);

    const std::wstring told = player::ResourceString(IDS_RECORDS_NOT_WRITTEN);
    size_t tellings = 0;
    const std::vector<std::u16string> answers = {u"bonjour", u"hola", u"καλημερα", u"привет", u"こんにちは\n", u"שלום"};
    for (int run = 1; run <= 2; ++run) {
        const PlayResult r = PlayLesson("lessons\\greetings.ovl", answers);
        ASSERT_TRUE(r.ended) << run;
        tellings += size_t(std::count(r.boxes.begin(), r.boxes.end(), told));
    }
    EXPECT_EQ(tellings, 1u);
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(classRecords_))) {
        EXPECT_TRUE(e.is_directory()) << e.path().filename().string();
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
}

TEST_F(RecordsTest, UserInformationAsksAgainForAnEmptyField) {
    Set(L"Records", L"");
    Set(L"CaptureFolder", folder_.Path().c_str());
    ASSERT_TRUE(Start(""));
    std::wstring refusal;
    HWND focused = nullptr, idField = nullptr;
    std::thread student([&] {
        HWND box = ovtest::WaitForShownDialog(L"User Information");
        if (!box) return;
        idField = GetDlgItem(box, IDC_UI_ID);
        SetDlgItemTextW(box, IDC_UI_NAME, L"Jo");
        refusal = OkRefused(box);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info)) focused = info.hwndFocus;
        SetDlgItemTextW(box, IDC_UI_ID, L"7");
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    bool cancelled = true;
    const int started = StartTranscript("named.ovl", &cancelled);
    student.join();
    EXPECT_EQ(refusal, L"Invalid entry!");
    EXPECT_NE(idField, nullptr);
    EXPECT_EQ(focused, idField);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(TranscriptPath(), folder_.File(L"Jo7.scr"));
    EndTranscript();
}

TEST_F(RecordsTest, ScoredLessonWritesTheTranscriptOfItsRun) {
    Set(L"Records", L"");
    Set(L"CaptureFolder", folder_.Path().c_str());
    CompileScript(folder_.File(L"scored.zel"),
                  u"OVCScored\r\n@<SCORE MODE><TRIES 2>\r\n#q1\r\n?Wie heißt du?\r\n+Ana;Gut.\r\n-&;Nein.\r\n"
                  u"#q2\r\n?Zwei und zwei?\r\n+vier;Ja.\r\n-&;Nein.\r\n");
    ASSERT_TRUE(Start(""));
    ovtest::BoxAnswerer::FillBeforeAnswering(L"User Information", {{IDC_UI_NAME, L"Jo e"}, {IDC_UI_ID, L"42"}},
                                            L"user_information_dialog");
    const PlayResult r = PlayLesson("scored.ovl", {u"Ana", u"fünf", u"vier"});
    ovtest::BoxAnswerer::FillBeforeAnswering(L"User Information", {});
    ASSERT_TRUE(r.ended);
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes[0], L"Enter your name:\nEnter your ID#:");

    base::Bytes bytes;
    ASSERT_TRUE(base::ReadFileBytes(std::filesystem::path(folder_.File(L"Jo_e42.scr")), 1 << 20, &bytes));
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(base::Bytes(bytes.begin(), bytes.begin() + 6), (base::Bytes{0xFF, 0xFE, 'O', 0, 'V', 0}));
    const std::u16string text = records::DecodeLog(base::ByteSpan(bytes).subspan(2)).substr(2);
    // The lesson as it was run (here by a name in the current folder), without extension, in capitals.
    const std::string expected =
        "\r\n\r\nSCORED\r\n" + std::string(41, '"') + "\r\nJo e\r\n42\r\n" +
        std::string(33, '#') + "\r\nTask Number : 1\r\n\r\nQuestion : \r\nWie hei?t du?\r\n" +
        "\r\nCorrect Response [1] : Ana\r\n\r\nStudent Response [0] : Ana\r\n" +
        std::string(33, '#') + "\r\nTask Number : 2\r\n\r\nQuestion : \r\nZwei und zwei?\r\n" +
        "\r\nCorrect Response [1] : vier\r\n\r\nStudent Response [0] : f?nf\r\nStudent Response [1] : vier\r\n" +
        std::string(37, '*') + "\r\nScore : 2 out of 2\r\n";
    std::string got;
    for (char16_t c : text) got += c < 0x80 ? char(c) : '?';
    EXPECT_EQ(got, expected);
}

// With the settings as shipped, a lesson played for a score asks for the student's name, says nothing about a
// capture folder, and writes its transcript into the transcripts folder beside the settings; a student who
// cancels the User Information dialog does not play the lesson.
TEST_F(RecordsTest, ScoredLessonWithTheShippedSettings) {
    Set(L"Records", L"");
    CompileScript(folder_.File(L"scored.zel"),
                  u"OVCScored\r\n@<SCORE MODE><TRIES 2>\r\n#q1\r\n?Zwei und zwei?\r\n+vier;Ja.\r\n-&;Nein.\r\n");
    ASSERT_TRUE(Start(""));

    {
        ovtest::DialogWatcher cancel(IDCANCEL, 30000, L"User Information");
        ovtest::DialogWatcher error(IDOK, 4000, L"Error");
        Player_RunLesson("scored.ovl");
        EXPECT_TRUE(ovtest::PumpUntil([&] { return cancel.Window() != nullptr; }, 30000));
        ovtest::PumpPending();
        EXPECT_TRUE(ovtest::PumpUntil([&] { return !Player_LessonRunning(); }, 10000));
        ovtest::PumpPending();
        EXPECT_FALSE(Player_LessonRunning()) << "a cancelled name starts no lesson";
        // A box saying why would block here until the test's box limit ends it with the box's text.
        EXPECT_FALSE(error.WaitHandled()) << base::NarrowAnsi(error.Text());
    }
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"transcripts").c_str()), INVALID_FILE_ATTRIBUTES);

    ovtest::BoxAnswerer::FillBeforeAnswering(
        L"User Information", {{IDC_UI_NAME, L"Maximiliano Rossi-Bianchi"}, {IDC_UI_ID, L"20261217"}},
        L"user_information_long_name");
    const PlayResult r = PlayLesson("scored.ovl", {u"vier"});
    ovtest::BoxAnswerer::FillBeforeAnswering(L"User Information", {});
    ASSERT_TRUE(r.ended);
    for (const std::wstring& box : r.boxes)
        EXPECT_EQ(box.find(L"Capture Folder"), std::wstring::npos) << base::NarrowAnsi(box);
    base::Bytes bytes;
    ASSERT_TRUE(base::ReadFileBytes(std::filesystem::path(folder_.File(L"transcripts\\Maxi2026.scr")), 1 << 20,
                                    &bytes));
    const std::u16string text = records::DecodeLog(bytes);
    EXPECT_NE(text.find(u"\r\nMaximiliano Rossi-Bianchi\r\n20261217\r\n"), std::u16string::npos) << N(text);
    EXPECT_NE(text.find(u"Score : 1 out of 1"), std::u16string::npos) << N(text);
    EXPECT_EQ(GetFileAttributesW(folder_.File(L"Maxi2026.scr").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Inside the name dialog's loop: the other lesson is asked for once, and the dialog is cancelled once that
// lesson runs.
int g_step = 0;
HWND g_nameDialog = nullptr;
VOID CALLBACK StartOtherFromNameDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (g_step == 0 && (g_nameDialog = FindWindowW(L"#32770", L"User Information")) && IsWindowVisible(g_nameDialog)) {
        PostMessageW(Player().main, WM_COMMAND, IDM_RUN_LESSON, Player_LessonRequest("plain.ovl"));
        g_step = 1;
    } else if (g_step == 1 && Player_Session() && Player_Session()->Path() == "plain.ovl" && Player_LessonRunning()) {
        PostMessageW(g_nameDialog, WM_COMMAND, IDCANCEL, 0);
        g_step = 2;
    }
}

// A lesson started while another's load waits for the student's name (a run request that comes then) ends the
// loading lesson and runs; the first start, its name cancelled, gives up without touching the lesson that runs.
TEST_F(RecordsTest, ALessonStartedWhileAnotherAsksForTheNameRunsOn) {
    Set(L"Records", L"");
    CompileScript(folder_.File(L"scored.zel"),
                  u"OVCScored\r\n@<SCORE MODE>\r\n#q1\r\n?Zwei und zwei?\r\n+vier;Ja.\r\n");
    CompileScript(folder_.File(L"plain.zel"), u"OVCPlain\r\n#p1\r\n?Drei und drei?\r\n+sechs\r\n");
    ASSERT_TRUE(Start(""));
    g_step = 0;
    g_nameDialog = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, StartOtherFromNameDialog);
    Player_RunLesson("scored.ovl");
    EXPECT_TRUE(ovtest::PumpUntil([] { return g_step == 2 && !IsWindow(g_nameDialog); }, 30000)) << g_step;
    KillTimer(nullptr, timer);
    ovtest::PumpPending();
    ASSERT_TRUE(Player_LessonRunning()) << "the lesson started from the dialog runs on";
    EXPECT_EQ(Player_Session()->Path(), std::filesystem::path("plain.ovl"));
    ASSERT_NE(Player_RunningTasks(), nullptr);
    EXPECT_TRUE(ovtest::PumpUntil([] { return PlainLines(Dump(Wnd_FromNumber(kQuestionWindow))).find("Drei") !=
                                              std::string::npos; }, 10000));
    wchar_t title[200] = {};
    GetWindowTextW(Player().main, title, 200);
    EXPECT_NE(std::wstring(title).find(L"PLAIN"), std::wstring::npos);
    Lsn_End();
}

}  // namespace
