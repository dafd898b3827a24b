// MAIL under Wine: the player loads the suite's own Simple MAPI library (beside it), which sends to a mail
// server on 127.0.0.1 that the test starts; the attachment that arrives is the capture file byte for byte, and
// every failure is shown to the student and leaves no capture file behind.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::wstring& path) {
    std::ifstream f(path.c_str(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A mail server of compat/mail/tests (smtp_sink.py unless another is named), run by the machine's python3
// beside Wine; stopped when it goes.
class MailServer {
public:
    explicit MailServer(const std::wstring& folder, const wchar_t* name = L"smtp_sink.py") : folder_(folder) {
        const std::wstring script = ovtest::SourcePath(std::wstring(L"compat\\mail\\tests\\") + name);
        if (!StartPython(script, folder)) return;
        for (DWORD i = 0; i < ovtest::Bound(200) && port_ == 0; ++i) {
            const Bytes p = ReadAll(folder + L"\\port");
            if (!p.empty()) port_ = std::stoi(std::string(p.begin(), p.end()));
            else Sleep(50);
        }
    }
    ~MailServer() { std::ofstream((folder_ + L"\\stop").c_str()) << "stop"; }
    int Port() const { return port_; }

private:
    std::wstring folder_;
    int port_ = 0;
};

// The provider's settings beside it, as a school's machine has them; removed again at the end.
class ProviderSettings {
public:
    ProviderSettings() {
        wchar_t exe[MAX_PATH] = {};
        const std::wstring self(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
        file_ = self.substr(0, self.find_last_of(L'\\') + 1) + L"ovmail.ini";
    }
    ~ProviderSettings() { Remove(); }
    void Remove() { DeleteFileW(file_.c_str()); }
    void Point(int port) {
        WritePrivateProfileStringW(L"SMTP", L"Host", L"127.0.0.1", file_.c_str());
        WritePrivateProfileStringW(L"SMTP", L"Port", std::to_wstring(port).c_str(), file_.c_str());
        WritePrivateProfileStringW(L"SMTP", L"Sender", L"lab@school.example", file_.c_str());
    }

private:
    std::wstring file_;
};

void SetMapiPresent(const wchar_t* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows Messaging Subsystem", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"MAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool Shown(const PlayResult& r, const std::wstring& text) {
    return std::any_of(r.boxes.begin(), r.boxes.end(), [&](const std::wstring& b) { return b.find(text) != std::wstring::npos; });
}

// A mail server on 127.0.0.1 that the provider's settings point at, Simple MAPI offered, the player started.
class MailTest : public PlayerAppTest {
protected:
    void SetUp() override {
        PlayerAppTest::SetUp();
        ASSERT_NE(server_.Port(), 0) << "the mail server did not start";
        settings_.Point(server_.Port());
        SetMapiPresent(L"1");
        ASSERT_TRUE(Start(""));
    }
    ovtest::TempFolder mailbox_;
    MailServer server_{mailbox_.Path()};
    ProviderSettings settings_;
};

TEST_F(MailTest, MailSendsTheCaptureFileAndReportsEachFailure) {
    // The window's text saved beside the capture file shows what the capture file held.
    const std::u16string text = u"Mail me: \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u4E2D\u6587 "
                                u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629";
    CompileScript(folder_.File(L"mail.zel"), u"OVCMail\r\n#1\r\n?" + text +
                                                 u"<SAVE copy.txt, 2><MAIL 2, teacher@school.example>\r\n"
                                                 u"!Sent.\r\n");
    CompileScript(folder_.File(L"refused.zel"), u"OVCRefused\r\n#1\r\n?Nobody reads this.<MAIL 2, refused@school.example>\r\n"
                                                    u"!Done.\r\n");
    // A capture file an earlier lesson left behind must never be what goes.
    std::ofstream(folder_.File(L"mailto.tmp").c_str(), std::ios::binary) << "stale";

    PlayResult r = PlayLesson("mail.ovl", {});
    ASSERT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(Shown(r, L"Mail sent successfully.")) << r.boxes.size();
    const Bytes copy = ReadAll(folder_.File(L"copy.txt"));
    ASSERT_GT(copy.size(), 6u);
    EXPECT_EQ(ReadAll(mailbox_.File(L"msg1.mailto.ov")), copy);
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));

    // The server refuses the recipient: the student is told, nothing arrives, no capture file stays.
    r = PlayLesson("refused.ovl", {});
    ASSERT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(Shown(r, L"Could not send message."));
    EXPECT_FALSE(Shown(r, L"Mail sent successfully."));
    EXPECT_FALSE(Exists(mailbox_.File(L"msg2.eml")));
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));

    // No server listens where the settings point.
    settings_.Point(1);
    r = PlayLesson("mail.ovl", {});
    ASSERT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(Shown(r, L"Could not send message."));
    EXPECT_FALSE(Shown(r, L"Mail sent successfully."));
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));

    // Without settings the provider refuses the logon; without Simple MAPI nothing is loaded at all.
    settings_.Remove();
    r = PlayLesson("mail.ovl", {});
    // The advice names what a lab without a mail program has to set up.
    EXPECT_TRUE(Shown(r, L"Could not log on to MAPI to send the message.  Make sure that ovmail.ini beside the player "
                         L"names the school's mail server (Host) and the sender's address (Sender)."));
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));
    SetMapiPresent(L"0");
    r = PlayLesson("mail.ovl", {});
    SetMapiPresent(L"1");
    EXPECT_TRUE(Shown(r, L"MAPI failed to initialize.  Could not send message."));
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));
    EXPECT_FALSE(Exists(mailbox_.File(L"msg2.eml")));
}

bool g_mailBoxSeen = false, g_feedbackShownFirst = false;

// As the "Mail Sent" box comes up: whether the Diagnostic window shows its text on top of the lesson.
LRESULT CALLBACK WatchMailBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && !g_mailBoxSeen) {
        wchar_t title[32] = {};
        GetWindowTextW(HWND(wp), title, 32);
        if (std::wstring(title) == L"Mail Sent") {
            g_mailBoxSeen = true;
            const HWND diagnostic = Wnd_FromNumber(kDiagnosticWindow);
            RECT r{};
            GetWindowRect(diagnostic, &r);
            const HWND top = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            g_feedbackShownFirst = diagnostic && IsWindowVisible(diagnostic) && Wnd_GetLineCount(diagnostic) > 0 &&
                                   (top == diagnostic || IsChild(diagnostic, top));
            ovtest::SaveCapture(ovtest::ScreenContents(Player().main), L"mail_sent_after_feedback");
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The sample lesson as a student plays it: a sentence of several words is taken as the answer, and the message
// carries the student's sentence, not a later question.
TEST_F(MailTest, TheSampleMailsTheStudentsSentence) {
    const std::u16string sentence = u"My week was long and sunny.";
    // The feedback that leads up to the mail is on the screen when the box says how the mail went: looked at
    // on the player's thread as the box comes up, before anyone can answer it.
    g_mailBoxSeen = g_feedbackShownFirst = false;
    HHOOK hook = SetWindowsHookExW(WH_CBT, WatchMailBox, nullptr, GetCurrentThreadId());
    const PlayResult r = PlayLesson("lessons\\mailtext.ovl", {sentence});
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(g_mailBoxSeen);
    EXPECT_TRUE(g_feedbackShownFirst) << "the box came before the feedback it follows";
    EXPECT_TRUE(Shown(r, L"Mail sent successfully.")) << r.boxes.size();
    const std::string feedback = Joined(Feedback(r.diagnostics));
    EXPECT_NE(feedback.find("Thank you"), std::string::npos) << feedback;
    EXPECT_EQ(feedback.find("Incorrect"), std::string::npos) << feedback;
    const Bytes sent = ReadAll(mailbox_.File(L"msg1.mailto.ov"));
    const std::u16string text(reinterpret_cast<const char16_t*>(sent.data()), sent.size() / 2);
    EXPECT_NE(text.find(sentence), std::u16string::npos);
}

// A server that sends its greeting a byte every 15 s: no single read waits long, but the exchange as a whole
// has its limit, so the student is told within it that the mail did not go, and the lesson goes on.
TEST_F(MailTest, ASlowServerCannotHoldTheLessonBeyondTheLimit) {
    ovtest::TempFolder slowBox;
    MailServer slow(slowBox.Path(), L"slow_smtp.py");
    ASSERT_NE(slow.Port(), 0) << "the slow server did not start";
    settings_.Point(slow.Port());
    CompileScript(folder_.File(L"mail.zel"), u"OVCMail\r\n#1\r\n?Mail me.<MAIL 2, teacher@school.example>\r\n!Sent.\r\n");
    const ULONGLONG start = GetTickCount64();
    const PlayResult r = PlayLesson("mail.ovl", {}, 90000);
    const ULONGLONG took = GetTickCount64() - start;
    ASSERT_TRUE(r.ended) << r.shown;
    EXPECT_TRUE(Shown(r, L"Could not send message."));
    EXPECT_FALSE(Shown(r, L"Mail sent successfully."));
    EXPECT_FALSE(Exists(folder_.File(L"mailto.tmp")));
    // 20 s for the exchange, with room for a loaded machine; a server that finishes its greeting takes minutes,
    // and this one gives up after two: the room grows with the run's scale but stays well short of that.
    EXPECT_LT(took, std::min<ULONGLONG>(20000 + ovtest::Bound(25000), 100000));
}

}  // namespace
