// The window-kind values: what the dialog writes must come back unchanged through the player's parser, and
// values written by older versions of the dialog must still be read.
#include "windefaults/core/WindowDefaults.h"

#include <gtest/gtest.h>

#include "player/session/core/PlayerSettings.h"

namespace {

ovdef::WindowDefaultRecord Record(const char* face, const char* size, uint16_t style, const char* text,
                                  const char* back) {
    ovdef::WindowDefaultRecord r{};
    ovdef::SetField(r.face, face);
    ovdef::SetField(r.size, size);
    ovdef::SetField(r.textColour, text);
    ovdef::SetField(r.backColour, back);
    r.style = style;
    return r;
}

TEST(WindowDefaultValue, EveryChoiceReachesThePlayerUnchanged) {
    // Each size and colour keyword the dialog can store, under faces with and without blanks.
    const char* faces[] = {"Arial", "Times New Roman", "MS Sans Serif", "A Face Of Exactly Twenty-Nine"};
    for (const char* face : faces) {
        for (size_t s = 0; s < ovdef::kSizes; ++s) {
            for (size_t c = 0; c < ovdef::kColours; ++c) {
                const char* back = ovdef::kColourKeywords[(c + 5) % ovdef::kColours];
                const uint16_t style = uint16_t((s + c) % 16);
                const auto r = Record(face, ovdef::kSizeKeywords[s], style, ovdef::kColourKeywords[c], back);
                const std::string value = ovdef::FormatValue(r);
                ASSERT_LE(value.size(), player::kWindowKindValueMax) << value;
                const player::WindowKindStyle p = player::ParseWindowKindStyle(value);
                EXPECT_STREQ(p.name, face) << value;
                EXPECT_EQ(p.sizeClass, s) << value;
                EXPECT_EQ(p.attributes, style) << value;
                EXPECT_EQ(p.textColour, player::ColourFromName(ovdef::kColourKeywords[c])) << value;
                EXPECT_EQ(p.backColour, player::ColourFromName(back)) << value;
                // No keyword may be one the player does not know (it would read black or MEDIUM).
                if (c != 0) {
                    EXPECT_NE(p.textColour, 0u) << value;
                }
                // And the dialog reads its own value back as it was.
                const ovdef::WindowDefaultRecord again = ovdef::ParseValue(value);
                EXPECT_EQ(ovdef::FormatValue(again), value);
            }
        }
    }
}

TEST(WindowDefaultValue, ParsesStoredValues) {
    struct Case {
        const char* value;
        const char* face;
        const char* size;
        uint16_t style;
        const char* text;
        const char* back;
    };
    const Case cases[] = {
        // What older versions of the dialog stored: display names, "ExtraLarge".
        {"Arial Small 0 BLACK WHITE", "Arial", "SMALL", 0, "BLACK", "WHITE"},
        {"Arial ExtraLarge 5 Blue LtYellow", "Arial", "XLARGE", 5, "BLUE", "LTYELLOW"},
        // Faces with blanks; runs of blanks and tabs are single separators.
        {"Times New Roman LARGE 1 RED WHITE", "Times New Roman", "LARGE", 1, "RED", "WHITE"},
        {"  Courier \t New  huge 2 dkred   ltgray ", "Courier New", "HUGE", 2, "DKRED", "LTGRAY"},
        // Words the dialog does not know are kept as written, so that saving again loses nothing.
        {"Arial Gigantic 0 Mauve WHITE", "Arial", "Gigantic", 0, "Mauve", "WHITE"},
        // A style that is no number, or too large, gives 0; the player reads it the same way.
        {"Arial SMALL x1 BLACK WHITE", "Arial", "SMALL", 0, "BLACK", "WHITE"},
        {"Arial SMALL 65536 BLACK WHITE", "Arial", "SMALL", 0, "BLACK", "WHITE"},
        {"Arial SMALL 16 BLACK WHITE", "Arial", "SMALL", 16, "BLACK", "WHITE"},
        // Missing fields come from the default value.
        {"", "Arial", "SMALL", 0, "BLACK", "WHITE"},
        {"Courier LARGE", "Courier", "LARGE", 0, "BLACK", "WHITE"},
        // A face longer than its field is cut.
        {"An Extremely Long Face Name That Goes On LARGE 0 BLACK WHITE", "An Extremely Long Face Name T", "LARGE", 0,
         "BLACK", "WHITE"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ovdef::WindowDefaultRecord r = ovdef::ParseValue(c.value);
        EXPECT_STREQ(r.face, c.face) << "case " << i << ": " << c.value;
        EXPECT_STREQ(r.size, c.size) << "case " << i;
        EXPECT_EQ(r.style, c.style) << "case " << i;
        EXPECT_STREQ(r.textColour, c.text) << "case " << i;
        EXPECT_STREQ(r.backColour, c.back) << "case " << i;
    }
}

TEST(WindowDefaultValue, FormatAlwaysGivesFiveFields) {
    // An empty face or size would shift the fields the player counts from the right.
    EXPECT_EQ(ovdef::FormatValue(Record("", "", 3, "", "")), "Arial SMALL 3 BLACK WHITE");
    EXPECT_EQ(ovdef::FormatValue(Record(" Lucida \t Console ", "LARGE", 0, "RED", "BLUE")),
              "Lucida Console LARGE 0 RED BLUE");
    EXPECT_EQ(ovdef::FormatValue(Record("Arial", "X LARGE", 0, "DK RED", "WHITE")), "Arial SMALL 0 BLACK WHITE");
}

}  // namespace
