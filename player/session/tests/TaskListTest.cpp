// The task table: building the lists from the lesson's labels, the list operations, the flow operations
// that lesson commands drive (a task named twice is moved, never linked twice), glue growth and scoring.
#include "player/session/core/TaskList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace player;
using List = std::vector<uint16_t>;

// A bare task body: the header with its flags, nothing else.
Bytes Body(uint32_t flags = 0, int16_t answersAsked = 0) {
    Bytes b(44, 0);
    for (int i = 0; i < 4; ++i) b[16 + i] = uint8_t(flags >> (8 * i));
    b[24] = uint8_t(answersAsked);
    b[25] = uint8_t(uint16_t(answersAsked) >> 8);
    return b;
}

// Checks the shape every list must keep: the head's prev is the tail, the tail's next is 0, each member's
// neighbours point back at it, no task twice, and the list's flag set exactly on its members.
void ExpectShape(TaskList& tl, uint16_t list) {
    tl.LockTable();
    List m = tl.Members(list);
    std::set<uint16_t> seen(m.begin(), m.end());
    EXPECT_EQ(seen.size(), m.size()) << "list " << list << " holds a task twice";
    if (!m.empty()) {
        EXPECT_EQ(tl.GetPrevTask(list, m.front()), m.back()) << "list " << list;
        EXPECT_EQ(tl.GetNextTask(list, m.back()), 0) << "list " << list;
        for (size_t i = 1; i < m.size(); ++i) EXPECT_EQ(tl.GetPrevTask(list, m[i]), m[i - 1]) << "list " << list;
    }
    for (uint16_t t = 1; t <= tl.Count(); ++t)
        EXPECT_EQ(tl.InList(list, t), seen.count(t) == 1) << "task " << t << " flag of list " << list;
    tl.UnlockTable();
}

void ExpectShapes(TaskList& tl) {
    for (uint16_t l : {kPlayList, kQueue, kReserve}) ExpectShape(tl, l);
}

// A lesson of n tasks labelled t1..tn except where `labels` says otherwise.
void Build(TaskList& tl, uint16_t n, const std::map<uint16_t, std::string>& labels = {},
           const std::map<uint16_t, uint32_t>& flags = {}) {
    ASSERT_EQ(tl.Create(n), 1);
    for (uint16_t i = 1; i <= n; ++i) {
        auto l = labels.find(i);
        auto f = flags.find(i);
        ASSERT_EQ(tl.AddTask(i, l != labels.end() ? l->second : "t" + std::to_string(i), "", "",
                             Body(f != flags.end() ? f->second : 0)),
                  1);
    }
    ASSERT_EQ(tl.BuildLists(), 1);
    EXPECT_EQ(tl.LockCount(), 0);
    ExpectShapes(tl);
}

TEST(TaskList, BuildListsFromStartAndEndLabels) {
    struct Case {
        uint16_t n;
        std::map<uint16_t, std::string> labels;
        List play, reserve;
    };
    const Case kCases[] = {
        {4, {}, {1, 2, 3, 4}, {}},
        {10, {{3, "0"}, {8, "end"}}, {3, 4, 5, 6, 7, 8}, {1, 2, 9, 10}},
        {6, {{2, "end"}, {4, "end"}}, {1, 2}, {3, 4, 5, 6}},                  // the first "end" counts
        {6, {{5, "0"}}, {5, 6}, {1, 2, 3, 4}},
        // an "end" before the start is passed over: each task is linked once
        {6, {{2, "end"}, {4, "0"}}, {4, 5, 6}, {1, 2, 3}},
        {6, {{2, "end"}, {4, "0"}, {5, "end"}}, {4, 5}, {1, 2, 3, 6}},
        {1, {}, {1}, {}},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        TaskList tl;
        Build(tl, c.n, c.labels);
        EXPECT_EQ(tl.Members(kPlayList), c.play) << i;
        EXPECT_EQ(tl.Members(kReserve), c.reserve) << i;
        EXPECT_TRUE(tl.Members(kQueue).empty()) << i;
        for (size_t k = 0; k < c.play.size(); ++k) {  // numbered 1, 2, ... in entry and body alike
            EXPECT_EQ(tl.NumberOrSize(c.play[k]), k + 1) << i;
            EXPECT_EQ(tl.GetTaskNumber(c.play[k]), k + 1) << i;
        }
        EXPECT_EQ(tl.NumberOrSize(0), c.n) << i;
        EXPECT_EQ(tl.Flags(c.play[0]), kPlayList | kFlagLoaded) << i;
    }
}

TEST(TaskList, RemoveAppendInsertKeepTheShape) {
    TaskList tl;
    Build(tl, 5);
    EXPECT_EQ(tl.Remove(kPlayList, 5), 1);  // the tail: its predecessor becomes the tail
    EXPECT_EQ(tl.Members(kPlayList), (List{1, 2, 3, 4}));
    EXPECT_EQ(tl.Remove(kPlayList, 5), 0);  // not in the list
    EXPECT_EQ(tl.Remove(kPlayList, 1), 1);  // the head
    EXPECT_EQ(tl.Remove(kPlayList, 3), 1);  // the middle
    EXPECT_EQ(tl.Members(kPlayList), (List{2, 4}));
    ExpectShapes(tl);

    EXPECT_EQ(tl.Insert(kQueue, 3, 0), 1);  // as head of an empty list
    EXPECT_EQ(tl.Insert(kQueue, 1, 0), 1);
    EXPECT_EQ(tl.Insert(kQueue, 5, 1), 1);  // after a task in the middle
    EXPECT_EQ(tl.Insert(kQueue, 2, 3), 1);  // after the tail: appended
    EXPECT_EQ(tl.Members(kQueue), (List{1, 5, 3, 2}));
    EXPECT_EQ(tl.Append(kQueue, 5), 1);     // already there: moved to the tail
    EXPECT_EQ(tl.Members(kQueue), (List{1, 3, 2, 5}));
    EXPECT_EQ(tl.Insert(kQueue, 2, 0), 1);  // already there: moved to the head
    EXPECT_EQ(tl.Members(kQueue), (List{2, 1, 3, 5}));
    ExpectShapes(tl);

    for (uint16_t t : tl.Members(kQueue)) tl.Remove(kQueue, t);
    EXPECT_EQ(tl.GetHead(kQueue), 0);
    EXPECT_EQ(tl.Append(kQueue, 9), 0);  // no such task
    ExpectShapes(tl);
}

TEST(TaskList, RotationAndRefill) {
    TaskList tl;
    Build(tl, 3);
    EXPECT_EQ(tl.Rotate(), 1);
    EXPECT_EQ(tl.Members(kPlayList), (List{2, 3, 1}));
    EXPECT_EQ(tl.RotateBack(), 1);
    EXPECT_EQ(tl.Members(kPlayList), (List{1, 2, 3}));
    EXPECT_EQ(tl.SkipTo("t3"), 1);
    EXPECT_EQ(tl.Members(kPlayList), (List{3, 1, 2}));
    EXPECT_EQ(tl.SkipTo("t3"), 0);  // already the head
    EXPECT_EQ(tl.SkipTo("none"), 0);

    tl.Remove(kPlayList, 1);
    tl.Remove(kPlayList, 2);
    EXPECT_EQ(tl.RotateBack(), 0);  // one task: nothing changes
    EXPECT_EQ(tl.Members(kPlayList), (List{3}));

    tl.Append(kQueue, 2);
    tl.Append(kQueue, 1);
    EXPECT_EQ(tl.RefillFromQueue(), 1);  // the queue's order is kept, and the old play list is gone
    EXPECT_EQ(tl.Members(kPlayList), (List{2, 1}));
    EXPECT_TRUE(tl.Members(kQueue).empty());
    EXPECT_EQ(tl.RefillFromQueue(), 0);
    EXPECT_TRUE(tl.Members(kPlayList).empty());
    ExpectShapes(tl);
}

TEST(TaskList, NextToPlaySkipsDoneTasksUnlessRepeatable) {
    TaskList tl;
    Build(tl, 4, {}, {{2, kTaskRepeatable}});
    tl.Retire(1);
    EXPECT_TRUE(tl.IsDone(1));
    EXPECT_EQ(tl.Members(kReserve), (List{1}));
    tl.Insert(kPlayList, 1, 0);  // a done task back at the head
    EXPECT_EQ(tl.NextToPlay(), 2);
    EXPECT_EQ(tl.Members(kPlayList), (List{2, 3, 4}));
    tl.Retire(2);
    tl.Insert(kPlayList, 2, 0);
    EXPECT_EQ(tl.NextToPlay(), 2);  // repeatable: played again
    for (uint16_t t : {2, 3, 4}) tl.Retire(t);
    tl.Append(kQueue, 3);
    tl.Append(kQueue, 1);
    tl.Append(kQueue, 4);
    EXPECT_EQ(tl.NextToPlay(), 0);  // the queue held only done tasks
    EXPECT_EQ(tl.Members(kReserve), (List{1, 2, 3, 4}));
    ExpectShapes(tl);
}

TEST(TaskList, LabelOperationsMoveTasksNamedTwice) {
    TaskList tl;
    Build(tl, 6, {{1, "a"}, {2, "b"}, {3, "0"}, {4, "end"}, {5, "e"}, {6, "f"}});
    EXPECT_EQ(tl.Members(kPlayList), (List{3, 4}));
    EXPECT_EQ(tl.Members(kReserve), (List{1, 2, 5, 6}));

    // Play next: to the head of the play list and out of the reserve; a task already there moves.
    EXPECT_EQ(tl.PlayNext("e"), "e");
    EXPECT_EQ(tl.PlayNext("end"), "end");
    EXPECT_EQ(tl.PlayNext("e"), "e");
    EXPECT_EQ(tl.Members(kPlayList), (List{5, 4, 3}));
    EXPECT_EQ(tl.Members(kReserve), (List{1, 2, 6}));
    EXPECT_EQ(tl.PlayNext("zz"), std::nullopt);

    // Queue: appended once however often it is named.
    EXPECT_EQ(tl.Queue("a"), "a");
    EXPECT_EQ(tl.Queue("b"), "b");
    EXPECT_EQ(tl.Queue("a"), "a");
    EXPECT_EQ(tl.Members(kQueue), (List{2, 1}));
    ExpectShapes(tl);

    // Without a label the cursors step: queue forward from the last queued task, play next back.
    EXPECT_EQ(tl.Queue(""), "b");
    EXPECT_EQ(tl.Members(kQueue), (List{1, 2}));
    EXPECT_EQ(tl.PlayNext(""), "end");  // the cursor was at "e" (5)
    EXPECT_EQ(tl.Members(kPlayList), (List{4, 5, 3}));

    // Set aside: out of the play list and the queue, into the reserve; an empty play list is refilled.
    EXPECT_EQ(tl.SetAside("end"), "end");
    EXPECT_EQ(tl.SetAside(""), "end");  // the cursor's task again, then the cursor moves on
    EXPECT_EQ(tl.SetAside(""), "e");
    EXPECT_EQ(tl.SetAside("0"), "0");
    EXPECT_EQ(tl.Members(kPlayList), (List{1, 2}));
    EXPECT_TRUE(tl.Members(kQueue).empty());
    ExpectShapes(tl);

    // Cursors past the table reset and give nothing.
    TaskList small;
    Build(small, 2);
    EXPECT_EQ(small.Queue("t2"), "t2");
    EXPECT_EQ(small.Queue(""), std::nullopt);
    EXPECT_EQ(small.Queue(""), std::nullopt);  // reset to 0: nothing to step from
    EXPECT_EQ(small.PlayNext("t1"), "t1");
    EXPECT_EQ(small.PlayNext(""), std::nullopt);  // below 2
    ExpectShapes(small);
}

TEST(TaskList, MakeCurrentAndQueueOthers) {
    TaskList tl;
    Build(tl, 5);
    EXPECT_EQ(tl.MakeCurrent(1, 0, false), 0);  // already the head
    EXPECT_EQ(tl.MakeCurrent(4, 1, true), 1);   // 1 goes to the tail, 4 to the head
    EXPECT_EQ(tl.Members(kPlayList), (List{4, 2, 3, 5, 1}));
    ExpectShapes(tl);

    // Tasks 2 and 4 belong to the group opened by 1 and closed by 5 and stay together; the others are
    // queued ahead of what was queued before, in their order.
    TaskList g;
    ASSERT_EQ(g.Create(6), 1);
    for (uint16_t i = 1; i <= 6; ++i) {
        bool grouped = i == 2 || i == 4;
        g.AddTask(i, "t" + std::to_string(i), grouped ? "t1" : "", grouped ? "t5" : "", Body(grouped ? kTaskGrouped : 0));
    }
    g.BuildLists();
    g.Remove(kPlayList, 6);
    g.Append(kQueue, 6);
    g.QueueOthers(1, 5, 1);
    EXPECT_EQ(g.Members(kPlayList), (List{1, 2, 4}));
    EXPECT_EQ(g.Members(kQueue), (List{3, 5, 6}));
    ExpectShapes(g);
}

TEST(TaskList, LinkFunctionsNeedTheLock) {
    TaskList tl;
    Build(tl, 2);
    std::vector<std::string> reported;
    tl.onUnlockedLink = [&](const char* f) { reported.push_back(f); };
    EXPECT_EQ(tl.GetNextTask(kPlayList, 1), 0);
    EXPECT_EQ(tl.SetPrevTask(kPlayList, 1, 2), 0);
    EXPECT_EQ(reported, (std::vector<std::string>{"Tl_GetNextTask", "Tl_SetPrevTask"}));
    tl.LockTable();
    EXPECT_EQ(tl.GetNextTask(kPlayList, 1), 2);
    // Locked, a link is set and read back; a value past the last task, no such task or no such list sets nothing.
    EXPECT_EQ(tl.SetNextTask(kQueue, 2, 1), 1);
    EXPECT_EQ(tl.GetNextTask(kQueue, 2), 1);
    EXPECT_EQ(tl.SetPrevTask(kQueue, 1, 2), 1);
    EXPECT_EQ(tl.GetPrevTask(kQueue, 1), 2);
    EXPECT_EQ(tl.SetNextTask(kQueue, 2, 3), 0);
    EXPECT_EQ(tl.SetPrevTask(kQueue, 3, 1), 0);
    EXPECT_EQ(tl.SetPrevTask(7, 1, 1), 0);
    EXPECT_EQ(tl.GetPrevTask(7, 1), 0);
    EXPECT_EQ(tl.GetNextTask(kQueue, 2), 1);
    EXPECT_EQ(tl.GetPrevTask(kQueue, 1), 2);
    EXPECT_EQ(reported.size(), 2u);
    tl.UnlockTable();
    EXPECT_EQ(tl.AddTask(1, "x", "", "", Body()), 0);  // only while building
}

class MapGlueReader : public GlueBodyReader {
public:
    std::optional<Bytes> ReadBody(const std::string& name, uint32_t offset, uint16_t size) override {
        calls.push_back(name);
        auto it = files.find(name);
        if (it == files.end() || offset > it->second.size() || it->second.size() - offset < size) return std::nullopt;
        return Bytes(it->second.begin() + offset, it->second.begin() + offset + size);
    }
    std::map<std::string, Bytes> files;
    std::vector<std::string> calls;
};

TEST(TaskList, GlueTasksJoinTheReserveAndLoadOnFirstUse) {
    TaskList tl;
    Build(tl, 2);
    MapGlueReader reader;
    Bytes file(10, 0);
    Bytes body = Body(kTaskScored);
    file.insert(file.end(), body.begin(), body.end());
    reader.files["extra"] = file;
    tl.glueReader = &reader;

    tl.LockTable();
    EXPECT_EQ(tl.Grow(3), 0);  // not while locked
    tl.UnlockTable();
    ASSERT_EQ(tl.Grow(3), 1);
    EXPECT_EQ(tl.AddGlueTask(0, "extra.glu", "0", "", "", 44, 10), 1);
    EXPECT_EQ(tl.AddGlueTask(1, "extra.glu", "end", "", "", 44, 10), 1);
    EXPECT_EQ(tl.AddGlueTask(2, "gone", "g3", "", "", 44, 0), 1);
    EXPECT_EQ(tl.AddGlueTask(3, "extra", "past", "", "", 44, 0), 0);  // beyond the growth
    EXPECT_EQ(tl.EndGrowth(), 1);
    EXPECT_EQ(tl.LockCount(), 0);
    EXPECT_EQ(tl.Count(), 5);
    EXPECT_EQ(tl.Members(kReserve), (List{3, 4, 5}));
    EXPECT_EQ(tl.GetLabel(3), kGlueStartLabel);  // never the lesson's own start or end
    EXPECT_EQ(tl.GetLabel(4), kGlueEndLabel);
    EXPECT_EQ(tl.FindLabel("0"), 0);
    EXPECT_EQ(tl.NumberOrSize(3), 44);
    ExpectShapes(tl);

    EXPECT_EQ(tl.GetFlags(3), kTaskScored);  // loaded from "extra" at offset 10
    EXPECT_EQ(reader.calls, (std::vector<std::string>{"extra"}));
    EXPECT_TRUE(tl.Flags(3) & kFlagLoaded);
    EXPECT_EQ(tl.BodyLocks(3), 0);

    EXPECT_TRUE(tl.LockBody(5).empty());  // its file is gone
    EXPECT_EQ(tl.BodyLocks(5), 0);
    EXPECT_EQ(tl.GetMaxTries(5), -1);
    EXPECT_EQ(tl.GetOutcome(5), 0);

    reader.files["short"] = Bytes(20, 0);  // a body that no longer fits its header is refused
    ASSERT_EQ(tl.Grow(1), 1);
    tl.AddGlueTask(0, "short", "s", "", "", 20, 0);
    tl.EndGrowth();
    EXPECT_TRUE(tl.LockBody(6).empty());

    EXPECT_EQ(tl.Grow(uint16_t(0xFFFE)), 0);  // past the index limit
}

TEST(TaskList, TriesAndScores) {
    TaskList tl;
    Build(tl, 4, {}, {{1, kTaskScored}, {2, kTaskScored | kTaskMultiAnswer}, {3, 0}});
    tl.SetTriesUsed(1, 2);
    tl.SetOutcome(1, 1);
    EXPECT_EQ(tl.tries.second, 1u);
    tl.SetTriesUsed(3, 1);  // not scored: not counted
    EXPECT_EQ(tl.tries.first, 0u);
    tl.SetTriesUsed(2, 1);  // a task of several answers counts once, under its try
    EXPECT_EQ(tl.tries.first, 1u);
    tl.SetTriesUsed(2, 2);
    EXPECT_EQ(tl.tries.first, 1u);
    EXPECT_EQ(tl.tries.second, 2u);
    tl.SetOutcome(1, 2);    // given up: not counted
    tl.SetTriesUsed(1, 3);
    EXPECT_EQ(tl.tries.third, 0u);

    uint16_t tries = 0, outcome = 0;
    float points = -1;
    tl.SetOutcome(1, 1);
    ASSERT_EQ(tl.GetScore(1, &tries, &points, &outcome), 1);
    EXPECT_EQ(tries, 3);
    EXPECT_FLOAT_EQ(points, 1.0f / 3);
    EXPECT_EQ(tl.GetScore(3, &tries, &points, &outcome), 0);  // not scored
    EXPECT_EQ(tl.GetScore(4, &tries, &points, &outcome), 0);
}

TEST(TaskList, NoTableDoesNothing) {
    TaskList tl;
    EXPECT_EQ(tl.NextToPlay(), 0);
    EXPECT_EQ(tl.PlayNext("a"), std::nullopt);
    EXPECT_EQ(tl.Rotate(), 0);
    EXPECT_EQ(tl.GetHead(kPlayList), 0);
    EXPECT_EQ(tl.FindLabel("a"), 0);
    EXPECT_TRUE(tl.LockBody(1).empty());
    EXPECT_EQ(tl.BuildLists(), 0);
}

}  // namespace
