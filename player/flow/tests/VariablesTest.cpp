// Lesson variables: the table's order and lookup, assignment with one operator, showing values, and the
// conditions of IF and WHILE on variables and on object states.
#include "player/flow/core/Variables.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace player::flow;

// A lesson declaring n = 5, s = "abc" (room for 8), then the system variables.
VariableTable Lesson() {
    VariableTable v;
    lessonfile::Variable n{lessonfile::kIntegerVariable, "n", 2, 5, {}};
    lessonfile::Variable s{lessonfile::kStringVariable, "s", 16, 0, std::u16string(u"abc\0\0\0\0\0", 8)};
    lessonfile::Variable m{lessonfile::kIntegerVariable, "m", 2, uint16_t(-3), {}};
    v.LoadBlock({n, s, m});
    v.CreateSystem();
    return v;
}

int32_t Int(VariableTable& v, const char* name) {
    int32_t out = 12345;
    EXPECT_TRUE(v.GetIntByName(name, &out)) << name;
    return out;
}

TEST(Variables, TableOrderLookupAndGrowth) {
    VariableTable v = Lesson();
    ASSERT_EQ(v.Count(), 3 + kSystemVariableCount);
    EXPECT_EQ(v.Find("n"), 0);
    EXPECT_EQ(v.Find("response$"), 3);
    EXPECT_EQ(v.Find("time_left$"), 3 + 39);
    EXPECT_EQ(v.Find("v_score10"), 3 + 36);
    EXPECT_EQ(v.Find("N"), -1);  // case-sensitive
    EXPECT_EQ(v.Reserved() % VariableTable::kGrowth, 0u);
    EXPECT_EQ(Int(v, "m"), -3);  // declared integers are signed 16-bit
    EXPECT_EQ(v.GetCapacity(v.Find("s")), 8);
    EXPECT_EQ(v.GetCapacity(v.Find("v_wordname1$")), 128);
    EXPECT_FALSE(v.Add("", kVarInteger));
    EXPECT_FALSE(v.Add("sixteen_chars_xx", kVarInteger));

    // A lesson's own "result" hides the system variable of that name.
    VariableTable h;
    h.Add("result", kVarString, 0, u"");
    h.CreateSystem();
    EXPECT_EQ(h.Find("result"), 0);
    EXPECT_FALSE(h.SetIntByName("result", 1));
    // Integers accept a text and keep their value; speech variables refuse it.
    EXPECT_TRUE(h.SetText(h.Find("time_left"), u"99"));
    EXPECT_FALSE(h.SetText(h.Find("v_lowwordname$"), u"x"));
}

TEST(Variables, Assignment) {
    struct Case {
        const char16_t* statement;
        bool ok;
        const char* target;
        int32_t number;            // integer targets
        const char16_t* text;      // string targets
    };
    const Case kCases[] = {
        {u"n = 3 - 5", true, "n", -2, nullptr},
        {u"n = n * 4", true, "n", 20, nullptr},
        {u"n = 7 / 2", true, "n", 3, nullptr},
        {u"n = m / 2", true, "n", -1, nullptr},            // truncated toward zero
        {u"n = 2147483647 + 1", true, "n", INT32_MIN, nullptr},  // 32-bit wrap, no overflow trap
        {u"n = -5", false, "n", 5, nullptr},               // the minus is the operator: no first operand
        {u"n = 4 / 0", false, "n", 5, nullptr},            // division by zero leaves the target
        {u"n = 4 /", false, "n", 5, nullptr},
        {u"n =", false, "n", 5, nullptr},
        {u"n 4", false, "n", 5, nullptr},
        {u"n = s", false, "n", 5, nullptr},                // text into a number
        {u"n = v_score1", false, "n", 5, nullptr},         // scores are shown, not computed with
        {u" n = result + n", true, "n", 5, nullptr},
        {u"s = \"hello world\"", true, "s", 0, u"hello world"},  // grows past its room
        {u"s = \"well-known\"", true, "s", 0, u"well-known"},    // operator characters inside quotes
        {u"s = hello", false, "s", 0, u"abc"},             // unquoted word naming no variable
        {u"s = s + \"x\"", false, "s", 0, u"abc"},         // no operator on texts
        {u"s = response$", true, "s", 0, u""},
        {u"s = n", false, "s", 0, u"abc"},
        {u"v_lowscore = 3", false, "v_lowscore", 0, nullptr},
        {u"nosuch = 3", false, "n", 5, nullptr},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        VariableTable v = Lesson();
        EXPECT_EQ(v.Assign(c.statement), c.ok) << "case " << i;
        if (c.text) {
            std::u16string got;
            ASSERT_TRUE(v.GetText(v.Find(c.target), 200, &got)) << "case " << i;
            EXPECT_EQ(got, std::u16string(c.text)) << "case " << i;
        } else if (v.GetType(v.Find(c.target)) == kVarInteger) {
            EXPECT_EQ(Int(v, c.target), c.number) << "case " << i;
        }
    }
}

TEST(Variables, ShowWritesSignedNumbersAndTexts) {
    VariableTable v = Lesson();
    ASSERT_TRUE(v.Assign(u"n = 3 - 5"));
    ShownValue shown = v.Show(u"n");
    EXPECT_TRUE(shown.known);
    EXPECT_FALSE(shown.isText);
    EXPECT_EQ(shown.number, "-2");
    shown = v.Show(u"s");
    EXPECT_TRUE(shown.isText);
    EXPECT_EQ(shown.text, u"abc");
    EXPECT_FALSE(v.Show(u"nosuch").known);
    EXPECT_FALSE(v.Show(u"v_score1").known);  // no speech engine
}

TEST(Variables, Conditions) {
    struct Case {
        const char16_t* text;
        int expected;
    };
    // n = 5, m = -3, s = "abc"
    const Case kCases[] = {
        {u"n EQ 5", 1}, {u"n = 5", 1}, {u"n EQ 6", 0}, {u"n LT 6", 1}, {u"n < 6", 1}, {u"n GT 4", 1},
        {u"n GT 5", 0}, {u"m LT 0", 1}, {u"m LT n", 1}, {u"n GT m", 1}, {u"n LT m", 0},
        {u"n EQ", 0}, {u"EQ 5", 0}, {u"nothing here", 0},
        {u"s EQ \"abc\"", 1}, {u"s = \"abc\"", 1}, {u"s EQ \"abd\"", 0}, {u"s LT \"abd\"", 0},
        {u"s GT \"abb\"", 0}, {u"s EQ abc", 0}, {u"s EQ response$", 0}, {u"s EQ n", 0},
        {u"response$ EQ mark$", 1},
        {u"v_lowscore EQ 0", 0}, {u"n EQ v_lowscore", 0},           // scores never compare
        {u"ok = CHECKED", 1}, {u"ok = CHECKED, extra = UNCHECKED", 1}, {u"ok = CHECKED, extra = CHECKED", 0},
        {u"ok = CHECKED, = CHECKED", 0}, {u"ok =", 0}, {u"odd = ON", 1},
        {u"averyveryverylongname = CHECKED", 1},  // names are cut to 11 characters
    };
    std::map<std::string, int> states = {{"ok", 1}, {"extra", 2}, {"odd", 0}, {"averyveryve", 1}};
    ObjectStateTest objects = [&](const std::string& name, int state) {
        auto it = states.find(name);
        return it != states.end() && it->second == state;
    };
    VariableTable v = Lesson();
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(v.Condition(kCases[i].text, objects), kCases[i].expected) << "case " << i;
}

// A speech engine with fixed answers.
class FakeSpeech : public SpeechResults {
public:
    bool LowestWord(std::string* n, float* s) override { *n = "low"; *s = 41.5f; return true; }
    bool HighestWord(std::string* n, float* s) override { *n = "high"; *s = 90.2f; return true; }
    bool WordName(int k, std::string* n) override { *n = "word" + std::to_string(k); return true; }
    bool WordInfo(int k, std::string* n) override { *n = "info" + std::to_string(k); return true; }
    bool WordScore(int k, float* s) override { *s = float(k) * 10.f; return true; }
    std::u16string Decode(const std::string& t) override { return Widen(t); }
};

TEST(Variables, SpeechVariablesAskTheEngine) {
    VariableTable v = Lesson();
    FakeSpeech speech;
    v.speech = &speech;
    struct Case { const char16_t* name; const char* number; const char16_t* text; };
    const Case kCases[] = {
        {u"v_lowscore", "42", nullptr}, {u"v_highscore", "90", nullptr}, {u"v_score3", "30", nullptr},
        {u"v_lowwordname$", nullptr, u"low"}, {u"v_wordname2$", nullptr, u"word2"},
        {u"v_wordinfo10$", nullptr, u"info10"},
    };
    for (const Case& c : kCases) {
        ShownValue shown = v.Show(c.name);
        ASSERT_TRUE(shown.known);
        if (c.number) EXPECT_EQ(shown.number, c.number);
        else EXPECT_EQ(shown.text, c.text);
    }
    ASSERT_TRUE(v.Assign(u"s = v_wordname1$"));
    EXPECT_EQ(v.Show(u"s").text, u"word1");
}

}  // namespace
