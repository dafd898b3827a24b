// Small task tables for the flow tests: bodies with chosen flags, tries and sections.
#pragma once

#include "player/session/core/TaskList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flowtest {

using player::Bytes;

struct TaskPlan {
    std::string label;
    uint32_t flags = 0;
    int16_t maxTries = -1;
    uint16_t giveUpTries = 0;
    bool directions = false, text = false, question = true;
    bool answers = false;        // has a typed-answer list
    std::string firstLink, secondLink;
};

inline void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A body: the 44-byte header, then each present section as a length word and two bytes.
inline Bytes Body(const TaskPlan& s) {
    Bytes b(44, 0);
    for (int i = 0; i < 4; ++i) b[16 + i] = uint8_t(s.flags >> (8 * i));
    Put16(b, 20, uint16_t(s.maxTries));
    Put16(b, 22, s.giveUpTries);
    const bool present[5] = {s.directions, s.text, s.question, s.answers, false};
    for (int k = 0; k < 5; ++k) {
        if (!present[k]) continue;
        Put16(b, size_t(34 + 2 * k), uint16_t(b.size()));
        b.insert(b.end(), {2, 0, 0, 0});
    }
    return b;
}

inline void Build(player::TaskList& tl, const std::vector<TaskPlan>& plans) {
    ASSERT_EQ(tl.Create(uint16_t(plans.size())), 1);
    for (size_t i = 0; i < plans.size(); ++i)
        ASSERT_EQ(tl.AddTask(uint16_t(i + 1), plans[i].label, plans[i].firstLink, plans[i].secondLink,
                             Body(plans[i])),
                  1);
    ASSERT_EQ(tl.BuildLists(), 1);
}

// Tasks t1..tn with no flags.
inline void BuildPlain(player::TaskList& tl, int n) {
    std::vector<TaskPlan> plans;
    for (int i = 1; i <= n; ++i) plans.push_back({"t" + std::to_string(i)});
    Build(tl, plans);
}

// A label-list operand: labels, "a..b" for a range, then the empty entry.
inline Bytes LabelList(const std::vector<std::string>& entries) {
    Bytes b;
    auto text = [&b](const std::string& s) {
        for (char c : s) b.insert(b.end(), {uint8_t(c), 0});
        b.insert(b.end(), {0, 0});
    };
    for (const std::string& e : entries) {
        const size_t dots = e.find("..");
        if (dots == std::string::npos) {
            text(e);
        } else {
            b.insert(b.end(), {0xFF, 0});
            text(e.substr(0, dots));
            text(e.substr(dots + 2));
        }
    }
    b.insert(b.end(), {0, 0});
    return b;
}

}  // namespace flowtest
