// The task-order commands: label lists, numbering, random choice, jumps and steps, and the task text of a
// run request.
#include "player/flow/tests/FlowFixtures.h"
#include "player/flow/core/TaskSequence.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace player;
using namespace player::flow;
using flowtest::BuildPlain;
using flowtest::LabelList;
using List = std::vector<uint16_t>;

// Checks the commands that reorder a lesson's tasks by running them on small lists and reading
// back the members, the task numbers and the current task. Readable labels pass through LabelList
// and ParseLabelList here before they reach the queue, play-next and set-aside calls, while random
// choice and go-to take raw blocks. Numbers and order are checked together, because a command has
// to keep both in step. A failed parse marks the test as failed but hands back an empty list, so
// the rest of the test still runs.
std::vector<LabelEntry> Entries(const std::vector<std::string>& e) {
    auto parsed = ParseLabelList(LabelList(e));
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(std::vector<LabelEntry>{});
}

TEST(TaskSequence, ParseLabelList) {
    EXPECT_EQ(Entries({"a", "b..c", "d"}),
              (std::vector<LabelEntry>{{"a", "", false}, {"b", "c", true}, {"d", "", false}}));
    // Stops at the empty entry; a range missing its end is malformed.
    Bytes b = LabelList({"a"});
    b.insert(b.end(), {'z', 0, 0, 0});
    EXPECT_EQ(ParseLabelList(b)->size(), 1u);
    EXPECT_FALSE(ParseLabelList(Bytes{0xFF, 0, 'a', 0, 0, 0}).has_value());
    EXPECT_TRUE(ParseLabelList(Bytes{}).value().empty());
}

TEST(TaskSequence, QueueAndPlayNextNumberTheirTasks) {
    TaskList tl;
    BuildPlain(tl, 6);
    // The unknown label is skipped and uses up no number: t4 is the fourth entry but becomes
    // number 3.
    EXPECT_EQ(QueueTasks(tl, Entries({"t5", "t2", "nosuch", "t4"})), (List{5, 2, 4}));
    EXPECT_EQ(tl.Members(kQueue), (List{5, 2, 4}));
    EXPECT_EQ(tl.GetTaskNumber(5), 1);
    EXPECT_EQ(tl.GetTaskNumber(2), 2);
    EXPECT_EQ(tl.GetTaskNumber(4), 3);

    TaskList pn;
    BuildPlain(pn, 6);
    // The returned list follows the order of the entries, while the numbers follow the order of
    // play, so t2 comes back first yet holds number 3.
    EXPECT_EQ(PlayTasksNext(pn, Entries({"t2", "t4", "t6"})), (List{2, 4, 6}));
    EXPECT_EQ(pn.NextToPlay(), 6);  // the last put first is played first, as number 1
    EXPECT_EQ(pn.GetTaskNumber(6), 1);
    EXPECT_EQ(pn.GetTaskNumber(2), 3);

    // A range put first plays in the order it names its tasks.
    TaskList r;
    BuildPlain(r, 6);
    // Three single entries would end up as 4, 3, 2; a range is moved as one unit and keeps its
    // order.
    PlayTasksNext(r, Entries({"t2..t4"}));
    const List played = r.Members(kPlayList);
    // The copy below reads three elements, so a shorter list must stop the test here.
    ASSERT_GE(played.size(), 3u);
    const List head(played.begin(), played.begin() + 3);
    EXPECT_EQ(head, (List{2, 3, 4}));
    EXPECT_EQ(r.GetTaskNumber(2), 1);
    EXPECT_EQ(r.GetTaskNumber(4), 3);

    // Ranges of one task; queue ranges run forward; set aside takes tasks out of play.
    TaskList q;
    BuildPlain(q, 6);
    EXPECT_EQ(QueueTasks(q, Entries({"t3..t3", "t4..t6"})), (List{3, 4, 5, 6}));
    EXPECT_EQ(SetTasksAside(q, Entries({"t1..t2"})), (List{1, 2}));
    EXPECT_FALSE(q.InPlayList(1));
    EXPECT_TRUE(q.InList(kReserve, 2));
}

TEST(TaskSequence, RandomChoice) {
    // Builds the operand: count and flags as 16-bit words, low byte first, then two labels without
    // the two bytes that close a label list.
    auto block = [](uint16_t n, uint16_t flags, const char* a, const char* b) {
        Bytes out;
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(flags), uint8_t(flags >> 8)});
        Bytes labels = LabelList({a, b});
        out.insert(out.end(), labels.begin(), labels.end() - 2);
        return out;
    };
    RandomGenerator random([] { return 12345u; });
    {
        TaskList tl;
        BuildPlain(tl, 8);
        // Asking for 50 out of four tasks yields the four, not an error.
        ASSERT_TRUE(ChooseRandomTasks(tl, block(50, kRandomValid, "t3", "t6"), random));
        List q = tl.Members(kQueue);
        EXPECT_EQ(std::set<uint16_t>(q.begin(), q.end()), (std::set<uint16_t>{3, 4, 5, 6}));
        // A task drawn twice would disappear in the set above, but it has only one number and so
        // fails here.
        for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(tl.GetTaskNumber(q[i]), i + 1);
    }
    {
        TaskList tl;
        BuildPlain(tl, 8);
        ASSERT_TRUE(ChooseRandomTasks(tl, block(2, kRandomValid | kRandomFirst, "t1", "t8"), random));
        const uint16_t first = tl.NextToPlay();
        EXPECT_EQ(tl.GetTaskNumber(first), 1);
        EXPECT_TRUE(tl.Members(kQueue).empty());
    }
    TaskList tl;
    BuildPlain(tl, 4);
    // An unknown label still returns true, although the last check shows that nothing was queued.
    EXPECT_TRUE(ChooseRandomTasks(tl, block(2, kRandomValid, "t1", "nosuch"), random));
    EXPECT_FALSE(ChooseRandomTasks(tl, block(2, kRandomValid, "t3", "t1"), random));
    EXPECT_FALSE(ChooseRandomTasks(tl, block(2, 0x04, "t1", "t3"), random));
    EXPECT_FALSE(ChooseRandomTasks(tl, Bytes{2, 0}, random));
    EXPECT_TRUE(tl.Members(kQueue).empty());
}

TEST(TaskSequence, GeneratorSeedsFromTheTickOnce) {
    uint32_t calls = 0;
    RandomGenerator g([&] { ++calls; return 98u * 7 + 5; });
    const uint32_t first = g.Next();
    // The tick is 691, yet the sequence starts from 5: the seed is a remainder of the tick, not
    // the tick itself.
    EXPECT_EQ(first, 5u * 0x102009u + 0x40001u);
    // This product exceeds 32 bits, so the expected value relies on unsigned wrap-around.
    EXPECT_EQ(g.Next(), first * 0x102009u + 0x40001u);
    EXPECT_EQ(calls, 1u);
}

TEST(TaskSequence, GoToAndSteps) {
    TaskList tl;
    BuildPlain(tl, 5);
    Bytes label = LabelList({"t4"});
    // GoToTask takes one bare label, so the list's closing two bytes are cut off.
    label.resize(label.size() - 2);
    EXPECT_TRUE(GoToTask(tl, label));
    EXPECT_EQ(tl.GetCurrent(), 4);
    EXPECT_FALSE(GoToTask(tl, Bytes{}));
    EXPECT_FALSE(GoToTask(tl, Bytes(16, 'a')));
    StepTasks(tl, 2, true);
    EXPECT_EQ(tl.GetCurrent(), 1);  // 4 5 1 2 3 -> 1 2 3 4 5
    StepTasks(tl, 1, false);
    EXPECT_EQ(tl.GetCurrent(), 5);
    StepTasks(tl, 0, true);
    EXPECT_EQ(tl.GetCurrent(), 5);
}

TEST(TaskSequence, RunRequestTaskText) {
    struct Case {
        const char* text;
        std::vector<LabelEntry> entries;
    };
    // Two hyphens make a range and one merely separates; a range without an end shrinks to a
    // single label.
    const Case kCases[] = {
        {"1--3", {{"1", "3", true}}},
        {"1-3", {{"1", "", false}, {"3", "", false}}},
        {"1,3", {{"1", "", false}, {"3", "", false}}},
        {"2.1,4--6,9", {{"2.1", "", false}, {"4", "6", true}, {"9", "", false}}},
        {"7--", {{"7", "", false}}},
        {"", {}},
        {"a,,--", {}},
    };
    for (const Case& c : kCases) EXPECT_EQ(SkipListEntries(c.text), c.entries) << c.text;

    // Numbers find tasks whose labels carry a prefix, not the opener and closer of their group.
    TaskList tl;
    flowtest::Build(tl, {{"Q1"}, {"Q2"}, {"Q3"}, {"Q12"}, {"G4"}, {"5"}, {"GQ1"}, {"EQ1"}, {"A7"}, {"B7"}});
    // The results are places in the list: 12 finds Q12 at place 4. Number 7 fits both A7 and B7,
    // so neither is set aside, and 99 finds nothing.
    EXPECT_EQ(SetSkipListAside(tl, "1--2,12,5,7,99"), (List{1, 2, 4, 6}));
    EXPECT_EQ(tl.Members(kPlayList), (List{3, 5, 7, 8, 9, 10}));
}

}  // namespace
