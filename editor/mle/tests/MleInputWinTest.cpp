// Typing under Wine, driven by messages: the sample keyboards with the dead key, right-to-left runs, Hangul
// composition through the Korean library, pinyin tones through the Chinese library, Ctrl commands and undo, the
// key commands, and the Unicode value dialog.
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleInput.h"
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/tests/MleTestWindow.h"
#include "editor/mle/win/MleUniValue.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace mle;

namespace {

// The procedure the window had before Window put KeyedProc in its place. KeyedProc hands on
// through it whatever it does not route itself, so it has to be set before the first such message
// arrives.
WNDPROC g_engineProc = nullptr;

// The engine's test window with its keys going through the input handlers, as the edit windows route them.
LRESULT CALLBACK KeyedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    MleData* d = Mle_GetData(w);
    switch (msg) {
    case WM_CHAR: return Mle_OnChar(w, d, wp, lp);
    case WM_KEYDOWN: return Mle_OnKeyDown(w, d, wp, lp);
    case WM_KEYUP: return Mle_OnKeyUp(w, d, wp, lp);
    case WM_SYSKEYUP: return Mle_OnSysKeyUp(w, d, wp, lp);
    // Undo and redo are answered here with the command's own result, which is what SendMessageW
    // returns; the undo test expects 1 from WM_UNDO.
    case WM_UNDO: return Mle_Undo(w);
    case kMleRedo: return Mle_Redo(w);
    // A procedure obtained from SetWindowLongPtrW may be a handle rather than a plain address, so
    // it is called through CallWindowProcW and not directly.
    default: return CallWindowProcW(g_engineProc, w, msg, wp, lp);
    }
}

// Owns one test window from construction to the end of the test. The constructor reroutes the
// keys, sets the style, takes the focus and drains the queue, so that a test can start typing at
// once.
struct Window {
    HWND w;
    explicit Window(const wchar_t* title, int width = 360, int height = 200)
        : w(mletest::CreateTestEditWindow(40, 40, width, height, title)) {
        g_engineProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(KeyedProc)));
        SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) | 0x1000);  // Return starts a line
        SetForegroundWindow(w);
        SetFocus(w);
        ovtest::PumpPending();
    }
    ~Window() { DestroyWindow(w); }
    MleEdit* e() { return Mle_GetEditor(w)->Edit(); }
    // Sends only WM_CHAR, with no key-down or key-up around it. SendMessageW returns once the
    // character is handled, so a test can check the text on the next line. Control codes go the
    // same way: \r for Return, 26 for Ctrl+Z.
    void Type(const std::wstring& keys) {
        for (wchar_t c : keys) SendMessageW(w, WM_CHAR, c, 1);
    }
    // Sends the press and the release but no WM_CHAR, as no TranslateMessage runs here. The
    // release carries bits 30 and 31, which Windows sets for a key that was down and is going up.
    void Key(UINT vk) {
        SendMessageW(w, WM_KEYDOWN, vk, 1);
        SendMessageW(w, WM_KEYUP, vk, 0xC0000001);
    }
    // Gives the cells in stored order, embedding controls and zero-width characters included, so
    // expected strings must contain them. A line without a record gives an empty string.
    std::wstring Line(int32_t l) {
        const MleLine* ln = Mle_GetLnRec(w, l);
        std::wstring s;
        for (uint32_t i = 0; ln && i < ln->length; ++i) s += wchar_t(ln->cells[i].ch);
        return s;
    }
    std::pair<int32_t, int32_t> Caret() { return {e()->d.caretCol, e()->d.caretLine}; }
};

// The bindings are loaded without naming a window, so they outlast the test's window; tests that
// switch languages load index 0 again at their end. A failed ASSERT here leaves only this helper,
// and the calling test goes on.
void Use(const char* language) {
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>(language), nullptr, nullptr, 0, 0)) << language;
}

// Messages that are sent do not change the key state, so a held Ctrl is written into this thread's
// table, where 0x80 means down. Each call with true needs one with false, or later keys would
// still count as Ctrl keys.
void Hold(int vk, bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace

TEST(MleInput, TypingThroughTheSampleKeyboards) {
    Window t(L"Typed through the sample keyboards", 420, 200);
    ASSERT_TRUE(t.w);
    Use("Western European");
    t.Type(L"caf");
    t.Type(L"e");
    UpdateWindow(t.w);
    // The mark inverts the box of the e: its top left corner, white before, is dark while marked.
    const POINT corner{Mle_GetCharPos(t.w, 3, 0) + 1, 1};
    // Reads the pixel actually on screen. GetPixel gives CLR_INVALID for a point outside the
    // visible region, so the window must not be covered there.
    auto pixel = [&] {
        HDC dc = GetDC(t.w);
        const COLORREF c = GetPixel(dc, corner.x, corner.y);
        ReleaseDC(t.w, dc);
        return c;
    };
    EXPECT_EQ(pixel(), RGB(255, 255, 255));
    t.Key(VK_F2);
    // Read without an UpdateWindow in between: the mark has to be on screen by the time the key
    // messages return.
    EXPECT_EQ(pixel(), RGB(0, 0, 0));
    t.Key(VK_F2);  // pressed again: unmarked
    UpdateWindow(t.w);
    EXPECT_EQ(pixel(), RGB(255, 255, 255));
    t.Key(VK_F2);
    t.Type(L"'");  // the marked e takes the acute
    EXPECT_EQ(t.Line(0), L"caf\x00E9");
    t.Type(L" ");
    Use("Greek");
    t.Type(L"abg\r");
    EXPECT_EQ(t.Line(0), L"caf\x00E9 \x03B1\x03B2\x03B3");
    Use("Hebrew");
    t.Type(L"ab tc\r");
    // Five keys give six cells: the embedding control, two letters, the blank and two more
    // letters. The blank does not end the run, so no second control appears after it.
    EXPECT_EQ(t.Line(1), L"\x202B\x05E9\x05E0 \x05D0\x05D1") << "one RLE opens the run; keys mapped";
    Use("Arabic");
    t.Type(L"fff b\r");
    // The three equal keys become the initial, medial and final forms FE91, FE92 and FE90. The
    // single key b gives two cells, the ligature FEFB and a zero-width U+200B.
    EXPECT_EQ(t.Line(2), L"\x202B\xFE91\xFE92\xFE90 \xFEFB\x200B") << "contextual forms and lam-alef";
    Use("Korean");
    t.Type(L"rk");
    const MleLine* ko = Mle_GetLnRec(t.w, 3);
    ASSERT_TRUE(ko);
    EXPECT_EQ(t.Line(3), L"\xAC00") << "two jamo composed";
    EXPECT_TRUE(ko->flags & kLineKorean);
    t.Type(L"s");
    EXPECT_EQ(t.Line(3), L"\xAC04");
    t.Key(VK_BACK);
    EXPECT_EQ(t.Line(3), L"\xAC00") << "Backspace takes the last jamo only";
    t.Type(L" ");
    EXPECT_EQ(t.Line(3), L"\xAC00 ") << "a typed blank is a blank, not a conversion";
    // Traced: r and k make AC00, s joins it as a final and makes AC04, then the second k takes
    // that final away, leaving AC00 and starting B098.
    t.Type(L"rksk");
    EXPECT_EQ(t.Line(3), L"\xAC00 \xAC00\xB098") << "a vowel after a final takes it over into a new syllable";
    t.Type(L"\r");
    Use("Chinese (Mandarin)");
    t.Type(L"ma3ni3");
    // Only the first syllable is compared: the digit 3 is not kept behind it but turns the a into
    // U+01CE, the a with a caron.
    EXPECT_EQ(t.Line(4).substr(0, 2), L"m\x01CE") << t.Line(4);
    UpdateWindow(t.w);
    ovtest::CaptureWindow(t.w, L"mle_input_typed");
    LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
}

TEST(MleInput, CtrlCommandsUndoAndRedo) {
    Window t(L"Undo");
    Use("Western European");
    t.Type(L"abc");
    t.Type(std::wstring(1, wchar_t(26)));  // Ctrl+Z
    EXPECT_EQ(t.Line(0), L"ab");
    t.Type(std::wstring(1, wchar_t(26)));
    // Each typed character is one undo step: the second Ctrl+Z leaves "a", and Ctrl+Y brings back
    // the b alone.
    t.Type(std::wstring(1, wchar_t(25)));  // Ctrl+Y
    EXPECT_EQ(t.Line(0), L"ab");
    t.Type(L"x");
    EXPECT_EQ(Mle_Redo(t.w), 0) << "new typing cuts the redo part";
    t.Key(VK_HOME);
    t.Type(L"\r");
    EXPECT_EQ(Mle_GetNumLns(t.w), 2);
    EXPECT_EQ(SendMessageW(t.w, WM_UNDO, 0, 0), 1);
    EXPECT_EQ(t.Line(0), L"abx");
    Hold(VK_CONTROL, true);
    t.Type(std::wstring(1, wchar_t(0x07)));  // Ctrl+G: the keyboard's Ctrl word for G
    Hold(VK_CONTROL, false);
    // Only the length is checked: the three characters of "abx" plus one for the whole Ctrl word.
    EXPECT_EQ(t.Line(0).size(), 4u) << "a Ctrl word is typed as one character";
    t.e()->d.readOnly = 1;
    t.Type(L"q");
    t.Key(VK_BACK);
    EXPECT_EQ(t.Line(0).size(), 4u) << "nothing is typed into a read-only window";
}

TEST(MleInput, KeyCommandsInRightToLeftLines) {
    Window t(L"Keys");
    Use("Hebrew");
    t.Type(L"ab\r");
    Use("Western European");
    t.Type(L"one two\rthree four");
    t.e()->d.caretCol = 0, t.e()->d.caretLine = 0;
    t.Key(VK_LEFT);  // right-to-left line: Left goes on to the next character
    EXPECT_EQ(t.Caret(), std::make_pair(1, 0));
    t.Key(VK_UP);  // line 0: Home
    EXPECT_EQ(t.Caret(), std::make_pair(0, 0));
    t.Key(VK_RIGHT);  // the right end of line 0: a beep, the caret stays
    EXPECT_EQ(t.Caret(), std::make_pair(0, 0));
    t.e()->d.caretCol = 4, t.e()->d.caretLine = 1;
    Hold(VK_CONTROL, true);
    t.Key(VK_RIGHT);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(t.Caret(), std::make_pair(6, 2)) << "Ctrl+Right from the last word goes on over the next line's first";
    t.Key(VK_END);
    t.Key(VK_DELETE);
    EXPECT_EQ(t.Line(2), L"three four") << "Delete at the end of the text does nothing";
    t.Key(VK_HOME);
    t.Key(VK_BACK);
    // Backspace at column 0 removes the line break and nothing else, so the two lines meet without
    // a blank.
    EXPECT_EQ(t.Line(1), L"one twothree four");
    // F3 goes back to the previous language, which then becomes the current one's.
    Use("Hebrew");
    SetPrevLangID(1);  // Greek
    // F3 swaps the two languages: with 3 current and 1 previous, the first press gives 1 and 3,
    // and the second puts 3 back.
    t.Key(VK_F3);
    EXPECT_EQ(GetLangID(LangCurrent, 0), 1u);
    EXPECT_EQ(GetPrevLangID(), 3u);
    t.Key(VK_F3);
    EXPECT_EQ(GetLangID(LangCurrent, 0), 3u);
    LoadKeyBindings(LangByIndex, 0, nullptr, nullptr, 0, 0);
}

namespace {

// A dialog of the caller's for the value: edit field 200, OK and Cancel.
std::vector<WORD> ValueDialogTemplate() {
    // Builds the in-memory dialog template as 16-bit words, in the fixed order
    // DialogBoxIndirectParamW reads: header, menu, class, title, font, then the items.
    std::vector<WORD> t;
    auto align = [&] {
        if (t.size() % 2) t.push_back(0);
    };
    auto str = [&](const wchar_t* s) {
        for (; *s; ++s) t.push_back(*s);
        t.push_back(0);
    };
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    // DS_SETFONT promises a point size and a face name straight after the title. The flag and
    // those two entries must stay or go together, or the items are read from the wrong place.
    dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    dword(0);
    // Must equal the number of entries in the items array below.
    t.push_back(3);  // items
    t.push_back(20), t.push_back(20), t.push_back(160), t.push_back(50);
    t.push_back(0), t.push_back(0);  // no menu, default class
    str(L"Unicode value");
    t.push_back(8);
    str(L"MS Shell Dlg");
    struct Item {
        DWORD style;
        short x, y, cx, cy;
        WORD id, cls;
        const wchar_t* text;
    };
    const Item items[] = {
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 60, 12, 200, 0x81, L""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 80, 8, 30, 14, IDOK, 0x80, L"OK"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 115, 8, 35, 14, IDCANCEL, 0x80, L"Cancel"},
    };
    for (const Item& i : items) {
        align();
        if ((t.size() * 2) % 4) t.push_back(0);  // items on DWORD boundaries
        dword(i.style);
        dword(0);
        t.push_back(WORD(i.x)), t.push_back(WORD(i.y)), t.push_back(WORD(i.cx)), t.push_back(WORD(i.cy));
        t.push_back(i.id);
        // 0xFFFF announces a predefined class by number instead of a name: 0x81 is an edit field,
        // 0x80 a button.
        t.push_back(0xFFFF), t.push_back(i.cls);
        str(i.text);
        // Zero bytes of creation data; the word is needed even when there are none.
        t.push_back(0);
    }
    return t;
}

}  // namespace

// The modal dialog blocks this thread until it closes, so a second thread types into it. Three
// digits and OK bring the first message, g brings the second, 9 completes 00e9, 7 is dropped, and
// the last OK returns 0xE9.
TEST(MleInput, UnicodeValueDialog) {
    std::vector<WORD> tpl = ValueDialogTemplate();
    std::wstring shortText, notHex;
    std::thread driver([&] {
        HWND dialog = ovtest::WaitForShownDialog(L"Unicode value");
        if (!dialog) return;
        HWND field = GetDlgItem(dialog, 200);
        for (wchar_t c : std::wstring(L"00e")) SendMessageW(field, WM_CHAR, c, 1);
        {
            // The watcher has to exist before the message that raises the box. OK is posted, while
            // the g below is sent, which holds this thread until the dialog has handled it, so the
            // box must be answered in the meantime.
            ovtest::DialogWatcher box(IDOK, 10000, L"Message");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            if (box.WaitHandled()) shortText = box.Text();
        }
        {
            ovtest::DialogWatcher box(IDOK, 10000, L"Message");
            SendMessageW(field, WM_CHAR, L'g', 1);
            if (box.WaitHandled()) notHex = box.Text();
        }
        SendMessageW(field, WM_CHAR, L'9', 1);
        SendMessageW(field, WM_CHAR, L'7', 1);  // a fifth digit does not fit
        ovtest::CaptureWindow(dialog, L"mle_unicode_value");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const INT_PTR value = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                                  reinterpret_cast<LPCDLGTEMPLATEW>(tpl.data()), nullptr,
                                                  OAUValInDlgProc, 0);
    // The driver fills shortText and notHex without a lock; they may be read only after this join.
    driver.join();
    EXPECT_EQ(value, 0xE9);
    EXPECT_NE(shortText.find(L"Enter full Unicode value"), std::wstring::npos) << shortText;
    EXPECT_NE(notHex.find(L"Enter only hexadecimal digits"), std::wstring::npos) << notHex;
}

namespace {

// Scripted libraries: a Korean or Chinese language by switch, and the choice every selection makes.
struct StandIns : MleScripts {
    int korean = 0, chinese = 0;
    std::u16string choice;
    // The texts both selections were asked to convert, in order; tests clear it between
    // conversions.
    std::vector<std::u16string> asked;
    int IsLangKorean() override { return korean; }
    int IsLangChinese() override { return chinese; }
    bool IsHangul(char16_t ch) override { return ch >= 0xAC00 && ch <= 0xD7A3; }
    bool IsHanja(char16_t ch) override { return ch >= 0x4E00 && ch <= 0x9FFF; }
    int KoreanSelect(const std::u16string& text, uint32_t, MleChoice* out, bool*) override {
        asked.push_back(text);
        out->text = choice;
        return choice.empty() ? 0 : 1;
    }
    // Fills the record as the engine expects it: the count in byte 0, then from byte 2 two bytes
    // per character, high byte first, so 4F60 becomes 4F, 60. The 68 bytes hold at most 33
    // characters, and choice must not be longer.
    int ChineseSelect(uint8_t record[68], const std::u16string& pinyin, uint16_t) override {
        asked.push_back(pinyin);
        record[0] = uint8_t(choice.size());
        for (size_t i = 0; i < choice.size(); ++i)
            record[2 + 2 * i] = uint8_t(choice[i] >> 8), record[3 + 2 * i] = uint8_t(choice[i]);
        return choice.empty() ? 0 : 1;
    }
    void GiveFocusBack() override { ++focusBack; }
    uint16_t SearchMode() override { return mode; }
    void SetSearchMode(uint16_t m) override { mode = m; }
    int focusBack = 0;
    uint16_t mode = 0;
};

std::vector<HWND> g_tabbed;

}  // namespace

TEST(MleInput, PaneAndDialogFields) {
    mletest::EditFixture f;
    MleWinHost host{};
    host.DialogEditTabKey = [](int, HWND w) {
        g_tabbed.push_back(w);
        return 1;
    };
    Mle_SetHost(host);
    ASSERT_TRUE(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Western European"), nullptr, nullptr, 0, 0));

    // A field limited to 10 characters takes no 11th, wherever the caret stands.
    f.Focus(f.field2);
    // Twelve letters are typed and the last two refused. The z typed at the start is refused as
    // well, rather than pushing the j out.
    GetEditorObject(f.field2)->SetMaxCharacters(10);
    mletest::EditFixture::Type(f.field2, L"abcdefghijkl");
    EXPECT_EQ(mletest::Text(f.field2), L"abcdefghij");
    SendMessageW(f.field2, WM_KEYDOWN, VK_HOME, 1);
    mletest::EditFixture::Type(f.field2, L"z");
    EXPECT_EQ(mletest::Text(f.field2), L"abcdefghij");

    // Return in field 124 becomes a Tab, which the host moves on with.
    SetWindowLongW(f.field, GWL_STYLE, GetWindowLongW(f.field, GWL_STYLE) | 0x1000);
    f.Focus(f.field);
    g_tabbed.clear();
    mletest::EditFixture::Type(f.field, L"ab\r");
    // The Tab may come through the message queue after Type has returned, so messages are pumped
    // until the host has been called.
    ovtest::PumpUntil([] { return !g_tabbed.empty(); });
    EXPECT_EQ(g_tabbed, std::vector<HWND>{f.field});
    EXPECT_EQ(mletest::Text(f.field), L"ab");

    // Conversions in a pane, through stand-ins: the Hangul key asks about the syllables before the caret, a blank
    // after pinyin converts it; the characters come back high byte first and are put right.
    StandIns s;
    Mle_SetScripts(&s);
    f.Focus(f.pane);
    s.korean = 1;
    mletest::Load(f.pane, L"\xAC00\xB098");
    Mle_MoveCaretTo(f.pane, 2, 0);
    s.choice = u"\u4F73\u4EBA";
    // Only the release is sent, since the conversion starts on key-up. Both syllables before the
    // caret go into one request.
    SendMessageW(f.pane, WM_KEYUP, VK_F8, 0xC0000001);
    EXPECT_EQ(s.asked, std::vector<std::u16string>{u"\uAC00\uB098"});
    EXPECT_EQ(mletest::Text(f.pane), L"\x4F73\x4EBA");
    EXPECT_EQ(s.focusBack, 1);
    mletest::EditFixture::Type(f.pane, L" ");
    EXPECT_EQ(mletest::Text(f.pane), L"\x4F73\x4EBA ") << "a typed blank is not a conversion";
    s.korean = 0, s.chinese = 1;
    s.asked.clear();
    s.choice = u"\u4F60\u597D";
    mletest::EditFixture::Type(f.pane, L"nihao ");
    EXPECT_EQ(s.asked, std::vector<std::u16string>{u"nihao"});
    EXPECT_EQ(mletest::Text(f.pane), L"\x4F73\x4EBA \x4F60\x597D") << "the blank converts and is not typed";
    UpdateWindow(f.pane);
    ovtest::CaptureWindow(f.frame, L"mle_input_pane_conversions");
    // Alt with the function keys switches the search mode's bits; with bit 0x10 a blank is a blank.
    SendMessageW(f.pane, WM_SYSKEYUP, VK_F12, 0xE0000001);
    SendMessageW(f.pane, WM_SYSKEYUP, VK_F8, 0xE0000001);
    // Starting from 0, F12 sets 0x10 and F8 sets 0x01. The second F8 further down clears 0x01
    // again and leaves 0x10.
    EXPECT_EQ(s.mode, 0x11);
    mletest::EditFixture::Type(f.pane, L" ");
    EXPECT_EQ(mletest::Text(f.pane), L"\x4F73\x4EBA \x4F60\x597D ");
    SendMessageW(f.pane, WM_SYSKEYUP, VK_F8, 0xE0000001);
    EXPECT_EQ(s.mode, 0x10);
    Mle_SetScripts(nullptr);
    Mle_SetHost(MleWinHost{});
}
