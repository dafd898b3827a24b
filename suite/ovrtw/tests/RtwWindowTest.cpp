// The rich-text window under Wine, driven through its exports bound by ordinal: scripted call sequences read
// back as text and format dumps, lines and scrolling, hit tests, object clicks and drags reported to the parent,
// arguments far outside the document, and a picture of a window for a person to look at.
#include "suite/ovrtw/tests/RtwLibrary.h"

#include "scripts/rtl/core/BidiLevels.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

namespace rtwtest {
namespace {

const Rtw& L() { return Library(); }

TEST(RtwExports, EveryOrdinalResolvesToItsName) {
    ASSERT_NE(L().module, nullptr);
    for (const ExportName& e : kExports) {
        const FARPROC byOrdinal = GetProcAddress(L().module, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byOrdinal, nullptr) << e.name;
        EXPECT_EQ(byOrdinal, GetProcAddress(L().module, e.name)) << e.name << " @" << e.ordinal;
    }
}

std::wstring GetText(HWND w, int c1, int l1, int c2, int l2, int bytes) {
    std::wstring buffer(64, L'#');
    if (L().RTW_GetText(w, c1, l1, c2, l2, bytes, buffer.data(), 0) == 0) return L"<failed>";
    return buffer.substr(0, buffer.find(L'\0'));
}

TEST(RtwWindow, ScriptedCallsGiveTheirTextAndFormats) {
    Host host;
    const HWND w = host.Rtw();
    ASSERT_NE(w, nullptr);
    const Rtw& r = L();
    // A heading as the score report writes it, then column steps, a caret placed past the text, a highlighted
    // write between a saved and a restored input state, and the end of the first line.
    r.RTW_SetFontSize(w, 1);
    r.RTW_SetFont(w, "Arial");
    r.RTW_SetAttributes(w, 1 | 4);
    EXPECT_EQ(r.RTW_InsertTextA(w, "Score"), 1);
    r.RTW_SetAttributes(w, 0);
    r.RTW_MoveCaret(w, 3, 1);
    EXPECT_EQ(r.RTW_SetWindowOption(w, 0xFFFF), 1);
    r.RTW_SetWindowOption(w, 0xFFFF);
    EXPECT_EQ(r.RTW_SetWindowOption(w, 3), 0);
    r.RTW_InsertText(w, L"\x0418\x043C\x044F", 0);
    EXPECT_EQ(r.RTW_SetTextColor(w, RGB(255, 0, 0)), RGB(0, 0, 0));
    r.RTW_SetCaretPos(w, 2, 4);
    r.RTW_InsertChar(w, 'x');
    const DWORD saved = r.RTW_GetInputState(w);
    EXPECT_EQ(saved, 0x100u);
    r.RTW_SetAttributes(w, r.RTW_GetAttributes(w) ^ 16);
    r.RTW_SetLanguage(w, 3);
    r.RTW_InsertText(w, L"ab", 1);  // one unit only
    r.RTW_SetInputState(w, saved);
    r.RTW_SetCaretInLine(w, 1, 4);
    r.RTW_InsertText(w, L"!", 0);

    EXPECT_EQ(Dump(w),
              "caret 1:7 {s=0 c=0000FF z=1 f=Arial g=0}\n"
              "1 {s=5 c=000000 z=1 f=Arial g=0}Score{s=0 c=0000FF z=1 f=Arial g=0}!\n"
              "2 {s=0 c=000000 z=2 f=English g=0}   {s=0 c=0000FF z=1 f=Arial g=0}x{s=16 c=0000FF z=1 f=Arial g=3}a\n"
              "3 {s=0 c=000000 z=1 f=Arial g=0}\t\t\xD0\x98\xD0\xBC\xD1\x8F\n");
    EXPECT_EQ(Text(w), "Score!\r\n   xa\r\n\t\t\xD0\x98\xD0\xBC\xD1\x8F");
    EXPECT_EQ(r.RTW_GetLineCount(w), 3);
    EXPECT_EQ(r.RTW_GetCaretPos(w), ULONGLONG(1) << 32 | 7);
    EXPECT_EQ(r.RTW_HasText(w), 1);
    EXPECT_EQ(r.RTW_GetTextColor(w), RGB(255, 0, 0));

    // Text between two positions, with buffers large, exact and one short; always terminated.
    EXPECT_EQ(GetText(w, 2, 1, 4, 2, 64), L"core!\r\n   ");
    EXPECT_EQ(GetText(w, 4, 2, 2, 1, 64), L"core!\r\n   ");
    EXPECT_EQ(GetText(w, 3, 3, 0, 0, 64), L"\x0418\x043C\x044F");  // to the end
    EXPECT_EQ(GetText(w, 0, 0, 0, 0, 7 * 2), L"Score!");          // six units and the terminator
    EXPECT_EQ(GetText(w, 0, 0, 0, 0, 6 * 2), L"Score");
    EXPECT_EQ(GetText(w, 0, 0, 0, 0, 2), L"");
    EXPECT_EQ(GetText(w, 0, 0, 0, 0, 1), L"<failed>");
    EXPECT_EQ(r.RTW_GetText(w, 0, 0, 0, 0, 100, nullptr, 0), 0);

    // Clears.
    r.RTW_SetCaretPos(w, 2, 4);
    EXPECT_EQ(r.RTW_ClearPart(w, 2), 1);
    EXPECT_EQ(Text(w), "Score!\r\n   \r\n\t\t\xD0\x98\xD0\xBC\xD1\x8F");
    r.RTW_SetCaretPos(w, 3, 2);
    EXPECT_EQ(r.RTW_ClearPart(w, 1), 1);
    EXPECT_EQ(r.RTW_GetCaretPos(w), ULONGLONG(3) << 32 | 1);
    EXPECT_EQ(r.RTW_GetLineCount(w), 2);
    EXPECT_EQ(r.RTW_ClearPart(w, 3), 0);
    r.RTW_SetCaretPos(w, 1, 3);
    r.RTW_ClearAll(w);
    EXPECT_EQ(Text(w), "Sc");
    EXPECT_EQ(r.RTW_SetClearMode(w, 1), 0);
    r.RTW_ClearAll(w);  // clear mode 1: the whole text
    EXPECT_EQ(r.RTW_SetClearMode(w, 0), 1);
    EXPECT_EQ(Text(w), "");
    EXPECT_EQ(r.RTW_GetLineCount(w), 0);
    EXPECT_EQ(r.RTW_HasText(w), 0);
    EXPECT_EQ(r.RTW_GetCaretPos(w), ULONGLONG(1) << 32 | 1);

    // A range replaced by text of another length: what follows moves with it; the caret goes after the new text.
    r.RTW_InsertText(w, L"Das ist ____ Kuchen.\nNext", 0);
    EXPECT_EQ(r.RTW_ReplaceText(w, ULONGLONG(1) << 32 | 13, ULONGLONG(1) << 32 | 9, L"ein St\x00FC" L"ck", 0),
              ULONGLONG(1) << 32 | 18);
    EXPECT_EQ(Text(w), "Das ist ein St\xC3\xBC" "ck Kuchen.\r\nNext");
    EXPECT_EQ(r.RTW_GetCaretPos(w), ULONGLONG(1) << 32 | 18);
    EXPECT_EQ(r.RTW_ReplaceText(w, ULONGLONG(1) << 32 | 9, ULONGLONG(1) << 32 | 18, L"er", 1), ULONGLONG(1) << 32 | 10);
    EXPECT_EQ(Text(w), "Das ist e Kuchen.\r\nNext");
    EXPECT_EQ(r.RTW_ReplaceText(w, 0, 0, nullptr, 0), 0u);
}

TEST(RtwWindow, LinesScrollAndMeasure) {
    Host host(600, 240);
    const HWND w = host.Rtw();
    const Rtw& r = L();
    std::wstring text;
    for (int i = 1; i <= 40; ++i) text += L"line " + std::to_wstring(i) + L"\n";
    r.RTW_InsertText(w, text.c_str(), 0);
    EXPECT_EQ(r.RTW_GetLineCount(w), 40);
    const int height = r.RTW_GetLineHeight(w, 1);
    ASSERT_GT(height, 10);
    RECT client{};
    GetClientRect(w, &client);
    const int shown = r.RTW_GetShownLineCount(w);
    EXPECT_EQ(shown, client.bottom / height);
    EXPECT_EQ(r.RTW_GetLinesHeight(w, 1, 3), 3 * height);
    EXPECT_EQ(r.RTW_GetLinesHeight(w, 0, 42), 42 * height);  // lines past the text at the base height
    // Writing followed the caret (switch A): the last lines are shown.
    EXPECT_EQ(r.RTW_GetTopLine(w), 41 - shown + 1);

    EXPECT_EQ(r.RTW_SetTopLine(w, 10), 10);
    SendMessageW(w, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(r.RTW_GetTopLine(w), 10 + shown - 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 40);
    EXPECT_EQ(int(si.nPage), shown);
    EXPECT_EQ(si.nPos, 10 + shown - 1);
    SendMessageW(w, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(r.RTW_GetTopLine(w), 40 - shown + 1);
    SendMessageW(w, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(r.RTW_GetTopLine(w), 1);
    r.RTW_SetCaretPos(w, 30, 1);  // placing the caret does not scroll...
    EXPECT_EQ(r.RTW_GetTopLine(w), 1);
    r.RTW_MoveCaret(w, 30, 1);    // ...moving it does
    EXPECT_EQ(r.RTW_GetTopLine(w), 30 - shown + 1);
    EXPECT_EQ(r.RTW_SetTopLine(w, 999), 40);

    // A taller character changes its line's metric and height; the width follows the columns measured.
    const ULONGLONG before = r.RTW_GetLineMetric(w, 1);
    EXPECT_EQ(before >> 32, ULONGLONG(height));
    r.RTW_SetFontSize(w, 6);
    r.RTW_SetCaretPos(w, 1, 1);
    r.RTW_InsertChar(w, 'W');
    EXPECT_NE(r.RTW_GetLineMetric(w, 1), before);
    EXPECT_GT(r.RTW_GetLineHeight(w, 1), height);
    EXPECT_GT(r.RTW_GetTextWidth(w, 1000), r.RTW_GetTextWidth(w, 3));
    EXPECT_GT(r.RTW_GetTextWidth(w, 3), 0);
    EXPECT_EQ(r.RTW_GetTextWidth(w, 0), 0);

    // Switch B off hides the scroll bar.
    r.RTW_SetSwitchB(w, 0);
    EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);
    r.RTW_SetSwitchB(w, 1);
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);

    // The bar is set only when its range, page or position changes: caret moves within the shown lines (two
    // per key typed in an answer) leave a bar they have no reason to touch as it is. A stand-in range shows
    // whether the bar was set again.
    r.RTW_GetTopLine(w);
    SCROLLINFO mark{};
    mark.cbSize = sizeof mark;
    mark.fMask = SIF_RANGE;
    mark.nMin = 1;
    mark.nMax = 77;
    SetScrollInfo(w, SB_VERT, &mark, FALSE);
    const int top = r.RTW_GetTopLine(w);
    for (int column = 1; column <= 5; ++column) r.RTW_SetCaretPos(w, top + 1, column);
    EXPECT_EQ(r.RTW_GetTopLine(w), top);  // settles what the moves left pending
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 77);
    // A new line changes the range: the bar follows.
    r.RTW_SetCaretPos(w, 41, 1);
    r.RTW_InsertText(w, L"line 41\n", 0);
    r.RTW_GetTopLine(w);
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
    EXPECT_EQ(si.nMax, r.RTW_GetLineCount(w));
}

// The centre of a named item, found by asking the hot-spot test over the client area.
POINT Centre(HWND w, const char* name) {
    RECT client{};
    GetClientRect(w, &client);
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            if (L().RTW_HitHotspot(w, name, x, y, 0, 0)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    return right < 0 ? POINT{-1, -1} : POINT{(left + right) / 2, (top + bottom) / 2};
}

void Click(HWND w, POINT p) {
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void Drag(HWND w, POINT from, POINT to) {
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

unsigned Gradient(int x, int y) { return unsigned(x * 4) << 16 | unsigned(y * 5) << 8 | 0x80; }

TEST(RtwWindow, SpansHotspotsAndPositionsUnderThePointer) {
    ovtest::TempFolder folder;
    Host host;
    const HWND w = host.Rtw();
    const Rtw& r = L();
    r.RTW_InsertText(w, L"Click the word here.", 0);
    const int y1 = r.RTW_GetLineHeight(w, 1) / 2;
    const ULONGLONG from = ULONGLONG(1) << 32 | 11, to = ULONGLONG(1) << 32 | 15;  // "word"
    std::vector<int> hits;
    for (int x = 0; x < 600; ++x)
        if (r.RTW_HitSpan(w, from, to, x, y1)) hits.push_back(x);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back() - hits.front() + 1, int(hits.size()));  // one run of pixels
    EXPECT_EQ(r.RTW_HitSpan(w, to, from, hits.front(), y1), 1);
    EXPECT_EQ(r.RTW_HitSpan(w, from, to, hits.front() - 1, y1), 0);
    EXPECT_EQ(r.RTW_HitSpan(w, from, to, hits.back() + 1, y1), 0);
    // Marking from the first to the last pixel of the word gives the word.
    const ULONGLONG a = r.RTW_PosFromPoint(w, hits.front(), y1), b = r.RTW_PosFromPoint(w, hits.back(), y1);
    EXPECT_EQ(GetText(w, int(a & 0xFFFFFFFF), int(a >> 32), int(b & 0xFFFFFFFF), int(b >> 32), 64), L"word");
    EXPECT_EQ(r.RTW_PosFromPoint(w, 599, y1), ULONGLONG(1) << 32 | 21);

    // A picture is a hot spot by its name, as a whole or in part.
    const std::string picture = WriteBitmap(folder.Path(), "map.bmp", 40, 30, Gradient);
    r.RTW_MoveCaret(w, 2, 1);
    EXPECT_EQ(r.RTW_InsertBitmap(w, picture.c_str(), "Map"), 1);
    EXPECT_EQ(r.RTW_InsertBitmap(w, "missing.bmp", "none"), 0);
    const POINT map = Centre(w, "map");
    const int top2 = r.RTW_GetLineHeight(w, 1);
    EXPECT_NEAR(map.x, 3 + 20, 1);
    EXPECT_NEAR(map.y, top2 + 15, 1);
    EXPECT_EQ(r.RTW_HitHotspot(w, "MAP", 4, top2 + 1, MAKELONG(0, 0), MAKELONG(10, 10)), 1);
    EXPECT_EQ(r.RTW_HitHotspot(w, "map", map.x, map.y, MAKELONG(0, 0), MAKELONG(10, 10)), 0);
    EXPECT_EQ(r.RTW_HitHotspot(w, "map", 100, map.y, 0, 0), 0);
    EXPECT_EQ(r.RTW_HitHotspot(w, "land", map.x, map.y, 0, 0), 0);
    EXPECT_EQ(r.RTW_GetLineHeight(w, 2), 30);  // a picture stands on the baseline of its line
    // A scaled picture takes the size asked for.
    EXPECT_EQ(r.RTW_InsertBitmapScaled(w, 60, 80, picture.c_str()), 1);
    EXPECT_EQ(r.RTW_GetLineHeight(w, 2), 60);
    EXPECT_NE(Dump(w).find("[picture  80x60]"), std::string::npos) << Dump(w);
}

TEST(RtwWindow, ObjectsAnswerClicksAndDragsAndTellTheParent) {
    Host host(600, 300);
    const HWND w = host.Rtw();
    const Rtw& r = L();
    r.RTW_InsertText(w, L"Fruit: ", 0);
    EXPECT_EQ(r.RTW_DefineObject(w, "Apple", 0, 0, 0, 0, RGB(0, 0, 0), RGB(200, 200, 255), 0), 1);
    r.RTW_InsertText(w, L"  ", 0);
    EXPECT_EQ(r.RTW_DefineObject(w, "Box", 0, 80, 0, 1, RGB(0, 0, 0), RGB(255, 255, 255), 0), 1);
    r.RTW_InsertText(w, L"  ", 0);
    EXPECT_EQ(r.RTW_DefineField(w, "Tick", L"I agree", 4, 0, 0), 1);
    r.RTW_MoveCaret(w, 2, 1);
    r.RTW_DefineField(w, "r1", L"yes", 6, 0, 0);
    r.RTW_DefineField(w, "r2", L"no", 6, 0, 0);
    r.RTW_DefineObject(w, "Gone", 0, 0, 0, 0, 0, 0xFFFFFF, 1);
    EXPECT_EQ(r.RTW_DefineObject(w, "", 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(Text(w), "Fruit:" + std::string(8, ' ') + "\r\n   ");  // each item is one cell

    // Check boxes: unchecked at first unless asked; a click toggles and is reported as a command.
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, nullptr, "tick", 2), 1);
    const POINT tick = Centre(w, "tick");
    ASSERT_GE(tick.x, 0);
    host.Log().clear();
    Click(w, tick);
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, nullptr, "TICK", 1), 1);
    EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "tick", 2), 0);
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "tick", 1), 1);
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, host.Window(), "tick", 1), 0);  // no rich-text window
    const auto commands = host.Only({WM_COMMAND});
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wp, MAKEWPARAM(7, RTWN_CLICKED));
    EXPECT_EQ(commands[0].lp, reinterpret_cast<LPARAM>(w));
    // The mouse messages went on to the parent, at the same point (the child covers its client area).
    const auto mouse = host.Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].lp, MAKELPARAM(tick.x, tick.y));

    // Radio buttons: checking one unchecks the others; a checked one stays checked when clicked again.
    EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "r1", 2), 1);
    Click(w, Centre(w, "r1"));
    Click(w, Centre(w, "r1"));
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "r1", 1), 1);
    Click(w, Centre(w, "r2"));
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "r2", 1), 1);
    EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "r1", 2), 1);
    // Asked about the window's click, only the item clicked last answers.
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "r1", 2), 0);

    // An object keeps its state D through a click; its caption is its name until set.
    const POINT box = Centre(w, "box");
    Click(w, box);
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "box", 1), 1);
    wchar_t caption[59];
    EXPECT_EQ(r.RTW_GetObjectText(w, "box", caption, 59), 3);
    EXPECT_STREQ(caption, L"Box");
    r.RTW_SetFieldText(w, "box", L"Basket");
    EXPECT_EQ(r.RTW_GetObjectText(nullptr, "BOX", caption, 4), 3);
    EXPECT_STREQ(caption, L"Bas");
    EXPECT_EQ(r.RTW_GetObjectText(w, "nothing", caption, 59), 0);

    // Field values: numbers shown, states set.
    struct Case {
        std::function<int()> set;
        const wchar_t* text;
        int state;
    } cases[] = {
        {[&] { return r.RTW_SetFieldWord(w, "tick", 0); }, L"I agree", 2},  // a box's word is its state
        {[&] { return r.RTW_SetFieldWord(w, "tick", 1); }, L"I agree", 1},
        {[&] { return r.RTW_SetFieldLong(w, "tick", -2); }, L"-2", 1},
        {[&] { return r.RTW_SetFieldValue(w, "tick", 2); }, L"-2", 2},
        {[&] { return r.RTW_SetFieldFlag(w, "tick", 1); }, L"-2", 1},
        {[&] { return r.RTW_SetFieldValue(w, "tick", 7); }, L"-2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(), 1) << Utf8(c.text);
        r.RTW_GetObjectText(w, "tick", caption, 59);
        EXPECT_STREQ(caption, c.text);
        EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "tick", c.state), 1) << c.state;
    }
    EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "tick", 9), 1);  // any other state asks for "neither"
    EXPECT_EQ(r.RTW_SetFieldWord(w, "gone", 65535), 1);  // of anything else: the number shown
    r.RTW_GetObjectText(w, "gone", caption, 59);
    EXPECT_STREQ(caption, L"65535");
    EXPECT_EQ(r.RTW_SetFieldWord(w, "nothing", 1), 0);

    // Dragging the apple onto the basket.
    const POINT apple = Centre(w, "apple");
    host.Log().clear();
    Drag(w, apple, box);
    const auto drag = host.Only({WM_COMMAND, RTWM_DRAGBEGIN, RTWM_DRAGOVER, RTWM_DRAGCANCEL});
    ASSERT_EQ(drag.size(), 3u);
    EXPECT_EQ(drag[0].msg, UINT(RTWM_DRAGBEGIN));
    EXPECT_EQ(drag[1].msg, UINT(RTWM_DRAGOVER));
    EXPECT_EQ(drag[2].msg, UINT(WM_COMMAND));
    EXPECT_EQ(drag[2].wp, MAKEWPARAM(7, RTWN_DROPPED));
    EXPECT_EQ(drag[2].lp, reinterpret_cast<LPARAM>(w));
    EXPECT_EQ(r.RTW_GetFieldState(host.Window(), nullptr, "box", 1), 1);  // a drop is no click
    EXPECT_EQ(r.RTW_GetFieldState(nullptr, w, "box", 1), 0);
    EXPECT_EQ(r.RTW_DragObject(w, "apple", "", 0), 1);
    EXPECT_EQ(r.RTW_DragObject(w, "box", "", 0), 0);
    EXPECT_EQ(r.RTW_DragObject(w, "APPLE", "box", 1), 1);
    EXPECT_EQ(r.RTW_DragObject(w, "apple", "tick", 1), 0);
    EXPECT_EQ(r.RTW_DragObject(w, "apple", "box", 7), 0);
    // Let go over no item: the drag is cancelled.
    host.Log().clear();
    Drag(w, box, POINT{590, 250});
    ASSERT_EQ(host.Only({WM_COMMAND, RTWM_DRAGBEGIN, RTWM_DRAGCANCEL}).size(), 2u);
    EXPECT_EQ(host.Only({RTWM_DRAGCANCEL}).size(), 1u);
    // Completed: the apple takes no more clicks; a hidden object is no hot spot any more.
    EXPECT_EQ(r.RTW_DragObject(w, "apple", "box", 2), 1);
    host.Log().clear();
    Click(w, apple);
    EXPECT_TRUE(host.Only({WM_COMMAND}).empty());
    EXPECT_GE(Centre(w, "gone").x, 0);
    EXPECT_EQ(r.RTW_DragObject(w, "gone", "", 2), 1);
    EXPECT_LT(Centre(w, "gone").x, 0);
    EXPECT_NE(Dump(w).find("[object Apple a=0 state=0 'Apple' done]"), std::string::npos) << Dump(w);

    // Defining a name again changes it where it stands.
    r.RTW_SetCaretPos(w, 5, 1);
    r.RTW_DefineField(w, "TICK", L"changed", 0, 0, 0);
    EXPECT_EQ(r.RTW_GetLineCount(w), 2);
    r.RTW_GetObjectText(w, "tick", caption, 59);
    EXPECT_STREQ(caption, L"changed");

    // A button that a lesson created drags like an object, and a colour given to it keeps its caption; a
    // group box takes no clicks.
    r.RTW_SetCaretPos(w, 3, 1);
    r.RTW_DefineField(w, "perro", L"el perro", 0, 0, 0);
    r.RTW_InsertText(w, L"  ", 0);
    r.RTW_DefineField(w, "dog", L"dog", 1, 60, 30);
    r.RTW_InsertText(w, L"  ", 0);
    r.RTW_DefineField(w, "frame", L"Animals", 5, 80, 40);
    EXPECT_EQ(r.RTW_DefineObject(w, "perro", 0, 0, 0, 0, RGB(255, 0, 0), RGB(128, 128, 128), 0), 1);
    EXPECT_NE(Dump(w).find("[field perro a=0 state=0 'el perro']"), std::string::npos) << Dump(w);
    host.Log().clear();
    Drag(w, Centre(w, "perro"), Centre(w, "dog"));
    EXPECT_EQ(r.RTW_DragObject(w, "perro", "dog", 1), 1);
    Click(w, Centre(w, "frame"));
    EXPECT_EQ(host.Only({WM_COMMAND}).size(), 1u);  // the drop only
}

TEST(RtwWindow, KeysAndFocusGoToTheParent) {
    Host host(300, 200, 3, true);
    const HWND w = host.Rtw();
    SetFocus(w);
    EXPECT_EQ(GetFocus(), host.Window());
    EXPECT_EQ(L().RTW_GetSizeLock(w), 1);
    Host question(300, 200, 1);
    EXPECT_EQ(L().RTW_GetSizeLock(question.Rtw()), 0);
    EXPECT_EQ(L().RTW_Resize(w, 120, 80), 1);
    RECT rect{};
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_EQ(rect.bottom - rect.top, 80);
    EXPECT_EQ(L().RTW_GetCaretVisible(w), 0);
    EXPECT_EQ(L().RTW_SetCaretVisible(w, 1), 0);
    EXPECT_EQ(L().RTW_GetCaretVisible(w), 1);
    EXPECT_EQ(L().RTW_SetInputLine(w, 1), 1);
}

// While its caret is shown the window keeps the thread's system caret, never shown, where it draws its own, for
// what opens at the caret; an edit field's caret is left alone, and hiding the caret gives the system's up.
TEST(RtwWindow, TheThreadsCaretStandsWhereTheCaretIsDrawn) {
    Host host(300, 200, 1, true);
    const HWND w = host.Rtw();
    const Rtw& r = L();
    auto held = [] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        return info;
    };
    r.RTW_InsertText(w, L"one two", 0);
    r.RTW_SetCaretPos(w, 1, 5);
    EXPECT_EQ(held().hwndCaret, nullptr) << "no caret shown, none held";
    r.RTW_SetCaretVisible(w, 1);
    GUITHREADINFO info = held();
    ASSERT_EQ(info.hwndCaret, w);
    EXPECT_EQ(r.RTW_PosFromPoint(w, info.rcCaret.left + 1, (info.rcCaret.top + info.rcCaret.bottom) / 2),
              ULONGLONG(1) << 32 | 5);
    r.RTW_InsertText(w, L"\nthree", 0);  // writing moves it to the next line
    info = held();
    EXPECT_EQ(r.RTW_PosFromPoint(w, info.rcCaret.left + 1, (info.rcCaret.top + info.rcCaret.bottom) / 2),
              ULONGLONG(2) << 32 | 6);

    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 150, 100, 20, host.Window(), nullptr,
                                      nullptr, nullptr);
    SetFocus(edit);
    ASSERT_EQ(held().hwndCaret, edit);
    r.RTW_SetCaretPos(w, 1, 2);
    EXPECT_EQ(held().hwndCaret, edit) << "the edit field keeps its caret";
    DestroyWindow(edit);
    r.RTW_SetCaretPos(w, 1, 3);
    EXPECT_EQ(held().hwndCaret, w);
    r.RTW_SetCaretVisible(w, 0);
    EXPECT_EQ(held().hwndCaret, nullptr);
}

TEST(RtwLibrary, WordsAndThePictureFolder) {
    const BYTE bytes[] = {0x34, 0x12, 0xFF, 0x00};
    const BYTE* cursor = bytes;
    EXPECT_EQ(L().RTW_ReadWord(&cursor), 0x1234);
    EXPECT_EQ(L().RTW_ReadWord(&cursor), 0x00FF);
    EXPECT_EQ(cursor, bytes + 4);
    EXPECT_EQ(L().RTW_ReadWord(nullptr), 0);
    const BYTE* none = nullptr;
    EXPECT_EQ(L().RTW_ReadWord(&none), 0);

    char folder[260];
    ASSERT_EQ(L().RTW_GetPictureFolder(folder, 260), 1);
    const std::string f = folder;
    EXPECT_EQ(f.substr(f.size() - 9), "\\Pictures");
    char small[4] = "abc";
    EXPECT_EQ(L().RTW_GetPictureFolder(small, 4), 0);
    EXPECT_STREQ(small, "");
}

// One call of every export with values far outside the document, on each kind of handle. Nothing may crash;
// a handle that is no live rich-text window changes nothing.
TEST(RtwLibrary, EveryExportTakesAnyArguments) {
    const Rtw& r = L();
    const std::wstring longText(100000, L'x');
    wchar_t buffer[8];
    char narrow[8];
    const char* longName = "a name far longer than any item name can be, cut to fit";
    struct Call {
        const char* name;
        std::function<void(HWND)> call;
    };
    const std::vector<Call> calls = {
        {"RTW_ClearPart", [&](HWND w) { r.RTW_ClearPart(w, INT_MIN); r.RTW_ClearPart(w, 1); }},
        {"RTW_ClearAll", [&](HWND w) { r.RTW_ClearAll(w); }},
        {"RTW_GetInputState", [&](HWND w) { r.RTW_GetInputState(w); }},
        {"RTW_GetAttributes", [&](HWND w) { r.RTW_GetAttributes(w); }},
        {"RTW_GetCaretVisible", [&](HWND w) { r.RTW_GetCaretVisible(w); }},
        {"RTW_GetCaretPos", [&](HWND w) { r.RTW_GetCaretPos(w); }},
        {"RTW_HasText", [&](HWND w) { r.RTW_HasText(w); }},
        {"RTW_GetTextColor", [&](HWND w) { r.RTW_GetTextColor(w); }},
        {"RTW_GetShownLineCount", [&](HWND w) { r.RTW_GetShownLineCount(w); }},
        {"RTW_GetSizeLock", [&](HWND w) { r.RTW_GetSizeLock(w); }},
        {"RTW_GetTopLine", [&](HWND w) { r.RTW_GetTopLine(w); }},
        {"RTW_GetLineCount", [&](HWND w) { r.RTW_GetLineCount(w); }},
        {"RTW_HitSpan", [&](HWND w) { r.RTW_HitSpan(w, ~0ull, 0, INT_MIN, INT_MAX); r.RTW_HitSpan(w, 0, ~0ull, 5, 5); }},
        {"RTW_SetClearMode", [&](HWND w) { r.RTW_SetClearMode(w, INT_MAX); r.RTW_ClearAll(w); r.RTW_SetClearMode(w, 0); }},
        {"RTW_InsertChar", [&](HWND w) { r.RTW_InsertChar(w, 0xFFFFFFFF); r.RTW_InsertChar(w, 0); r.RTW_InsertChar(w, 0xFFFC); }},
        {"RTW_InsertBitmap", [&](HWND w) { r.RTW_InsertBitmap(w, nullptr, nullptr); r.RTW_InsertBitmap(w, "", longName); r.RTW_InsertBitmap(w, "Z:\\no\\such.bmp", ""); }},
        {"RTW_InsertText", [&](HWND w) { r.RTW_InsertText(w, nullptr, 5); r.RTW_InsertText(w, longText.c_str(), INT_MIN); r.RTW_InsertText(w, L"abc", INT_MAX); }},
        {"RTW_ReplaceText", [&](HWND w) { r.RTW_ReplaceText(w, ~0ull, 0, longText.c_str(), INT_MIN); r.RTW_ReplaceText(w, 0, ~0ull, nullptr, 0); r.RTW_ReplaceText(w, ULONGLONG(INT_MAX) << 32 | 5, 1, L"a\nb", INT_MAX); }},
        {"RTW_InsertTextA", [&](HWND w) { r.RTW_InsertTextA(w, nullptr); r.RTW_InsertTextA(w, "\xff\x80\r\n\t"); }},
        {"RTW_Resize", [&](HWND w) { r.RTW_Resize(w, INT_MIN, INT_MAX); r.RTW_Resize(w, 300, 200); }},
        {"RTW_SetInputState", [&](HWND w) { r.RTW_SetInputState(w, 0xFFFFFFFF); r.RTW_SetInputState(w, 0); }},
        {"RTW_SetBackColor", [&](HWND w) { r.RTW_SetBackColor(w, 0xFFFFFFFF); }},
        {"RTW_SetAttributes", [&](HWND w) { r.RTW_SetAttributes(w, 0xFFFFFFFF); }},
        {"RTW_SetLanguage", [&](HWND w) { r.RTW_SetLanguage(w, 0xFFFFFFFF); }},
        {"RTW_SetCaretVisible", [&](HWND w) { r.RTW_SetCaretVisible(w, INT_MIN); r.RTW_SetCaretVisible(w, 0); }},
        {"RTW_MoveCaret", [&](HWND w) { r.RTW_MoveCaret(w, INT_MAX, INT_MAX); r.RTW_InsertChar(w, 'z'); r.RTW_MoveCaret(w, INT_MIN, -1); }},
        {"RTW_SetSwitchA", [&](HWND w) { r.RTW_SetSwitchA(w, -7); }},
        {"RTW_SetFontSize", [&](HWND w) { r.RTW_SetFontSize(w, 0xFFFFFFFF); }},
        {"RTW_SetTextColor", [&](HWND w) { r.RTW_SetTextColor(w, 0xFFFFFFFF); }},
        {"RTW_SetSwitchB", [&](HWND w) { r.RTW_SetSwitchB(w, INT_MAX); }},
        {"RTW_SetTopLine", [&](HWND w) { r.RTW_SetTopLine(w, INT_MAX); r.RTW_SetTopLine(w, INT_MIN); }},
        {"RTW_ApplyFormat", [&](HWND w) { r.RTW_ApplyFormat(w); }},
        {"RTW_ReadWord", [&](HWND) { r.RTW_ReadWord(nullptr); }},
        {"RTW_SetInputLine", [&](HWND w) { r.RTW_SetInputLine(w, INT_MIN); r.RTW_SetInputLine(w, INT_MAX); }},
        {"RTW_GetLinesHeight", [&](HWND w) { r.RTW_GetLinesHeight(w, INT_MIN, INT_MAX); r.RTW_GetLinesHeight(w, INT_MAX, 0); }},
        {"RTW_GetTextWidth", [&](HWND w) { r.RTW_GetTextWidth(w, INT_MIN); r.RTW_GetTextWidth(w, INT_MAX); }},
        {"RTW_DefineField", [&](HWND w) { r.RTW_DefineField(w, nullptr, nullptr, 0, 0, 0); r.RTW_DefineField(w, longName, longText.c_str(), INT_MIN, INT_MAX, INT_MIN); r.RTW_DefineField(w, "b", nullptr, 7, INT_MAX, INT_MAX); }},
        {"RTW_SetCaretInLine", [&](HWND w) { r.RTW_SetCaretInLine(w, INT_MAX, 4); r.RTW_SetCaretInLine(w, INT_MIN, INT_MIN); }},
        {"RTW_SetWindowOption", [&](HWND w) { r.RTW_SetWindowOption(w, 0xFFFFFFFF); r.RTW_SetWindowOption(w, 0xFFFF); }},
        {"RTW_GetLineMetric", [&](HWND w) { r.RTW_GetLineMetric(w, INT_MIN); r.RTW_GetLineMetric(w, INT_MAX); }},
        {"RTW_GetLineHeight", [&](HWND w) { r.RTW_GetLineHeight(w, INT_MIN); r.RTW_GetLineHeight(w, INT_MAX); }},
        {"RTW_InsertBitmapScaled", [&](HWND w) { r.RTW_InsertBitmapScaled(w, INT_MAX, INT_MIN, nullptr); r.RTW_InsertBitmapScaled(w, INT_MAX, INT_MIN, "none.bmp"); }},
        {"RTW_GetPictureFolder", [&](HWND) { r.RTW_GetPictureFolder(nullptr, 260); r.RTW_GetPictureFolder(narrow, INT_MIN); r.RTW_GetPictureFolder(narrow, 1); }},
        {"RTW_GetText", [&](HWND w) { r.RTW_GetText(w, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 16, buffer, -1); r.RTW_GetText(w, 0, 0, 0, 0, INT_MIN, buffer, 0); r.RTW_GetText(w, 1, 1, 1, 1, 3, buffer, 0); }},
        {"RTW_SetFont", [&](HWND w) { r.RTW_SetFont(w, nullptr); r.RTW_SetFont(w, longName); }},
        {"RTW_GetFieldState", [&](HWND w) { r.RTW_GetFieldState(w, w, nullptr, INT_MIN); r.RTW_GetFieldState(reinterpret_cast<HWND>(1), w, longName, 1); }},
        {"RTW_GetObjectText", [&](HWND w) { r.RTW_GetObjectText(w, longName, buffer, INT_MIN); r.RTW_GetObjectText(w, "b", nullptr, 59); r.RTW_GetObjectText(w, longName, buffer, 1); }},
        {"RTW_HitHotspot", [&](HWND w) { r.RTW_HitHotspot(w, nullptr, 0, 0, 0, 0); r.RTW_HitHotspot(w, "b", INT_MIN, INT_MAX, ~0u, ~0u); }},
        {"RTW_DragObject", [&](HWND w) { r.RTW_DragObject(w, nullptr, nullptr, INT_MIN); r.RTW_DragObject(w, longName, longName, 2); r.RTW_DragObject(w, "b", nullptr, 1); }},
        {"RTW_SetFieldWord", [&](HWND w) { r.RTW_SetFieldWord(w, nullptr, 0xFFFF); r.RTW_SetFieldWord(w, longName, 0xFFFF); }},
        {"RTW_SetFieldLong", [&](HWND w) { r.RTW_SetFieldLong(w, longName, LONG_MIN); }},
        {"RTW_SetFieldValue", [&](HWND w) { r.RTW_SetFieldValue(w, longName, 0xFFFFFFFF); }},
        {"RTW_SetFieldText", [&](HWND w) { r.RTW_SetFieldText(w, longName, nullptr); r.RTW_SetFieldText(w, "b", longText.c_str()); }},
        {"RTW_SetCaretPos", [&](HWND w) { r.RTW_SetCaretPos(w, INT_MIN, INT_MAX); r.RTW_SetCaretPos(w, 0, 0); }},
        {"RTW_PosFromPoint", [&](HWND w) { r.RTW_PosFromPoint(w, INT_MIN, INT_MAX); r.RTW_PosFromPoint(w, INT_MAX, INT_MIN); }},
        {"RTW_SetFieldFlag", [&](HWND w) { r.RTW_SetFieldFlag(w, longName, 0xFFFF); }},
        {"RTW_TestChar", [&](HWND) { r.RTW_TestChar(nullptr, INT_MAX); r.RTW_TestChar(longText.c_str(), INT_MIN); r.RTW_TestChar(longText.c_str(), INT_MAX); }},
        {"RTW_EditAnswer", [&](HWND) { int c = INT_MAX; wchar_t a[8] = L"\x202B\x202C"; r.RTW_EditAnswer(nullptr, nullptr, &c, 0); r.RTW_EditAnswer(a, nullptr, nullptr, 0); c = INT_MIN; r.RTW_EditAnswer(a, nullptr, &c, 1); }},
        {"RTW_GetPosInfo", [&](HWND w) { r.RTW_GetPosInfo(w, INT_MIN, INT_MAX, nullptr); ovr2l::BidiLevelState st{}; st.baseLevel = INT_MAX; r.RTW_GetPosInfo(w, INT_MAX, INT_MIN, &st); }},
        {"RTW_GetAnswerExtent", [&](HWND w) { r.RTW_GetAnswerExtent(w, INT_MIN, INT_MAX); }},
        {"RTW_DefineObject", [&](HWND w) { r.RTW_DefineObject(w, longName, INT_MIN, INT_MAX, INT_MIN, INT_MAX, ~0u, ~0u, INT_MIN); r.RTW_DefineObject(w, nullptr, 0, 0, 0, 0, 0, 0, 0); }},
    };
    std::set<std::string> named;
    for (const Call& c : calls) named.insert(c.name);
    for (const ExportName& e : kExports) EXPECT_TRUE(named.count(e.name)) << e.name << " is not called";

    Host host;
    Host gone;
    const HWND destroyed = gone.Rtw();
    DestroyWindow(destroyed);
    const HWND handles[] = {host.Rtw(), nullptr, reinterpret_cast<HWND>(0x12345), host.Window(), destroyed};
    for (const HWND h : handles) {
        for (const Call& c : calls) c.call(h);
        ovtest::PumpPending();
    }
    // The window still works and its text stayed within the grid.
    EXPECT_EQ(r.RTW_InsertText(host.Rtw(), L"ok", 0), 1);
    EXPECT_LE(r.RTW_GetLineCount(host.Rtw()), 1000000);
    // Handles that are no rich-text window fail.
    for (const HWND h : {HWND(nullptr), reinterpret_cast<HWND>(0x12345), host.Window(), destroyed}) {
        EXPECT_EQ(r.RTW_InsertText(h, L"x", 0), 0);
        EXPECT_EQ(r.RTW_GetLineCount(h), 0);
        EXPECT_EQ(r.RTW_GetCaretPos(h), ULONGLONG(1) << 32 | 1);
    }
}

// A window with mixed scripts, colours, three sizes, styles, a picture, fields and buttons, written as a PNG
// into the build tree for a person to look at.
TEST(RtwWindow, PictureOfAMixedWindow) {
    ovtest::TempFolder folder;
    Host host(760, 420, 3, true);
    const HWND w = host.Rtw();
    const Rtw& r = L();
    r.RTW_SetBackColor(w, RGB(255, 253, 240));
    r.RTW_SetFontSize(w, 5);
    r.RTW_SetAttributes(w, 1);
    r.RTW_SetTextColor(w, RGB(0, 0, 160));
    r.RTW_InsertText(w, L"Lesson 1 ", 0);
    r.RTW_SetFontSize(w, 3);
    r.RTW_SetAttributes(w, 2);
    r.RTW_SetTextColor(w, RGB(0, 120, 0));
    r.RTW_InsertText(w, L"(medium italic)\n", 0);
    r.RTW_SetAttributes(w, 0);
    r.RTW_SetTextColor(w, RGB(0, 0, 0));
    r.RTW_InsertText(w, L"Greek \x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC, Russian \x0420\x0443\x0441\x0441\x043A\x0438\x0439, "
                        L"Hebrew \x05E2\x05D1\x05E8\x05D9\x05EA, Arabic \x0639\x0631\x0628\x064A\x0629\n", 0);
    r.RTW_InsertText(w, L"Chinese \x4E2D\x6587, Japanese \x65E5\x672C\x8A9E \x3072\x3089\x304C\x306A, Korean \xD55C\xAD6D\xC5B4\n", 0);
    const struct {
        UINT style;
        COLORREF colour;
        const wchar_t* text;
    } words[] = {
        {1, RGB(200, 0, 0), L"bold "}, {2, RGB(0, 0, 200), L"italic "}, {4, RGB(0, 128, 0), L"underline "},
        {8, RGB(128, 0, 128), L"strike-out "}, {16, RGB(0, 0, 0), L"marked"}, {0, RGB(0, 0, 0), L"\n"},
    };
    for (const auto& word : words) {
        r.RTW_SetAttributes(w, word.style);
        r.RTW_SetTextColor(w, word.colour);
        r.RTW_InsertText(w, word.text, 0);
    }
    r.RTW_SetFontSize(w, 1);
    r.RTW_InsertText(w, L"Small print in size class 1, then a picture, a button, a check box and a text field:\n", 0);
    r.RTW_SetFontSize(w, 3);
    const std::string picture = WriteBitmap(folder.Path(), "scene.bmp", 64, 48, Gradient);
    ASSERT_EQ(r.RTW_InsertBitmap(w, picture.c_str(), "scene"), 1);
    r.RTW_InsertText(w, L" ", 0);
    r.RTW_DefineObject(w, "Apple", 0, 0, 0, 0, RGB(255, 255, 255), RGB(0, 90, 180), 0);
    r.RTW_InsertText(w, L" ", 0);
    r.RTW_DefineField(w, "agree", L"I agree", 4, 0, 0);
    r.RTW_SetFieldWord(w, "agree", 1);
    r.RTW_InsertText(w, L" ", 0);
    r.RTW_DefineField(w, "answer", L"42", 8, 6, 0);
    r.RTW_InsertText(w, L"\n", 0);
    r.RTW_SetTextColor(w, RGB(0, 0, 0));
    r.RTW_InsertText(w, L"Columns:\tone\ttwo\tthree", 0);
    ovtest::PumpPending();
    const std::wstring png = ovtest::CaptureWindow(host.Window(), L"ovrtw_mixed");
    EXPECT_FALSE(png.empty());
    // The picture's pixels are on the screen where the hot-spot test finds it.
    const POINT scene = Centre(w, "scene");
    HDC dc = GetDC(w);
    const COLORREF pixel = GetPixel(dc, scene.x, scene.y);
    ReleaseDC(w, dc);
    const unsigned expected = Gradient(32, 24);
    EXPECT_NEAR(GetRValue(pixel), int(expected >> 16 & 0xFF), 8);
    EXPECT_NEAR(GetBValue(pixel), int(expected & 0xFF), 8);
}

// A key typed into an answer draws only what it changed: the line written, the lines under it when its height
// changed, where the caret was and where it is. After each step the window must look exactly as it does when
// all of it is drawn again.
TEST(RtwWindow, DrawingWhatChangedShowsWhatDrawingAllShows) {
    Host host(520, 200, 3, true);
    const HWND w = host.Rtw();
    const Rtw& r = L();
    r.RTW_InsertText(w, L"Translate: the cat\nAnswer: \nA line under the answer\n\x05E9\x05DC\x05D5\x05DD and more", 0);
    r.RTW_SetCaretVisible(w, 1);
    ovtest::PumpPending();
    // What the answer field does for a key: hide the caret, write the answer, draw the line, place and show the
    // caret.
    auto echo = [&](int line, int column, const wchar_t* text, int caretColumn) {
        r.RTW_SetCaretVisible(w, 0);
        r.RTW_SetCaretPos(w, line, column);
        r.RTW_InsertText(w, text, 0);
        r.RTW_SetInputLine(w, line);
        r.RTW_SetCaretPos(w, line, caretColumn);
        r.RTW_SetCaretVisible(w, 1);
    };
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"letters typed", [&] { echo(2, 9, L"le chat", 16); }},
        {"a letter added at the end", [&] { echo(2, 9, L"le chatW", 17); }},
        {"the same answer written again", [&] { echo(2, 9, L"le chatW", 17); }},
        {"a letter taken back", [&] { echo(2, 9, L"le cha  ", 15); }},
        {"a letter changed inside the answer", [&] { echo(2, 9, L"la cha ", 16); }},
        {"a taller letter moves the lines below", [&] {
             r.RTW_SetFontSize(w, 6);
             echo(2, 15, L"T", 16);
             r.RTW_SetFontSize(w, 3);
         }},
        {"and back to its height", [&] { echo(2, 15, L"t", 16); }},
        {"Hebrew over the Latin", [&] { echo(2, 9, L"\x202B\x05D0\x05D1\x202C", 13); }},
        {"the caret moved to another line", [&] { r.RTW_SetCaretPos(w, 4, 3); }},
        {"a line above written", [&] { echo(1, 11, L"THE", 14); }},
    };
    for (const auto& step : steps) {
        step.step();
        ovtest::PumpPending();
        // Compared without the caret, which blinks: a caret left where it stood before still shows.
        r.RTW_SetCaretVisible(w, 0);
        const ovtest::WindowPixels drawn = ovtest::WindowContents(w);
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const ovtest::WindowPixels whole = ovtest::WindowContents(w);
        ASSERT_FALSE(drawn.rgb.empty());
        EXPECT_TRUE(drawn.rgb == whole.rgb) << step.what;
        r.RTW_SetCaretVisible(w, 1);
        ovtest::PumpPending();
    }
    ovtest::CaptureWindow(host.Window(), L"ovrtw_typed_answer");
}

}  // namespace
}  // namespace rtwtest

// The answer field asks the window for the embedding levels around it, and tidies its own marks.
TEST(RtwWindow, AnswerFieldLevelsAndMarks) {
    rtwtest::Host host;
    const HWND w = host.Rtw();
    const rtwtest::Rtw& r = rtwtest::Library();
    // "ab", then a right-to-left run opened by RLE, on line 1.
    r.RTW_InsertText(w, L"ab\x202B\x05D0\x05D1 x", 0);
    struct Case {
        int column;
        int level, depth;
    };
    const Case cases[] = {{1, 0, 0}, {3, 0, 0}, {4, 1, 1}, {7, 1, 1}};
    for (const Case& c : cases) {
        ovr2l::BidiLevelState st{};
        st.currentLevel = 9;  // overwritten from the base level
        ASSERT_EQ(r.RTW_GetPosInfo(w, 1, c.column, &st), 1) << "column " << c.column;
        EXPECT_EQ(st.currentLevel, c.level) << "column " << c.column;
        EXPECT_EQ(st.depth, c.depth) << "column " << c.column;
        EXPECT_EQ(r.RTW_GetAnswerExtent(w, 1, c.column), c.level % 2 ? c.level : 0) << "column " << c.column;
    }
    EXPECT_EQ(r.RTW_GetPosInfo(nullptr, 1, 1, nullptr), 0);

    EXPECT_EQ(r.RTW_TestChar(L"abc", 3), 0);
    EXPECT_NE(r.RTW_TestChar(L"a\x05D0", 2), 0);
    EXPECT_NE(r.RTW_TestChar(L"\x202A", 1), 0);

    // An empty embedding and a doubled mark go; the caret keeps its place in the text.
    wchar_t answer[100] = L"x\x202B\x202Cy\x202A\x202Az";
    int caret = 6;  // before z
    EXPECT_EQ(r.RTW_EditAnswer(answer, nullptr, &caret, 1), 3);
    EXPECT_EQ(std::wstring(answer), L"xy\x202Az");
    EXPECT_EQ(caret, 3);
    ovr2l::BidiLevelState st{};
    st.baseLevel = 1;
    wchar_t rtl[100] = L"\x202A" L"ab";
    caret = 3;
    EXPECT_EQ(r.RTW_EditAnswer(rtl, &st, &caret, 0), 0);
    EXPECT_EQ(st.currentLevel, 2);
}
