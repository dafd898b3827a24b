// Find and replace in a pane under Wine: the match selected from the caret, the wrap question answered Yes and
// No, replacing one and all, sorting a pane's lines, and the records that cannot be searched.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "testing/wintest/WinTest.h"

using namespace mletest;

namespace {

// Answers the find boxes (caption "Find Message ...") on a second thread: Yes/No questions with `answer`, the
// others with OK; keeps their texts.
class FindBoxes {
public:
    explicit FindBoxes(int answer) : answer_(answer), thread_([this] { Watch(); }) {}
    ~FindBoxes() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::wstring> Seen() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    void Watch() {
        while (!stop_) {
            HWND box = FindWindowW(L"#32770", L"Find Message ...");
            if (box && IsWindowVisible(box)) {
                wchar_t text[512] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 512);
                const bool question = GetDlgItem(box, IDYES) != nullptr;
                seen_.push_back(std::wstring(question ? L"? " : L"! ") + text);
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(question ? answer_ : IDOK, BN_CLICKED), 0);
                while (IsWindow(box) && !stop_) Sleep(10);
            }
            Sleep(10);
        }
    }
    int answer_;
    std::atomic<bool> stop_{false};
    std::vector<std::wstring> seen_;
    std::thread thread_;
};

struct Record {
    std::wstring find, with;
    wchar_t findBuf[512] = {}, withBuf[512] = {};
    FindRecord r{};
    Record(HWND owner, const std::wstring& f, const std::wstring& w, DWORD flags) {
        f.copy(findBuf, 511);
        w.copy(withBuf, 511);
        r.lStructSize = sizeof(FindRecord);
        r.hwndOwner = owner;
        r.hInstance = GetModuleHandleW(nullptr);
        r.Flags = flags;
        r.lpstrFindWhat = findBuf;
        r.lpstrReplaceWith = withBuf;
        r.wFindWhatLen = r.wReplaceWithLen = 512;
        r.lCustData = 1;
    }
};

POINT Caret(HWND w) {
    const uint64_t c = Mle_GetCaret(w);
    return POINT{LONG(uint32_t(c)), LONG(c >> 32)};
}

std::wstring Selected(HWND w) {
    POINT a{}, b{};
    if (!Mle_GetSelection(w, &a, &b)) return L"";
    return std::to_wstring(a.y) + L":" + std::to_wstring(a.x) + L"-" + std::to_wstring(b.y) + L":" + std::to_wstring(b.x);
}

TEST(MleFindWin, FindsFromTheCaretAndOffersOneWrap) {
    EditFixture f;
    Load(f.pane, L"one ab\r\nab two");
    Mle_SetCaret(f.pane, 5, 0);  // between a and b of the first ab
    Record rec(f.pane, L"AB", L"", FR_DOWN | FR_FINDNEXT);
    EXPECT_EQ(FindUStr(&rec.r), 1);
    EXPECT_EQ(Selected(f.pane), L"1:0-1:2");
    EXPECT_EQ(Caret(f.pane).x, 2);
    {
        FindBoxes boxes(IDYES);
        EXPECT_EQ(FindUStr(&rec.r), 1);  // nothing further down: wrapped to the start
        const std::vector<std::wstring> seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].substr(0, 25), L"? Reached end of the text");
    }
    EXPECT_EQ(Selected(f.pane), L"0:4-0:6");
    EXPECT_EQ(rec.r.lCustData, 0);
    ovtest::PumpPending();
    ovtest::CaptureWindow(f.pane, L"find_wrapped_match");
    {
        Mle_SetCaret(f.pane, 6, 1);
        FindBoxes boxes(IDYES);
        EXPECT_EQ(FindUStr(&rec.r), 0);  // the one wrap is spent: only the end box
        const std::vector<std::wstring> seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], L"! Reached end of the text");
    }
    // Upwards from the end of the text: the nearest match before the caret, caret at its start.
    Mle_SetCaret(f.pane, 6, 1);
    Record up(f.pane, L"ab", L"", FR_FINDNEXT | FR_MATCHCASE);
    EXPECT_EQ(FindUStr(&up.r), 1);
    EXPECT_EQ(Selected(f.pane), L"1:0-1:2");
    EXPECT_EQ(Caret(f.pane).x, 0);
    EXPECT_EQ(Text(f.pane), L"one ab\r\nab two");
}

TEST(MleFindWin, ReplaceOneThenAllWithoutReplacingTheReplacement) {
    EditFixture f;
    Load(f.pane, L"x y x\r\nx");
    Mle_SetCaret(f.pane, 0, 0);
    Record one(f.pane, L"x", L"[x]", FR_FINDNEXT);
    EXPECT_EQ(Mle_ReplaceUStr(&one.r), 1);
    EXPECT_EQ(Selected(f.pane), L"0:0-0:1");
    one.r.Flags = FR_REPLACE;
    EXPECT_EQ(Mle_ReplaceUStr(&one.r), 1);
    EXPECT_EQ(Text(f.pane), L"[x] y x\r\nx");
    EXPECT_EQ(Selected(f.pane), L"0:6-0:7");  // the next match, not the x just put in

    // All, from the middle: to the end, then after Yes from the start up to where it began.
    Mle_ClearSelection(f.pane);
    Mle_SetCaret(f.pane, 4, 0);
    Record all(f.pane, L"x", L"xx", FR_REPLACEALL);
    {
        FindBoxes boxes(IDYES);
        EXPECT_EQ(Mle_ReplaceUStr(&all.r), 1);
        const std::vector<std::wstring> seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], L"! 3 occurrence(s) replaced") << "the count ends Replace All";
    }
    EXPECT_EQ(Text(f.pane), L"[xx] y xx\r\nxx");
    EXPECT_EQ(Mle_GetModified(f.pane), 1);
}

TEST(MleFindWin, SortsAPanesLinesAndRefusesRecordsItCannotUse) {
    EditFixture f;
    Load(f.pane, L"b\r\na\r\nB");
    EXPECT_EQ(SortLines(f.pane), 1);
    EXPECT_EQ(Text(f.pane), L"B\r\na\r\nb");
    EXPECT_EQ(Caret(f.pane).y, 0);

    Record rec(f.pane, L"a", L"z", FR_DOWN | FR_FINDNEXT);
    rec.r.hInstance = nullptr;
    EXPECT_EQ(FindUStr(&rec.r), 0);
    rec.r.hInstance = GetModuleHandleW(nullptr);
    rec.r.hwndOwner = nullptr;
    EXPECT_EQ(FindUStr(&rec.r), 0);
    EXPECT_EQ(Mle_ReplaceUStr(&rec.r), 0);
    rec.r.hwndOwner = f.pane;
    rec.r.lpstrReplaceWith = nullptr;
    EXPECT_EQ(Mle_ReplaceUStr(&rec.r), 0);
    rec.findBuf[0] = 0;
    EXPECT_EQ(FindUStr(&rec.r), 0);
    EXPECT_EQ(FindUStr(nullptr), 0);
}

HWND g_findAgainIn = nullptr;

TEST(MleFindWin, F12ReleasedAsksTheProgramToFindAgain) {
    MleWinHost host{};
    host.FindAgain = [](HWND w) { g_findAgainIn = w; };
    Mle_SetHost(host);
    EditFixture f;
    SendMessageW(f.pane, WM_KEYUP, VK_F12, 0);
    EXPECT_EQ(g_findAgainIn, f.pane);
    Mle_SetHost(MleWinHost{});
}

}  // namespace
