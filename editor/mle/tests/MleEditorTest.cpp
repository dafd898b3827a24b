// The edit windows under Wine: panes in an MDI frame and fields in a dialog, driven by messages; the editor
// object's interface; the private messages; selection by the mouse with its highlight; the clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "editor/conv/core/ConvTable.h"
#include "editor/conv/win/EditorDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/tests/MleEditorFixture.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/conv/core/Surrogates.h"
#include "langinfo/ovkey.h"
#include "testing/wintest/WinTest.h"

using namespace mletest;

namespace {

// --- A recording host --------------------------------------------------------------------------------------

struct Recorded {
    std::map<intptr_t, std::wstring> nodes;
    HMENU tracked = nullptr;
    int notified = 0;
    int statusId = 0;
    int choice = -1;
    HINSTANCE module = nullptr;
    conv::SurrogateMap map{};
};
Recorded g_rec;
HMENU g_hostMenu = nullptr;
HMENU g_languageMenu = nullptr;

void InstallTestHost() {
    MleWinHost h{};
    h.GetHostMenu = [] { return g_hostMenu; };
    h.GetLanguageMenu = [] { return g_languageMenu; };
    h.TrackFramePopup = [](HWND, HMENU menu, UINT, int, int) {
        g_rec.tracked = menu;
        return 0;
    };
    h.NotifyHost = [](HWND) { return ++g_rec.notified; };
    h.NodeGetText = [](intptr_t node, WCHAR** text, size_t* n) {
        auto it = g_rec.nodes.find(node);
        if (it == g_rec.nodes.end()) return 0;
        *n = it->second.size();
        *text = new WCHAR[*n + 1];
        std::copy(it->second.begin(), it->second.end(), *text);
        return 1;
    };
    h.NodeSetText = [](intptr_t node, const WCHAR* text, size_t n) {
        g_rec.nodes[node] = std::wstring(text, n);
        return 1;
    };
    h.StatusMessage = [](HWND, int id) { g_rec.statusId = id; };
    h.ChooseConversion = [](HWND owner) { return conv::ChooseConversion(g_rec.module, owner, true); };
    h.GetSurrogateMap = []() -> const conv::SurrogateMap* { return &g_rec.map; };
    Mle_SetHost(h);
}

class MleEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallTestHost();
        g_rec.module = LoadLibraryW(L"ovcrc.dll");
        conv::SetConversionsFolder("conversions");
        conv::ClearSurrogateMap(g_rec.map);
    }
};

// --- Failures inside the procedures -------------------------------------------------------------------------

// A hook of the program that fails inside a pane's or a field's procedure: the message is answered as the
// procedure templates answer a failure, the program goes on, and so do the windows.
TEST_F(MleEditorTest, AFailingHookEndsInTheProcedureAndTheWindowGoesOn) {
    EditFixture f;
    MleWinHost h{};
    h.OnCommand = [](HWND, UINT id, LPARAM) -> int {
        if (id == 0x7F01) throw std::runtime_error("hook failed");
        return 0;
    };
    Mle_SetHost(h);
    for (HWND w : {f.pane, f.field}) {
        Load(w, L"abc");
        EXPECT_EQ(SendMessageW(w, WM_COMMAND, 0x7F01, 0), 0);
        EXPECT_TRUE(IsWindow(w));
        EXPECT_EQ(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 3);
    }
    InstallTestHost();
}

// --- The object and the private messages ---------------------------------------------------------------------

TEST_F(MleEditorTest, PaneTypingReplaceSelectAllClearAndTheChangeNotice) {
    EditFixture f;
    ASSERT_TRUE(f.pane && f.field);
    CMleEditor* object = GetEditorObject(f.pane);
    ASSERT_TRUE(object);
    EXPECT_EQ(VerseditGetInterface(f.pane), static_cast<IMleEditor*>(object));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Mle_GetData(f.pane)) , reinterpret_cast<intptr_t>(object->GetEditRecord()));
    EXPECT_EQ(object->GetEditRecord()->owner, reinterpret_cast<intptr_t>(static_cast<MleWindowEdit*>(object)));
    EXPECT_FALSE(object->IsDialogField());
    EXPECT_TRUE(GetEditorObject(f.field)->IsDialogField());
    EXPECT_TRUE(GetWindowLongW(f.field, GWL_STYLE) & kMleWantReturn);

    f.Focus(f.pane);
    EditFixture::Type(f.pane, L"Alpha \x0391\x03BB\x03C6\x03B1");
    SendMessageW(f.pane, EM_REPLACESEL, 0, LPARAM(L" and more\r\nsecond"));
    EXPECT_EQ(Text(f.pane), L"Alpha \x0391\x03BB\x03C6\x03B1 and more\r\nsecond");
    EXPECT_EQ(SendMessageW(f.pane, WM_GETTEXTLENGTH, 0, 0), 25);
    EXPECT_TRUE(Mle_GetModified(f.pane));

    SendMessageW(f.pane, kMleSelectAll, 0, 0);
    uint32_t s = 9, e = 9;
    object->GetSelection(&s, &e);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 25u);
    SendMessageW(f.pane, WM_CLEAR, 0, 0);
    EXPECT_TRUE(Mle_IsWindowEmpty(f.pane));
    EXPECT_FALSE(Mle_HasSelection(f.pane));
    // Select all of an empty text selects nothing.
    SendMessageW(f.pane, kMleSelectAll, 0, 0);
    EXPECT_FALSE(Mle_HasSelection(f.pane));

    // WM_CLOSE never closes an edit window.
    SendMessageW(f.pane, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(f.pane));

    // The paint after a change posts EN_CHANGE with the field's id to its parent.
    EditFixture::Type(f.field, L"x");
    InvalidateRect(f.field, nullptr, FALSE);
    UpdateWindow(f.field);
    MSG m{};
    bool notice = false;
    while (PeekMessageW(&m, f.dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        notice |= HIWORD(m.wParam) == kMleChangeNotice && LOWORD(m.wParam) == 124 && HWND(m.lParam) == f.field;
    EXPECT_TRUE(notice);
}

TEST_F(MleEditorTest, InterfaceEdgeCases) {
    EditFixture f;
    IMleEditor* api = VerseditGetInterface(f.pane);
    ASSERT_TRUE(api);
    Load(f.pane, L"abc\r\ndef");
    // A selection made from right to left comes back ordered.
    Mle_SelectRange(f.pane, 2, 1, 1, 0);
    uint32_t s = 0, e = 0;
    api->GetSelection(&s, &e);
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(e, 5u);
    Mle_ClearSelection(f.pane);
    Mle_MoveCaretTo(f.pane, 2, 1);
    api->GetSelection(&s, &e);
    EXPECT_EQ(s, 5u);
    EXPECT_EQ(e, 5u);
    // Characters by offset; the offset of a line end gives 0.
    EXPECT_EQ(api->GetCharAt(0), u'a');
    EXPECT_EQ(api->GetCharAt(3), 0);
    EXPECT_EQ(api->GetCharAt(4), u'e');
    EXPECT_EQ(api->GetCharAt(99), 0);
    EXPECT_EQ(api->GetLineCount(), 2);
    // Limits.
    EXPECT_EQ(api->GetMaxCharacters(), -1);
    EXPECT_TRUE(api->SetMaxCharacters(10));
    EXPECT_FALSE(api->SetMaxCharacters(-5));
    EXPECT_EQ(api->GetMaxCharacters(), 10);
    EXPECT_EQ(api->SetEnableStdPopup(0), 0);
    EXPECT_EQ(api->GetEnableStdPopup(), 0);
    api->SetTextColor(RGB(200, 0, 0), 1);
    EXPECT_EQ(api->GetTextColor(), RGB(200, 0, 0));
    api->SetFontStyle(2, 0);
    EXPECT_EQ(api->GetFontStyle(), 2u);
    api->ClearText();
    EXPECT_TRUE(Mle_IsWindowEmpty(f.pane));
    EXPECT_EQ(api->GetLineCount(), 1);
    EXPECT_EQ(api->Reserved(7), 0);
    // After destruction the window has no object.
    HWND pane = f.pane;
    SendMessageW(f.client, WM_MDIDESTROY, WPARAM(pane), 0);
    EXPECT_EQ(GetEditorObject(pane), nullptr);
    f.pane = nullptr;
}

TEST_F(MleEditorTest, NodeMessagesInsertCharacterReadOnlyAndImeCharacters) {
    EditFixture f;
    // Without a bound node, store and reload do nothing.
    Load(f.pane, L"kept");
    SendMessageW(f.pane, kMleStoreNode, 0, 0);
    SendMessageW(f.pane, kMleReloadNode, 0, 0);
    EXPECT_TRUE(g_rec.nodes.empty());
    EXPECT_EQ(Text(f.pane), L"kept");

    g_rec.nodes[77] = L"Node text\r\nsecond line";
    SendMessageW(f.pane, kMleBindNode, 77, 0);
    SendMessageW(f.pane, kMleReloadNode, 0, 0);
    EXPECT_EQ(Text(f.pane), L"Node text\r\nsecond line");
    SendMessageW(f.pane, EM_REPLACESEL, 0, LPARAM(L"!"));
    SendMessageW(f.pane, kMleStoreNode, 0, 0);
    EXPECT_EQ(g_rec.nodes[77], Text(f.pane));
    EXPECT_NE(g_rec.nodes[77].find(L'!'), std::wstring::npos);

    // kMleInsertChar replaces the selection by the character.
    Load(f.pane, L"abcdef");
    Mle_SelectRange(f.pane, 1, 0, 4, 0);
    SendMessageW(f.pane, kMleInsertChar, L'\x05D0', 0);
    EXPECT_EQ(Text(f.pane), L"a\x202B\x05D0\x202A" L"ef");  // in the normal form
    // ... and undoes in two steps: the character, then the deleted selection.
    Load(f.pane, L"abcdef");
    Mle_SelectRange(f.pane, 1, 0, 4, 0);
    SendMessageW(f.pane, kMleInsertChar, L'x', 0);
    EXPECT_EQ(Text(f.pane), L"axef");
    SendMessageW(f.pane, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(f.pane), L"aef");
    SendMessageW(f.pane, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(f.pane), L"abcdef");

    // A read-only window refuses every change.
    Mle_SetReadOnly(f.pane, 1);
    const std::wstring before = Text(f.pane);
    EditFixture::Type(f.pane, L"zz");
    SendMessageW(f.pane, EM_REPLACESEL, 0, LPARAM(L"yy"));
    SendMessageW(f.pane, kMleInsertChar, L'w', 0);
    SendMessageW(f.pane, kMleSelectAll, 0, 0);
    SendMessageW(f.pane, WM_CLEAR, 0, 0);
    SendMessageW(f.pane, WM_CUT, 0, 0);
    EXPECT_EQ(Text(f.pane), before);
    Mle_SetReadOnly(f.pane, 0);

    // Double-byte characters arrive in the input code page of the keyboard layout.
    SendMessageW(f.pane, WM_INPUTLANGCHANGE, 128, LPARAM(0x04110411));
    EXPECT_EQ(Mle_InputCodePage(), 932u);
    Load(f.pane, L"");
    SendMessageW(f.pane, WM_IME_CHAR, 0x82A0, 1);  // hiragana a
    SendMessageW(f.pane, WM_IME_CHAR, 0x8CEA, 1);  // a kanji
    SendMessageW(f.pane, WM_IME_CHAR, 'A', 1);
    EXPECT_EQ(Text(f.pane), L"\x3042\x8A9E" L"A");

    // A lead byte without its trail, or with one the code page does not pair with it, is reported in a box and
    // inserts nothing. The watcher waits for that box by its caption: the fixture's "Fields" dialog is a dialog
    // window of this process too.
    for (const WPARAM bad : {WPARAM(0x81), WPARAM(0x8120)}) {
        ovtest::DialogWatcher box(IDOK, 10000, L"Editor - MultiByteToWideChar fn failed.");
        SendMessageW(f.pane, WM_IME_CHAR, bad, 1);
        ASSERT_TRUE(box.WaitHandled()) << std::hex << bad;
        EXPECT_EQ(box.Text(), L"MultiByteToWideChar API call failed! Error code is 1113");
        EXPECT_EQ(Text(f.pane), L"\x3042\x8A9E" L"A");
    }
}

TEST_F(MleEditorTest, ContextMenusAndAltKeysOnlyInDialogFields) {
    EditFixture f;
    g_hostMenu = CreateMenu();
    for (int i = 0; i < 7; ++i) AppendMenuW(g_hostMenu, MF_POPUP, UINT_PTR(CreatePopupMenu()), L"m");
    g_languageMenu = CreatePopupMenu();
    struct Case {
        HWND w;
        UINT msg;
        WPARAM wp;
        HMENU expected;
    } cases[] = {
        {f.pane, WM_RBUTTONDOWN, MK_CONTROL, GetSubMenu(g_hostMenu, 1)},
        {f.pane, WM_RBUTTONDOWN, MK_SHIFT, GetSubMenu(g_hostMenu, 5)},
        {f.pane, WM_RBUTTONDOWN, 0, g_languageMenu},
        {f.pane, WM_SYSKEYDOWN, 'E', nullptr},  // Alt keys do nothing in a pane
        {f.field, WM_SYSKEYDOWN, 'E', GetSubMenu(g_hostMenu, 1)},
        {f.field, WM_SYSKEYDOWN, 'L', g_languageMenu},
        {f.field, WM_SYSKEYDOWN, 'U', GetSubMenu(g_hostMenu, 5)},
    };
    for (const Case& c : cases) {
        g_rec.tracked = nullptr;
        SendMessageW(c.w, c.msg, c.wp, c.msg == WM_SYSKEYDOWN ? LPARAM(1 << 29) : MAKELPARAM(5, 5));
        EXPECT_EQ(g_rec.tracked, c.expected) << c.msg << " " << c.wp;
    }
    // The Ctrl menu can be switched off; the Shift menu cannot.
    VerseditGetInterface(f.pane)->SetEnableCtrlPopup(0);
    g_rec.tracked = nullptr;
    SendMessageW(f.pane, WM_RBUTTONDOWN, MK_CONTROL, MAKELPARAM(5, 5));
    EXPECT_EQ(g_rec.tracked, g_languageMenu);
    DestroyMenu(g_hostMenu);
    DestroyMenu(g_languageMenu);
    g_hostMenu = g_languageMenu = nullptr;
}

// --- Selection ------------------------------------------------------------------------------------------------

TEST_F(MleEditorTest, MouseSelectionHighlightDragBackAndDoubleClick) {
    EditFixture f;
    const std::wstring mixed = L"Latin words then \x05E9\x05DC\x05D5\x05DD \x05E2\x05D5\x05DC\x05DD and back again";
    Load(f.pane, mixed + L"\r\n\x0395\x03BB\x03BB\x03B7\x03BD\x03B9\x03BA\x03AC second line\r\nthird");
    f.Focus(f.pane);
    InvalidateRect(f.pane, nullptr, TRUE);
    UpdateWindow(f.pane);
    RECT all{};
    GetClientRect(f.pane, &all);
    const uint32_t kInverted = 0x000000;  // white background inverted
    const int before = CountPixels(f.pane, kInverted, all);

    const int y0 = 8, y1 = Mle_GetLnHt(f.pane, 0) + 8;
    SendMessageW(f.pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y0));
    SendMessageW(f.pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, y0));
    SendMessageW(f.pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, y1));
    const int wide = CountPixels(f.pane, kInverted, all);
    POINT s{}, e{};
    ASSERT_TRUE(Mle_GetSelection(f.pane, &s, &e));
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(e.y, 1);
    EXPECT_GT(wide, before + 2000);
    ovtest::CaptureWindow(f.frame, L"mle_pane_selection");

    // Dragging back un-highlights exactly what is no longer selected: painting the same selection afresh gives
    // the same pixels.
    SendMessageW(f.pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, y0));
    SendMessageW(f.pane, WM_LBUTTONUP, 0, MAKELPARAM(150, y0));
    const ovtest::WindowPixels dragged = ovtest::WindowContents(f.pane);
    InvalidateRect(f.pane, nullptr, TRUE);
    UpdateWindow(f.pane);
    const ovtest::WindowPixels fresh = ovtest::WindowContents(f.pane);
    EXPECT_EQ(dragged.rgb, fresh.rgb);
    ASSERT_TRUE(Mle_GetSelection(f.pane, &s, &e));
    EXPECT_EQ(e.y, 0);

    // A click without a drag leaves no selection; a double click selects the word.
    SendMessageW(f.pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y0));
    SendMessageW(f.pane, WM_LBUTTONUP, 0, MAKELPARAM(20, y0));
    EXPECT_FALSE(Mle_HasSelection(f.pane));
    EXPECT_LE(CountPixels(f.pane, kInverted, all), before + 50);
    SendMessageW(f.pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, y0));
    ASSERT_TRUE(Mle_GetSelection(f.pane, &s, &e));
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(e.x, 5);  // "Latin"
    // On a blank nothing is selected and the caret moves there.
    Load(f.pane, L"a  b");
    Mle_MoveCaretTo(f.pane, 2, 0);
    POINT a{}, b{};
    LButtonDblClk(f.pane, &a, &b);
    EXPECT_FALSE(Mle_HasSelection(f.pane));
    EXPECT_EQ(LOWORD(Mle_GetCaret(f.pane)), 2);
}

TEST_F(MleEditorTest, AutoScrollWhileDraggingBelowTheWindow) {
    EditFixture f;
    std::wstring many;
    for (int i = 0; i < 80; ++i) many += L"line " + std::to_wstring(i) + L"\r\n";
    Load(f.pane, many);
    RECT client{};
    GetClientRect(f.pane, &client);
    SendMessageW(f.pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessageW(f.pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, client.bottom + 30));
    SendMessageW(f.pane, WM_LBUTTONUP, 0, 0);
    EXPECT_GT(Mle_GetTopLn(f.pane), 20);
    POINT s{}, e{};
    ASSERT_TRUE(Mle_GetSelection(f.pane, &s, &e));
    EXPECT_EQ(s.y, 0);
    EXPECT_GT(e.y, 40);
}

// --- The clipboard ----------------------------------------------------------------------------------------------

std::string ClipboardText(UINT format) {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE h = GetClipboardData(format)) {
        if (format == CF_UNICODETEXT) {
            const auto* p = static_cast<const WCHAR*>(GlobalLock(h));
            for (; p && *p; ++p) out += *p < 0x80 ? char(*p) : '?';
        } else {
            out = static_cast<const char*>(GlobalLock(h));
        }
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

void PutClipboard(UINT format, const void* data, size_t bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    SetClipboardData(format, block);
    CloseClipboard();
}

TEST_F(MleEditorTest, CopyModesCutAndPaste) {
    EditFixture f;
    Load(f.pane, L"AB\r\nC");
    Mle_SelectRange(f.pane, 0, 0, 1, 1);
    struct Case {
        int mode;
        const char* text;
    } cases[] = {
        {1, "AB\r\nC"},
        {2, "U+0041 U+0042 U+000D U+000A U+0043 "},
        {3, "\\u0041\\u0042\\u000D\\u000A\\u0043"},
        {4, "&#65;&#66;&#13;&#10;&#67;"},
        {5, "0x0041,0x0042,0x000D,0x000A,0x0043"},
        {6, "&H0041,&H0042,&H000D,&H000A,&H0043"},
    };
    for (const Case& c : cases) {
        SendMessageW(f.pane, WM_COPY, 0, c.mode);
        EXPECT_EQ(ClipboardText(CF_TEXT), c.text) << c.mode;
    }
    // Mode 0 puts both formats, a line ending in CR LF in each, as other programs take a line break.
    SendMessageW(f.pane, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(CF_UNICODETEXT), "AB\r\nC");
    EXPECT_EQ(ClipboardText(CF_TEXT), "AB\r\nC");
    // A supplementary character held as a placeholder goes out as itself.
    conv::ClearSurrogateMap(g_rec.map);
    std::u16string folded = u"\xD83D\xDE00";
    conv::FoldSurrogates(folded, g_rec.map, true);
    Load(f.pane, std::wstring(folded.begin(), folded.end()));
    SendMessageW(f.pane, kMleSelectAll, 0, 0);
    SendMessageW(f.pane, WM_COPY, 0, 5);
    EXPECT_EQ(ClipboardText(CF_TEXT), "0xD83D,0xDE00");

    // Cut deletes; paste of CR LF text gives hard breaks with the caret before the pasted text.
    Load(f.pane, L"one two");
    Mle_SelectRange(f.pane, 3, 0, 7, 0);
    SendMessageW(f.pane, WM_CUT, 0, 0);
    EXPECT_EQ(Text(f.pane), L"one");
    PutClipboard(CF_UNICODETEXT, L"x\r\ny", 10);
    Mle_MoveCaretTo(f.pane, 1, 0);
    SendMessageW(f.pane, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(f.pane), L"ox\r\nyne");
    EXPECT_EQ(Mle_GetLnRec(f.pane, 0)->cells[2].ch, 13);
    EXPECT_EQ(Mle_GetCaret(f.pane), 1u);
    EXPECT_EQ(g_rec.statusId, 715);
    // A pasted text that ends in a line break keeps it; one without a break joins the line it lands in. A lone CR
    // is a hard end as CR LF is, a lone LF a soft one.
    struct PasteCase {
        const wchar_t* clip;
        const wchar_t* result;
    } pastes[] = {{L"z\r\n", L"oz\r\nne"}, {L"z", L"ozne"}, {L"\r\n", L"o\r\nne"}, {L"z\r\n\r\n", L"oz\r\n\r\nne"},
                  {L"z\ry", L"oz\r\nyne"}, {L"z\ny", L"oz\nyne"}, {L"z\r\ny\nx", L"oz\r\ny\nxne"}};
    for (const PasteCase& p : pastes) {
        Load(f.pane, L"one");
        PutClipboard(CF_UNICODETEXT, p.clip, (wcslen(p.clip) + 1) * sizeof(wchar_t));
        Mle_MoveCaretTo(f.pane, 1, 0);
        SendMessageW(f.pane, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(f.pane), p.result) << p.result;
    }
}

// What is copied pastes back as the same lines: hard ends travel as CR LF, soft ones as LF, each as itself.
TEST_F(MleEditorTest, CopiedLinesPasteBackAsTheyWere) {
    EditFixture f;
    auto pasted = [&](const std::wstring& clip) {
        PutClipboard(CF_UNICODETEXT, clip.c_str(), (clip.size() + 1) * sizeof(wchar_t));
        Load(f.pane, L"");
        SendMessageW(f.pane, WM_PASTE, 0, 0);
        return Text(f.pane);
    };
    for (const wchar_t* text : {L"one\r\ntwo\r\nthree", L"one\ntwo\r\n\r\nthree", L"a\r\n\nb"}) {
        ASSERT_EQ(pasted(text), text);
        SendMessageW(f.pane, kMleSelectAll, 0, 0);
        SendMessageW(f.pane, WM_COPY, 0, 0);
        const std::wstring wide(text);
        EXPECT_EQ(ClipboardText(CF_UNICODETEXT), std::string(wide.begin(), wide.end()));
        EXPECT_EQ(ClipboardText(CF_TEXT), std::string(wide.begin(), wide.end()));
        Load(f.pane, L"");
        SendMessageW(f.pane, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(f.pane), text);
    }
}

// Answers the conversion dialog with each choice in turn, from a second thread; a choice that brings up a box
// (a wrong kind, a missing table) has the box answered too.
std::thread Choose(std::vector<std::pair<int, bool>> choices) {
    return std::thread([choices] {
        for (const auto& [choice, box] : choices) {
            HWND dialog = ovtest::WaitForShownDialog(L"Convert", 10000);
            if (!dialog) return;
            SendMessageW(GetDlgItem(dialog, IDC_CONVERSION_LIST), LB_SETCURSEL, WPARAM(choice), 0);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            for (DWORD tries = 0; tries < ovtest::Bound(500) && IsWindow(dialog); ++tries) Sleep(10);
            if (box) {
                HWND message = ovtest::WaitForShownDialog(L"Author/Versedit", 10000);
                if (!message) return;
                PostMessageW(message, WM_COMMAND, IDOK, 0);
                for (DWORD tries = 0; tries < ovtest::Bound(500) && IsWindow(message); ++tries) Sleep(10);
            }
        }
    });
}

TEST_F(MleEditorTest, PasteAsDecodesClipboardBytesThroughTheChosenTable) {
    EditFixture f;
    struct Case {
        std::vector<std::pair<int, bool>> choices;
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {{{62, false}}, "\x93\xFA\x96\x7B\x8C\xEA", L"[\x65E5\x672C\x8A9E]"},  // Shift-JIS
        {{{60, true}, {57, false}}, "\xD6\xD0\xCE\xC4", L"[\x4E2D\x6587]"},  // a Unicode choice first: asked again
        {{{12, true}}, "\x80\x81", L"[sel]"},  // no table: nothing changes
    };
    for (const Case& c : cases) {
        Load(f.pane, L"[sel]");
        Mle_SelectRange(f.pane, 1, 0, 4, 0);
        PutClipboard(CF_TEXT, c.bytes, std::strlen(c.bytes) + 1);
        std::thread chooser = Choose(c.choices);
        SendMessageW(f.pane, WM_PASTE, 0, 1);
        chooser.join();
        EXPECT_EQ(Text(f.pane), c.expected) << c.bytes;
    }
    // The failed conversion kept the selection.
    POINT s{}, e{};
    EXPECT_TRUE(Mle_GetSelection(f.pane, &s, &e));
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(e.x, 4);
}

}  // namespace
