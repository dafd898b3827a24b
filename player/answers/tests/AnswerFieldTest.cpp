// The answer field typed into a real rich-text control: what the Question window shows at the anchor.
#include "player/answers/win/AnswerField.h"
#include "langinfo/ovkey.h"

#include "suite/ovrtw/ovrtw.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace ovanswers;

namespace {

// A keyboard given by a key map, as the sample keyboards are for these keys.
class MapKeyboard : public AnswerKeyboard {
public:
    std::map<char16_t, char16_t> keys;
    char16_t MapChar(char16_t ch) override {
        auto it = keys.find(ch);
        return it == keys.end() ? ch : it->second;
    }
    Combo Combine(std::u16string_view, char16_t ch) override { return Combo{0, std::u16string(1, ch)}; }
    char16_t ToAccent(char16_t ch, char16_t) override { return ch; }
    bool IsWordChar(char16_t ch) override { return ch != u' '; }
};

class QuestionWindow {
public:
    QuestionWindow() {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        rtw_ = CreateWindowExW(0, L"RTW_EnhancedEdit", L"", WS_CHILD | WS_VISIBLE | 3, 0, 0, 580, 160, parent_,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
    }
    ~QuestionWindow() { DestroyWindow(parent_); }
    HWND Rtw() const { return rtw_; }
    std::wstring Line(int line) const {
        wchar_t buffer[512] = {};
        RTW_GetText(rtw_, 1, line, 0, line + 1, int(sizeof buffer), buffer, 0);
        std::wstring s(buffer);
        while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ')) s.pop_back();
        return s;
    }

private:
    HWND parent_ = nullptr, rtw_ = nullptr;
};

}  // namespace

TEST(AnswerField, TypingEchoesAtTheAnchor) {
    QuestionWindow q;
    ASSERT_NE(q.Rtw(), nullptr);
    RTW_InsertText(q.Rtw(), L"Color? ", 0);
    AnswerField field;
    field.Attach(q.Rtw(), 1, 8);
    MapKeyboard kbd;
    TypingContext ctx;
    for (wchar_t ch : std::wstring(L"colour")) field.OnChar(ch, ctx, kbd);
    EXPECT_EQ(q.Line(1), L"Color? colour");
    // Backspace twice from the end, then Home and a letter: the shown answer follows, the old tail is blanked.
    field.OnKey(VK_BACK, false);
    field.OnKey(VK_BACK, false);
    EXPECT_EQ(q.Line(1), L"Color? colo");
    field.OnKey(VK_HOME, false);
    field.OnChar(L'C', ctx, kbd);
    EXPECT_EQ(q.Line(1), L"Color? Ccolo");
    EXPECT_EQ(RTW_GetCaretPos(q.Rtw()) & 0xFFFFFFFF, 9u);  // anchor + caret 1
    EXPECT_EQ(field.OnKey(VK_RETURN, false), AnswerKeyAction::Evaluate);
    field.Reset(true);
    EXPECT_EQ(q.Line(1), L"Color?");
}

TEST(AnswerField, RightToLeftAndAFullBuffer) {
    QuestionWindow q;
    AnswerField field;
    field.Attach(q.Rtw(), 1, 1);
    MapKeyboard hebrew;
    hebrew.keys[u't'] = 0x05D0;
    hebrew.keys[u'c'] = 0x05D1;
    TypingContext ctx;
    field.OnChar(L't', ctx, hebrew);
    field.OnChar(L'c', ctx, hebrew);
    EXPECT_EQ(std::u16string(field.Buffer().Text()), u"\u202B\u05D0\u05D1\u202C");
    EXPECT_EQ(q.Line(1), L"\x202B\x05D0\x05D1\x202C");

    field.Reset(true);
    // words of ten letters: a longer one would make each key say that it is too long to combine
    for (int i = 0; i < 120; ++i) field.OnChar(i % 11 == 10 ? L' ' : L'a' + i % 26, ctx, hebrew);
    EXPECT_EQ(field.Buffer().Text().size(), kMaxAnswerUnits);
    EXPECT_EQ(q.Line(1).size(), kMaxAnswerUnits);
}

// The sample keyboards of the language library (the test runs in the build's data folder): each turns Latin
// keys into its script, with the dead key and its accents; right-to-left scripts open an embedding.
TEST(AnswerField, SampleKeyboards) {
    struct Case {
        const char* language;
        const wchar_t* keys;     // \x71 stands for the dead key F2
        std::u16string answer;
    };
    const Case cases[] = {
        {"Western European", L"cafe\x71'", u"caf\u00E9"},
        {"Greek", L"kalhme\x71;ra", u"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1"},
        {"Russian", L"ghbdtn", u"\u043F\u0440\u0438\u0432\u0435\u0442"},
        {"Hebrew", L"akuo", u"\u202B\u05E9\u05DC\u05D5\u05DD\u202C"},
    };
    QuestionWindow q;
    OvkeyAnswerKeyboard keyboard;
    TypingContext ctx;
    for (const Case& c : cases) {
        ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>(c.language), nullptr, nullptr, 0, 0), 1)
            << c.language;
        AnswerField field;
        field.Attach(q.Rtw(), 1, 1);
        for (const wchar_t* k = c.keys; *k; ++k) {
            if (*k == L'\x71') field.OnKey(VK_F2, false);
            else field.OnChar(*k, ctx, keyboard);
        }
        EXPECT_EQ(std::u16string(field.Buffer().Text()), c.answer) << c.language;
        field.Reset(true);
    }

    // Arabic: right to left, each letter in a form of the Arabic blocks.
    ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0), 1);
    AnswerField arabic;
    arabic.Attach(q.Rtw(), 1, 1);
    for (wchar_t k : std::wstring(L"lvpfh")) arabic.OnChar(k, ctx, keyboard);
    const std::u16string_view text = arabic.Buffer().Text();
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(text[0], u'\u202B');
    EXPECT_EQ(text[6], u'\u202C');
    for (size_t i = 1; i + 1 < text.size(); ++i)
        EXPECT_TRUE((text[i] >= 0x0600 && text[i] <= 0x06FF) || (text[i] >= 0xFE70 && text[i] <= 0xFEFF)) << i;
    EXPECT_EQ(q.Line(1).size(), text.size());

    // A full buffer: Russian words up to 99 units, then every key is refused and the field stays as it is.
    ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Russian"), nullptr, nullptr, 0, 0), 1);
    AnswerField full;
    full.Attach(q.Rtw(), 2, 1);
    for (int i = 0; i < 120; ++i) full.OnChar(L"ghbdtn "[i % 7], ctx, keyboard);
    EXPECT_EQ(full.Buffer().Text().size(), kMaxAnswerUnits);
    EXPECT_EQ(q.Line(2).size(), kMaxAnswerUnits);
    EXPECT_EQ(full.Buffer().Text()[98], u'\u043F');  // key 99 is g
}

namespace {

struct ShownCell {
    char16_t ch;  // as drawn: a joined form where the letter joins
    int x;        // its left edge
    int mark;     // a vowel mark's placement code
};

// The cells of a line as the control lays them out, from the left (its dump's "shown" line).
std::vector<ShownCell> Shown(HWND rtw, int line) {
    static const UINT msg = RegisterWindowMessageW(RTW_DUMP_MESSAGE);
    const LRESULT n = SendMessageW(rtw, msg, 0, 0);
    std::wstring dump(size_t(n) + 1, L'\0');
    SendMessageW(rtw, msg, WPARAM(dump.size()), reinterpret_cast<LPARAM>(dump.data()));
    const std::wstring head = L"shown " + std::to_wstring(line) + L" ";
    const size_t at = dump.find(head);
    std::vector<ShownCell> cells;
    if (at == std::wstring::npos) return cells;
    std::wistringstream in(dump.substr(dump.find(L':', at) + 1, dump.find(L'\n', at) - dump.find(L':', at) - 1));
    for (std::wstring item; in >> item;) {
        unsigned ch = 0, mark = 0;
        int x = 0;
        if (std::swscanf(item.c_str(), L"%x@%d^%x", &ch, &x, &mark) >= 2) cells.push_back({char16_t(ch), x, int(mark)});
    }
    return cells;
}

// The left edge of the first cell drawing one of `chars`; INT_MIN when none does.
int XOf(const std::vector<ShownCell>& cells, std::u16string_view chars) {
    for (const ShownCell& c : cells)
        if (chars.find(c.ch) != std::u16string_view::npos) return c.x;
    return INT_MIN;
}

}  // namespace

// Answers typed in Arabic and Hebrew, as the student sees them: each letter where a reader of the script
// expects it, Arabic joined, its vowel marks on their letters, the letters without joined forms as themselves.
TEST(AnswerField, RightToLeftAnswersAreDrawnInReadingOrder) {
    ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Arabic"), nullptr, nullptr, 0, 0), 1);
    QuestionWindow q;
    ShowWindow(GetParent(q.Rtw()), SW_SHOWNOACTIVATE);
    MapKeyboard typed;  // the characters as they come
    TypingContext ctx;
    auto typeInto = [&](AnswerField& field, std::wstring_view text) {
        for (wchar_t ch : text) field.OnChar(ch, ctx, typed);
        UpdateWindow(q.Rtw());
    };

    // Seen, lam, alef, meem with a Latin x typed after the seen: the x between seen (right) and the rest.
    {
        AnswerField field;
        field.Attach(q.Rtw(), 1, 1);
        typeInto(field, L"\u0633x\u0644\u0627\u0645");
        const std::vector<ShownCell> cells = Shown(q.Rtw(), 1);
        const int seen = XOf(cells, u"\u0633\uFEB1\uFEB2\uFEB3\uFEB4"), x = XOf(cells, u"x");
        const int meem = XOf(cells, u"\u0645\uFEE1\uFEE2\uFEE3\uFEE4");
        ASSERT_NE(seen, INT_MIN);
        ASSERT_NE(meem, INT_MIN);
        EXPECT_LT(meem, x);
        EXPECT_LT(x, seen);
        ovtest::CaptureWindow(GetParent(q.Rtw()), L"answer_latin_in_arabic");
        field.Reset(true);
    }
    // A Hebrew word typed after an Arabic one reads on after it: to its left.
    {
        AnswerField field;
        field.Attach(q.Rtw(), 1, 1);
        typeInto(field, L"\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD");
        const std::vector<ShownCell> cells = Shown(q.Rtw(), 1);
        const int shin = XOf(cells, u"\u05E9"), meem = XOf(cells, u"\u0645\uFEE1\uFEE2\uFEE3\uFEE4");
        ASSERT_NE(shin, INT_MIN);
        EXPECT_LT(shin, meem);
        EXPECT_LT(XOf(cells, u"\u05DD"), shin);
        ovtest::CaptureWindow(GetParent(q.Rtw()), L"answer_hebrew_after_arabic");
        field.Reset(true);
    }
    // Beh, fatha, beh: the letters joined across the mark, which takes no room.
    {
        AnswerField field;
        field.Attach(q.Rtw(), 1, 1);
        typeInto(field, L"\u0628\u064E\u0628");
        const std::vector<ShownCell> cells = Shown(q.Rtw(), 1);
        ASSERT_EQ(XOf(cells, u"\uFE91") != INT_MIN, true) << "initial beh";
        EXPECT_NE(XOf(cells, u"\uFE90"), INT_MIN) << "final beh";
        EXPECT_EQ(XOf(cells, u"\u064E"), XOf(cells, u"\uFE91")) << "the mark stands at its letter";
        ovtest::CaptureWindow(GetParent(q.Rtw()), L"answer_haraka");
        field.Reset(true);
    }
    // U+0620 and the marks U+0653 and U+065F are drawn as themselves.
    {
        AnswerField field;
        field.Attach(q.Rtw(), 1, 1);
        typeInto(field, L"\u0620\u0628\u0653\u0628\u065F");
        const std::vector<ShownCell> cells = Shown(q.Rtw(), 1);
        for (char16_t ch : {u'\u0620', u'\u0653', u'\u065F'}) EXPECT_NE(XOf(cells, std::u16string(1, ch)), INT_MIN);
        EXPECT_EQ(XOf(cells, u"\u0600"), INT_MIN);
        ovtest::CaptureWindow(GetParent(q.Rtw()), L"answer_0620_0653");
        field.Reset(true);
    }
}
