// The engine in a window under Wine: mixed scripts painted through the font engine, scroll bar ranges, the
// caret where the engine computes it, clicks on either half of a character, a read-only window in gray.
#include "editor/mle/tests/MleTestWindow.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace mle;

namespace {

HGLOBAL Block(const std::wstring& text) {
    HGLOBAL block = AllocWideBuffer(text.size() + 1);
    WCHAR* p = LockBuffer(block);
    std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    UnlockBuffer(block);
    return block;
}

struct TestWindow {
    HWND w;
    TestWindow(int width, int height, const wchar_t* title) : w(mletest::CreateTestEditWindow(40, 40, width, height, title)) {}
    ~TestWindow() {
        if (w) DestroyWindow(w);
    }
    void Load(const std::wstring& text) {
        HGLOBAL block = Block(text);
        EXPECT_EQ(Mle_SetText(w, block), 1);
        GlobalFree(block);
        UpdateWindow(w);
    }
    void Focus() {
        SetForegroundWindow(w);
        SetFocus(w);
        ovtest::PumpUntil([&] { return GetFocus() == w; });
    }
};

// Arabic with its vowel marks, in the letters' positional forms.
const std::wstring kArabic = L"\xFEE3\x064E\xFEAE\x0652\xFEA3\x064E\xFE92\x064B\xFE8E";

const std::wstring kMixed =
    L"Latin and Greek: \x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC, \x03B1\x03B2\x03B3.\r\n"
    L"\x05E9\x05DC\x05D5\x05DD \x05E2\x05D5\x05DC\x05DD with Latin inside, \x05D5\x05E2\x05D5\x05D3.\r\n"
    L"Arabic inside Latin: " + kArabic + L" \xFEAD\xFEB3\xFEE0\xFEE2 and on.\r\n"
    L"\x4E2D\x6587\x548C\x65E5\x672C\x8A9E\x306E\x30C6\x30AD\x30B9\x30C8\x3002\r\n"
    L"A <command> in its colour, then <a command over\r\n"
    L"two lines> that ends here.\r\n"
    L"This paragraph is long enough to be wrapped at the right margin of the window: it goes on and on, "
    L"word after word, until the engine has to break it into several lines that end softly.\r\n"
    L"\tTabbed\tcolumns\there.";

}  // namespace

TEST(MleWindow, MixedScriptsPaintScrollAndClick) {
    Globals().wordWrap = true;
    SetCommandColor(nullptr, RGB(0, 0, 200));
    TestWindow t(560, 360, L"Edit engine: mixed scripts");
    ASSERT_TRUE(t.w);
    t.Load(kMixed);
    t.Focus();
    UpdateWindow(t.w);
    const std::wstring png = ovtest::CaptureWindow(t.w, L"mle_mixed");
    EXPECT_FALSE(png.empty());

    // The long paragraph was wrapped: soft ends inside it, the last line of the text ends hard.
    const int lines = Mle_GetNumLns(t.w);
    EXPECT_GT(lines, 9);
    int soft = 0;
    for (int l = 0; l < lines; ++l) {
        const MleLine* ln = Mle_GetLnRec(t.w, l);
        if (ln->cells[ln->length].ch == 10) ++soft;
    }
    EXPECT_GE(soft, 1);
    EXPECT_EQ(Mle_GetLnRec(t.w, 1)->direction, kDirRtl);

    int lo = -1, hi = -1;
    GetScrollRange(t.w, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, lines - 1);
    GetScrollRange(t.w, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 85);

    // The system caret stands where the engine computes the position, in every script.
    struct At {
        int32_t col, line;
    };
    for (const At& a : {At{0, 0}, At{7, 0}, At{3, 1}, At{12, 1}, At{24, 2}, At{4, 3}, At{6, 5}}) {
        Mle_MoveCaretTo(t.w, a.col, a.line);
        POINT caret{};
        ASSERT_TRUE(GetCaretPos(&caret));
        const MleData* d = Mle_GetData(t.w);
        EXPECT_EQ(caret.x, Mle_GetCharPos(t.w, a.col, a.line) - 25 * d->hScroll) << a.col << "," << a.line;
        EXPECT_EQ(caret.y, Mle_GetLnPos(t.w, a.line)) << a.col << "," << a.line;
    }

    // A click on the left half of a Latin letter puts the caret before it, on the right half after it; a
    // Hebrew letter is the other way round.
    auto click = [&](int x, int line) {
        SendMessageW(t.w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, Mle_GetLnPos(t.w, line) + 3));
        const uint64_t caret = Mle_GetCaret(t.w);
        EXPECT_EQ(int(caret >> 32), line);
        return int(caret & 0xFFFFFFFF);
    };
    const int left = Mle_GetCharPos(t.w, 2, 0), right = Mle_GetCharPos(t.w, 3, 0);
    ASSERT_GT(right - left, 2);
    EXPECT_EQ(click(left + 1, 0), 2);
    EXPECT_EQ(click(right - 1, 0), 3);
    const int hebRight = Mle_GetCharPos(t.w, 1, 1), hebLeft = Mle_GetCharPos(t.w, 2, 1);
    ASSERT_GT(hebRight - hebLeft, 2);
    EXPECT_EQ(click(hebRight - 1, 1), 1);
    EXPECT_EQ(click(hebLeft + 1, 1), 2);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, hebLeft);

    // Scrolling down by a line moves the text and keeps the scroll bar on the first visible line.
    SendMessageW(t.w, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Mle_GetTopLn(t.w), 1);
    EXPECT_EQ(GetScrollPos(t.w, SB_VERT), 1);
    SendMessageW(t.w, WM_VSCROLL, SB_TOP, 0);
    Globals().wordWrap = false;
}

TEST(MleWindow, TypedTextAndAReadOnlyWindow) {
    TestWindow t(420, 120, L"Edit engine: typed, then read-only");
    ASSERT_TRUE(t.w);
    t.Focus();
    for (wchar_t ch : std::wstring(L"abc \x05E9\x05DC\x05D5\x05DD def")) SendMessageW(t.w, WM_CHAR, ch, 1);
    HGLOBAL text = Mle_ToUnicode(t.w, 0, 0, 0, 0, 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(LockBuffer(text)), L"abc \x202B\x05E9\x05DC\x05D5\x05DD \x202A" L"def")
        << "the typing rule puts an embedding control before each change of direction";
    UnlockBuffer(text);
    GlobalFree(text);
    SendMessageW(t.w, WM_CHAR, 13, 1);
    EXPECT_EQ(Mle_GetNumLns(t.w), 2);
    EXPECT_EQ(Mle_GetCaret(t.w), uint64_t(1) << 32);

    t.Load(L"Read-only text is gray: \x05E9\x05DC\x05D5\x05DD, \x4E2D\x6587.");
    SetFocus(nullptr);  // no caret over the text
    Mle_SetReadOnly(t.w, 1);
    EXPECT_EQ(Mle_Replace(t.w, 0, 0, 0, 0, L"x", 1, 0, nullptr, 0x110), 0);
    ovtest::CaptureWindow(t.w, L"mle_readonly");
    const ovtest::ClientPixels px(t.w);
    ASSERT_GT(px.px.width, 0);
    int dark = 0, gray = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < px.client.right - 4; ++x) {
            const uint32_t c = px.At(x, y);
            const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r < 0x50 && g < 0x50 && b < 0x50) ++dark;
            if (r == 0x80 && g == 0x80 && b == 0x80) ++gray;
        }
    }
    EXPECT_EQ(dark, 0) << "no text in the window's own colour";
    EXPECT_GT(gray, 20);
}

TEST(MleWindow, NullBlockEmptiesTheWindow) {
    TestWindow t(200, 80, L"Edit engine: emptied");
    ASSERT_TRUE(t.w);
    t.Load(L"one\r\ntwo");
    EXPECT_EQ(Mle_GetNumLns(t.w), 2);
    EXPECT_EQ(Mle_SetText(t.w, nullptr), 1);
    EXPECT_EQ(Mle_IsWindowEmpty(t.w), 1);

    t.Load(L"three");
    SetWindowTextW(t.w, L"Lesson : c:\\texts\\three.txt");
    EXPECT_EQ(Mle_ClearWindow(t.w), 1);
    EXPECT_EQ(Mle_IsWindowEmpty(t.w), 1);
    wchar_t title[64] = {};
    GetWindowTextW(t.w, title, 64);
    EXPECT_STREQ(title, L"Lesson");
}

TEST(MleWindow, FontChangeKeepsSoftEndsAndCaret) {
    Globals().wordWrap = true;
    TestWindow t(300, 200, L"Edit engine: font change");
    ASSERT_TRUE(t.w);
    t.Load(L"A paragraph long enough to wrap over several lines of this narrow window, word by word.");
    const int lines = Mle_GetNumLns(t.w);
    ASSERT_GT(lines, 1);
    Mle_MoveCaretTo(t.w, 2, 1);
    SendMessageW(t.w, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(Mle_GetNumLns(t.w), lines) << "the same fonts lay the paragraph out the same";
    EXPECT_EQ(Mle_GetLnRec(t.w, 0)->cells[Mle_GetLnLen(t.w, 0)].ch, 10) << "soft ends stay soft";
    EXPECT_EQ(Mle_GetCaret(t.w), (uint64_t(1) << 32) | 2);
    Globals().wordWrap = false;
}

// A bracket drawn right to left is drawn as its mirror image: the glyph at the left end of the line "(shin nun
// bet)" is the one that begins the line "()", the glyph at its right end the one that ends it.
TEST(MleWindow, BracketsOfARightToLeftLineAreMirrored) {
    TestWindow t(300, 100, L"Edit engine: mirrored brackets");
    ASSERT_TRUE(t.w);
    t.Load(L"()\r\n(\x05E9\x05E0\x05D1)");
    SetFocus(nullptr);  // no caret over the text
    ASSERT_EQ(Mle_GetLnRec(t.w, 1)->direction, kDirRtl);
    UpdateWindow(t.w);
    ovtest::CaptureWindow(t.w, L"mle_mirrored_brackets");
    const ovtest::ClientPixels px(t.w);
    ASSERT_GT(px.px.width, 0);
    const RECT client = px.client;
    auto ink = [&](int x, int y) {
        const uint32_t c = px.At(x, y);
        return (c >> 16) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80;
    };
    // The glyphs of a line from the left, each its inked pixels within its own bounds.
    auto glyphs = [&](int line) {
        const int top = Mle_GetLnPos(t.w, line), bottom = std::min<int>(top + Mle_GetLnHt(t.w, line), client.bottom);
        std::vector<std::vector<std::string>> out;
        for (int x = 0; x < client.right;) {
            auto inked = [&](int column) {
                for (int y = top; y < bottom; ++y)
                    if (ink(column, y)) return true;
                return false;
            };
            if (!inked(x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < client.right && inked(x)) ++x;
            std::vector<std::string> rows;
            for (int y = top; y < bottom; ++y) {
                std::string row;
                for (int c = from; c < x; ++c) row += ink(c, y) ? '#' : '.';
                if (row.find('#') != std::string::npos || !rows.empty()) rows.push_back(row);
            }
            while (!rows.empty() && rows.back().find('#') == std::string::npos) rows.pop_back();
            out.push_back(rows);
        }
        return out;
    };
    const auto plain = glyphs(0), rtl = glyphs(1);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_GE(rtl.size(), 5u);
    ASSERT_NE(plain[0], plain[1]);
    EXPECT_EQ(rtl.front(), plain[0]) << "an opening bracket at the line's left end";
    EXPECT_EQ(rtl.back(), plain[1]) << "a closing bracket at the line's right end";
}

TEST(MleWindow, TypedArabicTakesItsPositionalFormsFromTheLanguage) {
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0));
    TestWindow t(300, 80, L"Edit engine: Arabic typed");
    ASSERT_TRUE(t.w);
    t.Focus();
    for (wchar_t ch : std::wstring(L"\x0628\x0628\x0628 \x0644\x0627")) SendMessageW(t.w, WM_CHAR, ch, 1);
    // The cells as the window shows them (its readers get the letters they stand for).
    const std::vector<char16_t> shown = mle::Mle_ToUnicode(Mle_GetEditor(t.w)->Edit(), 0, 0, 0, 0, 0);
    EXPECT_EQ(std::wstring(shown.begin(), shown.end() - 1), L"\x202B\xFE91\xFE92\xFE90 \xFEFB\x200B")
        << "beh joined on both sides, then lam and alef as their ligature";
    EXPECT_EQ(Mle_GetLnRec(t.w, 0)->direction, kDirRtl);
    UpdateWindow(t.w);
    ovtest::CaptureWindow(t.w, L"mle_arabic_typed");
    LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
}
