// The answer field typed into a real rich-text control: what the Question window shows at the anchor.
#include "AnswerField.h"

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
        // A key missing from the map types itself, so the Hebrew test's a stays a Latin letter
        // while its t becomes U+05D0.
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
    // The rich-text control is a child of parent_, so Windows destroys it along with the parent;
    // rtw_ needs no call of its own.
    ~QuestionWindow() { DestroyWindow(parent_); }
    HWND Rtw() const { return rtw_; }
    std::wstring Line(int line) const {
        wchar_t buffer[512] = {};
        RTW_GetText(rtw_, 1, line, 0, line + 1, int(sizeof buffer), buffer, 0);
        // Blanks at the end are cut because the field blanks out what it erases; comparisons
        // therefore can't tell an erased tail from an empty one.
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
    // Columns count from 1: "Color? " fills columns 1 to 7, so the answer starts in column 8.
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
    // The letter is inserted at the caret, not typed over: "colo" becomes "Ccolo".
    EXPECT_EQ(q.Line(1), L"Color? Ccolo");
    // Home put the caret on the anchor and the C moved it one further: 8 + 1 = 9.
    EXPECT_EQ(RTW_GetCaretPos(q.Rtw()) & 0xFFFFFFFF, 9u);  // anchor + caret 1
    EXPECT_EQ(field.OnKey(VK_RETURN, false), AnswerKeyAction::Evaluate);
    // With true the answer is wiped from the control as well, and the question before the anchor
    // must survive.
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
    // Two keys give three units: the field itself puts U+202B, the right-to-left embedding mark,
    // ahead of the Hebrew letters.
    EXPECT_EQ(std::u16string(field.Buffer().Text()), u"\u202B\u05D0\u05D1");
    EXPECT_EQ(q.Line(1), L"\x202B\x05D0\x05D1");

    field.Reset(true);
    // 120 keys are more than the buffer takes; those past kMaxAnswerUnits must change neither the
    // buffer nor the screen.
    for (int i = 0; i < 120; ++i) field.OnChar(L'a' + i % 26, ctx, hebrew);
    EXPECT_EQ(field.Buffer().Text().size(), kMaxAnswerUnits);
    EXPECT_EQ(q.Line(1).size(), kMaxAnswerUnits);
}
