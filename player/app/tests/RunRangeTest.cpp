// The task ranges of a run request, kept for the lesson the request named only.
#include "player/app/core/RunRange.h"

#include "base/core/PathNames.h"

#include <gtest/gtest.h>

namespace {

using player::RunRange;

bool Same(std::string_view a, std::string_view b) { return base::WithoutExtension(a) == base::WithoutExtension(b); }

TEST(RunRange, RequestedRangesServeTheirLessonOnly) {
    RunRange r;
    r.Request("C:\\lessons\\verbs.zel", "2-4");
    EXPECT_TRUE(r.KeptFor("C:\\lessons\\verbs.ovl", Same));
    EXPECT_EQ(r.Tasks(), "2-4");
    // Another lesson starts: the ranges go, and do not come back for the lesson they were for.
    EXPECT_FALSE(r.KeptFor("C:\\lessons\\nouns.ovl", Same));
    EXPECT_EQ(r.Tasks(), "");
    EXPECT_FALSE(r.KeptFor("C:\\lessons\\verbs.ovl", Same));
    // A request without ranges plays the whole lesson.
    r.Request("C:\\lessons\\verbs.zel", "");
    EXPECT_FALSE(r.KeptFor("C:\\lessons\\verbs.ovl", Same));
    EXPECT_EQ(r.Tasks(), "");
    r.Request("C:\\lessons\\verbs.zel", "1");
    r.Clear();
    EXPECT_EQ(r.Tasks(), "");
}

TEST(RunRange, WaitingRequestTakenForItsLesson) {
    struct Case { const char* requested; const char* ranges; const char* tasks; };
    const Case cases[] = {
        {"C:\\lessons\\verbs.zel", "3", "3"},
        {"C:\\lessons\\nouns.zel", "3", ""},   // for another lesson
        {"C:\\lessons\\verbs.zel", "", ""},    // no ranges
    };
    for (const Case& c : cases) {
        RunRange r;
        r.TakeWaiting(c.requested, c.ranges, "C:\\lessons\\verbs.ovl", Same);
        EXPECT_EQ(r.Tasks(), c.tasks) << c.requested << " / " << c.ranges;
    }
}

}  // namespace
