// The text of an edit window as a caller's buffer takes it, and the popup menu's item rules.
#include "editlib/core/EditWindowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editlib;

namespace {

// Lines of cells as the engine keeps them: the characters, then the end cell.
struct Lines {
    std::vector<std::vector<mle::MleCell>> cells;
    mle::MleData d{};

    Lines(std::initializer_list<std::pair<std::u16string, uint16_t>> lines) {
        for (const auto& [text, end] : lines) {
            std::vector<mle::MleCell> c;
            for (char16_t ch : text) c.push_back({uint16_t(ch), 0, 0});
            c.push_back({end, 0, 0});
            cells.push_back(std::move(c));
        }
        d.numLines = int32_t(cells.size());
        d.lineTable = mle::MleLineTable::Allocate(d.numLines + 1, d.numLines);
        for (int32_t l = 0; l < d.numLines; ++l) {
            mle::MleLine& line = d.lineTable[l];
            line.length = uint16_t(cells[size_t(l)].size() - 1);
            line.cells = cells[size_t(l)].data();
            line.capacity = uint32_t(cells[size_t(l)].size());
        }
    }
    ~Lines() { d.lineTable.Release(); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
};

}  // namespace

TEST(EditWindowText, CopyTextOutFitsTheCallersRoom) {
    Lines text{{u"ab", mle::kEndHard}, {u"c", mle::kEndEmpty}};
    struct Case {
        uint32_t capacity;
        std::u16string expected;
    };
    const Case cases[] = {
        {10, u"ab\r\nc"},  // hard end as CR LF
        {6, u"ab\r\nc"},   // exactly the text and its terminator
        {5, u"ab\r\n"},    // the last character would leave no room for the terminator
        {4, u"abc"},       // no room for the line break: it is left out, the next line goes on
        {1, u""},
    };
    for (const Case& c : cases) {
        std::u16string out(16, u'#');
        const uint32_t n = CopyTextOut(text.d, out.data(), c.capacity);
        EXPECT_EQ(out.substr(0, n), c.expected) << "capacity " << c.capacity;
        EXPECT_EQ(out[n], 0) << "capacity " << c.capacity << ": always terminated";
        EXPECT_EQ(out[c.capacity], u'#') << "capacity " << c.capacity << ": nothing past the room";
    }
    std::u16string none(2, u'#');
    EXPECT_EQ(CopyTextOut(text.d, none.data(), 0), 0u);
    EXPECT_EQ(none[0], u'#') << "no room, not even for a terminator";
}

TEST(EditWindowText, SoftEndsAddNothingAndEmptyWindowsGiveAnEmptyText) {
    Lines wrapped{{u"one ", mle::kEndSoft}, {u"two", mle::kEndHard}, {u"", mle::kEndEmpty}};
    std::u16string out(16, u'#');
    EXPECT_EQ(CopyTextOut(wrapped.d, out.data(), 16), 9u);
    EXPECT_EQ(out.substr(0, 10), std::u16string(u"one two\r\n\0", 10));

    Lines empty{};
    EXPECT_EQ(CopyTextOut(empty.d, out.data(), 16), 0u);
    EXPECT_EQ(out[0], 0);
}

// A caller's buffer takes the letters the window's joined forms stand for, without the embedding the window
// put in for display: qaf lam meem shown as U+FED7 U+FEE0 U+FEE2 behind U+202B.
TEST(EditWindowText, ArabicLeavesAsTheLettersShown) {
    Lines text{{u"a \u202B\uFED7\uFEE0\uFEE2", mle::kEndHard}};
    const uint8_t sources[] = {0, 0, mle::kCellShownOnly, 0x42, 0x44, 0x45};
    for (size_t i = 0; i < std::size(sources); ++i) text.cells[0][i].source = sources[i];
    std::u16string out(16, u'#');
    const uint32_t n = CopyTextOut(text.d, out.data(), 16);
    EXPECT_EQ(out.substr(0, n), u"a \u0642\u0644\u0645\r\n");
}

TEST(EditWindowText, PopupItemsFollowTheWindow) {
    auto enabled = [](const PopupWindowState& st) {
        std::string on;
        for (const PopupItemState& item : PopupItemStates(st))
            if (item.enabled) on += std::to_string(item.id) + " ";
        return on;
    };
    PopupWindowState st;
    EXPECT_EQ(enabled(st), "");
    st.empty = false;
    st.undoPos = 1;
    st.undoCount = 2;
    st.hasSelection = true;
    st.clipboardHasText = true;
    EXPECT_EQ(enabled(st), "1201 1202 1205 1204 1207 1206 1218 1203 ");
    st.readOnly = true;
    EXPECT_EQ(enabled(st), "1205 1203 ") << "a read-only window only copies and selects";
    st.readOnly = false;
    st.undoPos = 2;
    st.hasSelection = false;
    EXPECT_EQ(enabled(st), "1201 1206 1218 1203 ") << "nothing to redo; nothing selected";
}
