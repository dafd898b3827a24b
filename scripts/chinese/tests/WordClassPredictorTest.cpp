// The word-class predictor on small networks made here: one layer of weights that sends a noun to chosen
// groups with chosen probabilities; and the network the build makes from the tagger's class transitions.
#include "base/core/FileIO.h"
#include "scripts/chinese/core/WordClassPredictor.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace ovchn {
namespace {

// A two-layer network: from the group of `from`, each group code of `to` follows with its probability; every
// other output stays near 0.
std::string Net(int from, const std::map<int, double>& to) {
    std::string text = "2\n23\n23\n0.1\n0.9\n";
    for (int i = 0; i < kClassGroups; ++i) {
        for (int j = 0; j < kClassGroups; ++j) {
            double w = -10;
            if (j == GroupOfCode(from)) {
                for (const auto& [code, p] : to)
                    if (GroupOfCode(code) == i) w = (std::log(p / (1 - p)) + 0.22) / 0.999;
            }
            text += (j ? " " : "") + std::to_string(w);
        }
        text += "\n";
    }
    return text;
}

TEST(WordClassPredictor, LoaderChecksTheShape) {
    WordClassNet net;
    std::string error;
    ASSERT_TRUE(LoadWordClassNet(Net(40, {{82, 0.8}}), &net, &error)) << error;
    EXPECT_EQ(net.units, (std::vector<int>{23, 23}));
    const std::string good = Net(40, {});
    const std::string bad[] = {
        "1\n23\n0\n0\n",                                              // one layer
        "2\n22\n23\n0\n0\n",                                          // 22 inputs
        good.substr(0, good.rfind('\n', good.size() - 2) + 1),         // a row missing
        good.substr(0, good.rfind(' ')) + "\n",                       // a row one weight short
        "2\n23\n23\n0\nx\n",                                          // a figure that is no number
        "1e300\n23\n23\n0\n0\n",                                       // a layer count past any int
        "2\n23\n4e9\n0\n0\n",                                          // a unit count past any int
        [&] { std::string t = good; return t.replace(t.find("-10.000000"), 10, "1e300"); }(),  // a weight past any float
        "",
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(LoadWordClassNet(text, &net, &error)) << text.substr(0, 20);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(net.units.empty());
    }
}

TEST(WordClassPredictor, ChoosesOnlyAClearBest) {
    struct Case {
        double verb, adjective;
        int chosen;  // -1: the dialog decides
    };
    const Case cases[] = {
        {0.80, 0.70, -1},  // 0.10 apart, different candidates
        {0.80, 0.60, 1},   // 0.20 apart: the verb
        {0.60, 0.80, 2},
    };
    const std::vector<std::array<uint8_t, 4>> candidates = {{40, 0, 0, 0}, {82, 0, 0, 0}, {15, 0, 0, 0}};
    for (const Case& c : cases) {
        WordClassNet net;
        std::string error;
        ASSERT_TRUE(LoadWordClassNet(Net(40, {{82, c.verb}, {15, c.adjective}}), &net, &error));
        WordClassPredictor p(net);
        p.Reseed({40, 0, 0, 0});
        const auto predicted = p.Predict();
        ASSERT_GE(predicted.size(), 2u);
        EXPECT_NEAR(predicted[0].probability, std::max(c.verb, c.adjective), 0.01);
        const auto choice = p.Choose(candidates);
        EXPECT_EQ(choice.candidate, c.chosen) << c.verb << " / " << c.adjective;
        if (c.chosen >= 0) EXPECT_EQ(p.Context()[0].cls, candidates[size_t(c.chosen)][0]);
    }
}

TEST(WordClassPredictor, NoContextOrAnUngroupedClassLeavesItToTheDialog) {
    WordClassNet net;
    std::string error;
    ASSERT_TRUE(LoadWordClassNet(Net(40, {{82, 0.9}}), &net, &error));
    WordClassPredictor p(net);
    p.ClearAhead(0);
    EXPECT_FALSE(p.HasContext());
    EXPECT_EQ(p.Choose({{82, 0, 0, 0}, {40, 0, 0, 0}}).candidate, -1);
    p.Reseed({40, 0, 0, 0});
    const auto choice = p.Choose({{82, 0, 0, 0}, {43, 0, 0, 0}});
    EXPECT_EQ(choice.candidate, -1);
    EXPECT_EQ(choice.ungroupedClass, 43);
    // the start of a sentence is a context of its own
    p.ClearAhead(1);
    EXPECT_TRUE(p.HasContext());
    EXPECT_EQ(p.Context()[0].cls, kSentenceStart);
}

// The built network predicts what Chinese text does: after an adverb a verb, after a coverb or at the start of
// a sentence a noun; its outputs for a group are shares of what follows it, so they add up to about one.
TEST(WordClassPredictor, BuiltNetworkFollowsRealClassSequences) {
    base::Bytes bytes;
    const std::filesystem::path file = std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "ovchnbpw.dat";
    ASSERT_TRUE(base::ReadFileBytes(file, kNetFileLimit, &bytes));
    WordClassNet net;
    std::string error;
    ASSERT_TRUE(LoadWordClassNet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &net,
                                 &error)) << error;
    struct Row {
        uint8_t before, likeliest;
    };
    const Row rows[] = {{10, 82}, {20, 40}, {kSentenceStart, 40}, {40, 40}};
    for (const Row& r : rows) {
        const std::array<float, kClassGroups> out = Forward(net, r.before);
        int best = 0;
        double sum = 0;
        for (int i = 0; i < kClassGroups; ++i) {
            sum += out[size_t(i)];
            if (out[size_t(i)] > out[size_t(best)]) best = i;
        }
        EXPECT_EQ(best, GroupOfCode(GroupCodeOfClass(r.likeliest))) << "after class " << int(r.before);
        EXPECT_NEAR(sum, 1.0, 0.05) << "after class " << int(r.before);
    }
}

}  // namespace
}  // namespace ovchn
