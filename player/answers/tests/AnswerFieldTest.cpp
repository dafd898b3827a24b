// The answer field typed into a real rich-text control: what the Question window shows at the anchor.
#include "AnswerField.h"
#include "ovkey.h"

#include "ovrtw.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
    EXPECT_EQ(std::u16string(field.Buffer().Text()), u"\u202B\u05D0\u05D1");
    EXPECT_EQ(q.Line(1), L"\x202B\x05D0\x05D1");

    field.Reset(true);
    for (int i = 0; i < 120; ++i) field.OnChar(L'a' + i % 26, ctx, hebrew);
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
        {"Hebrew", L"akuo", u"\u202B\u05E9\u05DC\u05D5\u05DD"},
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
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[0], u'\u202B');
    for (size_t i = 1; i < text.size(); ++i)
        EXPECT_TRUE((text[i] >= 0x0600 && text[i] <= 0x06FF) || (text[i] >= 0xFE70 && text[i] <= 0xFEFF)) << i;
    EXPECT_EQ(q.Line(1).size(), text.size());

    // A full buffer: Russian letters up to 99 units, then every key is refused and the field stays as it is.
    ASSERT_EQ(LoadKeyBindings(LangByName, reinterpret_cast<LONG_PTR>("Russian"), nullptr, nullptr, 0, 0), 1);
    AnswerField full;
    full.Attach(q.Rtw(), 2, 1);
    for (int i = 0; i < 120; ++i) full.OnChar(L"ghbdtn"[i % 6], ctx, keyboard);
    EXPECT_EQ(full.Buffer().Text().size(), kMaxAnswerUnits);
    EXPECT_EQ(q.Line(2).size(), kMaxAnswerUnits);
    EXPECT_EQ(full.Buffer().Text()[98], u'\u0438');  // key 99 is b
}
