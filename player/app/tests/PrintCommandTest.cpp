// PRINT under Wine: a lesson prints its Question window through the printer program, which the player starts
// hidden on a temporary file in the current folder. The printer's Print dialog is answered from here; the
// printer prints the file (with a printer: to the PDF queue of print-to-pdf.sh), deletes it and ends.
#include "player/app/tests/PlayerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Presses OK in every Print dialog that shows while it lives, and counts them.
class PrintDialogAnswerer {
public:
    PrintDialogAnswerer()
        : thread_([this] {
              while (!stop_) {
                  if (HWND d = FindWindowW(L"#32770", L"Print"); d && IsWindowVisible(d)) {
                      Sleep(200);
                      PostMessageW(d, WM_COMMAND, IDOK, 0);
                      ++answered_;
                      // The same dialog is not counted twice: wait until it has gone.
                      for (DWORD i = 0; i < ovtest::Bound(200) && IsWindow(d) && IsWindowVisible(d); ++i) Sleep(10);
                  }
                  Sleep(50);
              }
          }) {}
    ~PrintDialogAnswerer() {
        stop_ = true;
        thread_.join();
    }
    int Answered() const { return answered_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

TEST_F(PlayerAppTest, PrintHandsTheWindowsTextToThePrinterWhichDeletesItsFile) {
    ASSERT_TRUE(Start(""));
    CompileScript(folder_.File(L"print.zel"),
                  u"OVCPrint\r\n"
                  u"#1\r\n?Print me: \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC "
                  u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 "
                  u"\u4E2D\u6587 \uD55C\uAD6D\uC5B4<PRINT WINDOW 2>\r\n"
                  u"!Printed.\r\n");
    const std::wstring temp = folder_.File(L"~winorv.tmp");
    PrintDialogAnswerer answerer;
    const PlayResult r = PlayLesson("print.ovl", {});
    ASSERT_TRUE(r.ended) << r.shown;
    // The printer runs on beside the player; with a printer its Print dialog comes up and is answered, and
    // its file goes when the job is done (without one, at once).
    wchar_t printing[8] = {};
    const bool withPrinter = GetEnvironmentVariableW(L"OV_PRINT_TAG", printing, 8) > 0;
    for (DWORD i = 0; i < ovtest::Bound(400); ++i) {
        if (GetFileAttributesW(temp.c_str()) == INVALID_FILE_ATTRIBUTES && (!withPrinter || answerer.Answered()))
            break;
        Sleep(50);
    }
    EXPECT_EQ(GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    if (withPrinter) {
        EXPECT_EQ(answerer.Answered(), 1);
    }
}

}  // namespace
