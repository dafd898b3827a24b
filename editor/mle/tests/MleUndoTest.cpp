// The window's history: records replayed backwards and forwards, chained steps, the oldest records dropped in
// rounds, and refused records.
#include "editor/mle/tests/MleTestSupport.h"
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/core/MleUndo.h"

#include <gtest/gtest.h>

#include <string>

using namespace mle;
using mletest::Engine;

namespace {

struct Notices : MleUndoNotices {
    void Refused() override { ++refused; }
    void Status(int id) override { status.push_back(id); }
    int refused = 0;
    std::vector<int> status;
};

// An engine whose edits are recorded in a real history.
struct History : Engine {
    History() {
        e.undo = &history;
        Mle_AllocUndo(&e);
    }
    ~History() { Mle_FreeUndo(&e); }
    void Put(const std::u16string& s, uint32_t replace = 0, uint32_t flags = 0x212) {
        Mle_Replace(&e, e.d.caretCol, e.d.caretLine, 0, 0, s.data(), uint32_t(s.size()), replace, nullptr, flags);
    }
    Notices notices;
    MleUndoHistory history{&e, &notices};
};

}  // namespace

TEST(MleUndo, ChainedReplacementUndoesInOneStep) {
    History t;
    t.Put(u"\u1100");                        // a lead consonant
    t.Put(u"\uAC00", 1);                     // replaced by the syllable: a deletion and a chained insertion
    ASSERT_EQ(t.Text(), u"\uAC00");
    EXPECT_EQ(t.e.d.undoCount, 3);
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"\u1100");
    EXPECT_EQ(t.e.d.undoPos, 1);
    EXPECT_EQ(t.notices.status, std::vector<int>{713});
    ASSERT_EQ(t.history.Redo(), 1);
    EXPECT_EQ(t.Text(), u"\uAC00");
    EXPECT_EQ(t.e.d.undoPos, 3);
    EXPECT_EQ(t.history.Redo(), 0);
    EXPECT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"");
    EXPECT_EQ(t.history.Undo(), 0);
}

TEST(MleUndo, NewTypingCutsTheRedoPart) {
    History t;
    for (char16_t c : u"abc") if (c) t.Put(std::u16string(1, c));
    ASSERT_EQ(t.history.Undo(), 1);
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"a");
    t.Put(u"x");
    EXPECT_EQ(t.Text(), u"ax");
    EXPECT_EQ(t.e.d.undoCount, t.e.d.undoPos);
    EXPECT_EQ(t.history.Redo(), 0);
    EXPECT_EQ(t.Text(), u"ax");
}

TEST(MleUndo, LineBreakAndMultiLineDeletion) {
    History t;
    t.Load(u"abcd");
    t.SetCaret(2, 0);
    Mle_NewLnCreate(&t.e, kEndHard, 0);
    ASSERT_EQ(t.Text(), u"ab\r\ncd");
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"abcd");
    ASSERT_EQ(t.history.Redo(), 1);
    EXPECT_EQ(t.Text(), u"ab\r\ncd");

    // A deletion across lines comes back with its line ends.
    Mle_Replace(&t.e, 1, 0, 1, 1, nullptr, 0, 0, nullptr, kDelForward);
    ASSERT_EQ(t.Text(), u"ad");
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"ab\r\ncd");
}

TEST(MleUndo, DeletionsOfMoreThan101LinesDropTheHistory) {
    struct Case {
        int32_t endLine;
        bool recorded;
    };
    for (const Case c : {Case{100, true}, Case{101, false}}) {
        History t;
        std::u16string text;
        for (int i = 0; i < 120; ++i) text += u"line\r";
        t.Load(text);
        t.SetCaret(4, 119);
        t.Put(u"x");
        ASSERT_EQ(t.e.d.undoCount, 1);
        const std::u16string before = t.Text();
        Mle_Replace(&t.e, 0, 0, 0, c.endLine, nullptr, 0, 0, nullptr, kDelForward);
        EXPECT_EQ(t.e.d.numLines, 120 - c.endLine) << c.endLine;
        EXPECT_EQ(t.notices.refused, c.recorded ? 0 : 1);
        EXPECT_EQ(t.e.d.undoCount, c.recorded ? 2 : 0);
        EXPECT_EQ(t.history.Undo(), c.recorded ? 1 : 0);
        if (c.recorded) EXPECT_EQ(t.Text(), before);
    }
}

TEST(MleUndo, FullBufferDropsTheOldestAndKeepsTheNewest) {
    History t;
    std::u16string typed;
    for (int i = 0; i < 1000; ++i) {
        const char16_t c = char16_t(u'a' + i % 26);
        typed += c;
        t.Put(std::u16string(1, c));
    }
    // Each record holds one character and its terminator: 24 bytes. Rounds drop about 2 KB at once.
    const int32_t kept = t.e.d.undoCount;
    EXPECT_LE(kept, int32_t(kUndoBufferSize / 24));
    EXPECT_GE(kept, int32_t((kUndoBufferSize - kUndoRound) / 24) - 1);
    EXPECT_EQ(t.notices.refused, 0);
    while (t.history.Undo()) {}
    EXPECT_EQ(t.Text(), typed.substr(0, typed.size() - size_t(kept)));
    while (t.history.Redo()) {}
    EXPECT_EQ(t.Text(), typed);
}

TEST(MleUndo, RefusedInsertRecordLeavesNoStaleHistory) {
    History t;
    t.Put(u"ab");
    t.Put(u"cd");
    ASSERT_EQ(t.e.d.undoCount, 2);
    // Too long for the buffer: the paste happens, unrecorded, and what came before can no longer be replayed
    // at its old positions.
    t.SetCaret(0, 0);
    const std::u16string big(4100, u'z');
    t.Put(big);
    EXPECT_EQ(t.notices.refused, 1);
    EXPECT_EQ(t.e.d.undoPos, 0);
    EXPECT_EQ(t.e.d.undoCount, 0);
    EXPECT_EQ(t.history.Undo(), 0);
    EXPECT_EQ(t.Text(), big + u"abcd");
}

TEST(MleUndo, RecordLayout) {
    History t;
    t.Put(u"ab");
    const auto* r = reinterpret_cast<MleUndoRec*>(t.e.d.undoBuffer);
    EXPECT_EQ(r->kind, kUndoInserted);
    EXPECT_EQ(r->length, 3);
    EXPECT_EQ(r->endCol, 2u);
    const auto* text = reinterpret_cast<const char16_t*>(r + 1);
    EXPECT_EQ(std::u16string(text, 3), std::u16string(u"ab\0", 3));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(Mle_NextUndoRecord(const_cast<MleUndoRec*>(r))) -
                  reinterpret_cast<const uint8_t*>(r),
              26);
    // Kinds other than the three record nothing and answer 1.
    EXPECT_EQ(Mle_SaveUndo(&t.e, 0, 0, 0, 0, nullptr, 0, 8), 1);
    EXPECT_EQ(t.e.d.undoCount, 1);
}

// A document's last line has no end: a line break made or put back at its end leaves the new last line without
// one, so that a saved text gains no line end the author did not type.
TEST(MleUndo, TheLastLineKeepsNoEndThroughBreaksAndJoins) {
    History t;
    const std::u16string text = u"abcxyz";
    const std::vector<MleTextLine> lines = {{0, 3, kEndHard, false}, {3, 3, kEndHard, false}, {6, 0, kEndEmpty, false}};
    ASSERT_EQ(Mle_SetTextLines(&t.e, text.data(), lines, nullptr), 1);
    const std::vector<std::string> loaded = t.Lines();
    ASSERT_EQ(loaded, (std::vector<std::string>{"abc|13", "xyz|13", "|0"}));
    t.SetCaret(0, 2);
    for (int i = 0; i < 3; ++i) Mle_vkBack(&t.e, nullptr);   // the join, then two letters
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{"abc|13", "x|0"}));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Lines(), loaded);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(t.history.Redo(), 1);
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{"abc|13", "x|0"}));
    Mle_NewLnCreate(&t.e, kEndHard, 0);   // Enter at the end
    EXPECT_EQ(t.Lines(), (std::vector<std::string>{"abc|13", "x|13", "|0"}));
}

// Replacing a range (as Replace in the Replace dialog does) is undone and redone in one step.
TEST(MleUndo, ARangeReplacedUndoesInOneStep) {
    History t;
    t.Put(u"one two one");
    const std::u16string with = u"ONE!";
    ASSERT_TRUE(Mle_Replace(&t.e, 4, 0, 7, 0, with.data(), uint32_t(with.size()), 0, nullptr, 0));
    ASSERT_EQ(t.Text(), u"one ONE! one");
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"one two one");
    ASSERT_EQ(t.history.Redo(), 1);
    EXPECT_EQ(t.Text(), u"one ONE! one");
    ASSERT_EQ(t.history.Undo(), 1);
    ASSERT_EQ(t.history.Undo(), 1);
    EXPECT_EQ(t.Text(), u"");
}

// Word wrap turned on or off in the middle of an editing session changes no text: every edit made before it,
// typed words, a line break and a deletion across the wrapped lines and the break, is still undone step by
// step, and redone.
TEST(MleUndo, HistoryOutlivesTurningWordWrapOnOrOff) {
    for (const bool wrapWhileEditing : {false, true}) {
        SCOPED_TRACE(wrapWhileEditing ? "wrap turned off" : "wrap turned on");
        History t;
        t.e.d.rightMargin = 80;
        Globals().wordWrap = wrapWhileEditing;
        std::vector<std::u16string> states{t.Text(2)};
        for (char16_t ch : std::u16string(u"one two three four five six seven")) t.Type(ch), states.push_back(t.Text(2));
        Mle_NewLnCreate(&t.e, kEndHard, 0);
        states.push_back(t.Text(2));
        for (char16_t ch : std::u16string(u"eight nine ten eleven twelve")) t.Type(ch), states.push_back(t.Text(2));
        // From the "f" of "five" to the "t" of "ten" (offsets count characters, not line ends).
        int32_t fromCol = 0, fromLine = 0, toCol = 0, toLine = 0;
        Mle_OffsetToPos(&t.e, 19, &fromCol, &fromLine);
        Mle_OffsetToPos(&t.e, 33 + 11, &toCol, &toLine);
        Mle_Replace(&t.e, fromCol, fromLine, toCol, toLine, nullptr, 0, 0, nullptr, kDelForward);
        states.push_back(t.Text(2));
        ASSERT_EQ(states.back(), u"one two three four ten eleven twelve");
        ASSERT_EQ(t.e.d.undoCount, int32_t(states.size() - 1));

        Globals().wordWrap = !wrapWhileEditing;
        ASSERT_TRUE(Mle_Rewrap(&t.e));
        ASSERT_EQ(t.Text(2), states.back());
        for (size_t i = states.size() - 1; i-- > 0;) {
            ASSERT_EQ(t.history.Undo(), 1) << "step " << i;
            ASSERT_EQ(t.Text(2), states[i]) << "step " << i;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_EQ(t.history.Redo(), 1) << "step " << i;
            ASSERT_EQ(t.Text(2), states[i]) << "step " << i;
        }
        EXPECT_EQ(mletest::CheckInvariants(&t.e), "");
    }
}
