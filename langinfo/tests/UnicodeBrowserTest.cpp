// The Unicode browser under Wine: paging, hexadecimal entry, keys and clicks on the grid, insertion into the
// browser client and the close notice, driven by messages through the exports bound by ordinal.
#include "langinfo/tests/OvkeyLibrary.h"
#include "resources/ovres/OvresIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovkeytest {
namespace {

constexpr UINT kSelect = WM_USER + 11, kGetSelected = WM_USER + 12, kGetPageStart = WM_USER + 13;

std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

using UnicodeBrowser = PopupTest;

TEST_F(UnicodeBrowser, PagesSelectsInsertsAndNotifiesClose) {
    ovkey_.KeySetBrowserClient(client_, recorder_.Message());
    ovkey_.KeySetBrowserClose(client_, recorder_.Message());
    UINT message = 0;
    EXPECT_EQ(ovkey_.KeyGetBrowserClient(&message), client_);
    EXPECT_EQ(message, recorder_.Message());

    HWND dialog = ovkey_.Mle_uniscroll(frame_.Window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ovkey_.Mle_uniscroll(client_), dialog);  // one browser per thread; the close window stays
    EXPECT_EQ(ovkey_.KeySetCangjieInfo(nullptr, nullptr)->closeNotify, client_);
    HWND grid = GetDlgItem(dialog, IDC_UNI_GRID);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"0000");
    EXPECT_EQ(Text(dialog, IDC_UNI_PAGE), L"Basic Latin");

    // Hexadecimal entry: 2 and 3 digits scroll, 4 select, fewer do nothing.
    struct HexCase { const wchar_t* typed; LRESULT pageStart; LRESULT selected; };
    const HexCase hex[] = {
        {L"4E", 0x4E00, 0x0000}, {L"4E2", 0x4E00, 0x0000}, {L"4E2D", 0x4E00, 0x4E2D}, {L"4", 0x4E00, 0x4E2D},
        {L"05", 0x0500, 0x4E2D}, {L"0530", 0x0500, 0x0530}, {L"FFF", 0xFF80, 0x0530}, {L"FFFF", 0xFF80, 0xFFFF},
    };
    for (const HexCase& c : hex) {
        SetDlgItemTextW(dialog, IDC_UNI_ENTRY, c.typed);
        EXPECT_EQ(SendMessageW(grid, kGetPageStart, 0, 0), c.pageStart) << c.typed;
        EXPECT_EQ(SendMessageW(grid, kGetSelected, 0, 0), c.selected) << c.typed;
    }
    EXPECT_EQ(Text(dialog, IDC_UNI_BLOCK), L"Undefined");

    // Keys never leave the plane; a move shows the code in the entry.
    SendMessageW(grid, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(grid, kGetSelected, 0, 0), 0xFFFF);
    SendMessageW(grid, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageW(grid, kGetSelected, 0, 0), 0xFFFE);
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"FFFE");
    SendMessageW(grid, kSelect, 0, 0);
    SendMessageW(grid, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageW(grid, kGetSelected, 0, 0), 0x0000);

    // Scroll bar: lines move one page, pages two, the thumb is clamped to the last page.
    SendMessageW(grid, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageW(grid, kGetPageStart, 0, 0), 0x0080);
    EXPECT_EQ(Text(dialog, IDC_UNI_PAGE), L"Latin-1 Supplement");
    SendMessageW(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessageW(grid, kGetPageStart, 0, 0), 0x0180);
    SendMessageW(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
    EXPECT_EQ(SendMessageW(grid, kGetPageStart, 0, 0), 0x0500);
    EXPECT_EQ(Text(dialog, IDC_UNI_PAGE), L"Undefined; Armenian");

    // A click selects the cell under it (column 3, row 6: U+0563), the OK button inserts it.
    RECT client;
    GetClientRect(grid, &client);
    const int x = (3 * (client.right - 40) + 8) / 16 + 40 + 3;
    const int y = (6 * (client.bottom + 1) + 4) / 8 - 1 + 3;
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(SendMessageW(grid, kGetSelected, 0, 0), 0x0563);
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"0563");
    EXPECT_EQ(Text(dialog, IDC_UNI_BLOCK), L"Armenian");
    recorder_.Clear();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    SendMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    ASSERT_EQ(recorder_.Got().size(), 2u);
    for (const auto& r : recorder_.Got()) {
        EXPECT_EQ(r.wp, 0x0563u);
        EXPECT_EQ(r.lp, 255);
    }

    // A page for a person to look at.
    SetDlgItemTextW(dialog, IDC_UNI_ENTRY, L"0041");
    ovtest::PumpPending();
    ovtest::CaptureWindow(dialog, L"unicode_browser_latin");

    // Without a client nothing is sent.
    ovkey_.KeyUnsetBrowserClient(frame_.Window());  // not the client: nothing changes
    EXPECT_EQ(ovkey_.KeyGetBrowserClient(nullptr), client_);
    ovkey_.KeyUnsetBrowserClient(client_);
    EXPECT_EQ(ovkey_.KeyGetBrowserClient(nullptr), nullptr);
    recorder_.Clear();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(recorder_.Got().empty());

    // Closing posts (dialog, 1) to the close window and frees the thread's slot.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_TRUE(ovtest::PumpUntil([&] { return !recorder_.Got().empty(); }));
    EXPECT_EQ(recorder_.Got()[0].wp, WPARAM(dialog));
    EXPECT_EQ(recorder_.Got()[0].lp, 1);
    HWND again = ovkey_.Mle_uniscroll(frame_.Window());
    EXPECT_NE(again, nullptr);
    DestroyWindow(again);
}

TEST_F(UnicodeBrowser, OwnerHearsOfClosingAndEntryTakesOnlyHexDigits) {
    HWND dialog = ovkey_.Mle_uniscroll(client_);
    ASSERT_NE(dialog, nullptr);
    KeyThreadState* state = ovkey_.KeySetCangjieInfo(nullptr, nullptr);
    EXPECT_EQ(state->closeNotify, client_);
    EXPECT_EQ(state->closeNotifyMsg, recorder_.Message());

    HWND edit = GetDlgItem(dialog, IDC_UNI_ENTRY);
    SetWindowTextW(edit, L"");
    SendMessageW(edit, WM_CHAR, L'a', 0);
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"A");
    {
        ovtest::DialogWatcher watcher(IDOK, 10000, L"Unicode");
        SendMessageW(edit, WM_CHAR, L'g', 0);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_NE(watcher.Text().find(L"Only hexadecimal digits"), std::wstring::npos);
    }
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"A");

    // Pasting: upper-cased, cut to what fits; anything that is not hexadecimal is refused whole.
    auto setClipboard = [&](const wchar_t* text) {
        ASSERT_TRUE(OpenClipboard(edit));
        EmptyClipboard();
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(GlobalLock(mem), text, bytes);
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
        CloseClipboard();
    };
    SendMessageW(edit, EM_SETSEL, 1, 1);
    setClipboard(L"e2dff");
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"AE2D");
    SetWindowTextW(edit, L"4");
    SendMessageW(edit, EM_SETSEL, 1, 1);
    setClipboard(L"x1");
    {
        ovtest::DialogWatcher watcher(IDOK, 10000, L"Unicode");
        SendMessageW(edit, WM_PASTE, 0, 0);
        ASSERT_TRUE(watcher.WaitHandled());
    }
    EXPECT_EQ(Text(dialog, IDC_UNI_ENTRY), L"4");

    recorder_.Clear();
    DestroyWindow(dialog);
    ASSERT_TRUE(ovtest::PumpUntil([&] { return !recorder_.Got().empty(); }));
    EXPECT_EQ(recorder_.Got()[0].wp, WPARAM(dialog));
    EXPECT_EQ(recorder_.Got()[0].lp, 1);
}

}  // namespace
}  // namespace ovkeytest
