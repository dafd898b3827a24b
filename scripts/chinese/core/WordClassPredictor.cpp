/*
 * Predicts which word class is likely to come next and uses that to pick one of several candidate
 * words. A small feed-forward network, read from text, has one input and one output unit per class
 * group. The predictor keeps a context of earlier classes, runs the network for their groups and
 * merges the outputs into a list sorted by probability. Choosing compares that list with the
 * candidates' classes and replaces the context, so each choice that is made feeds the next
 * prediction.
 */
#include "scripts/chinese/core/WordClassPredictor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ovchn {
namespace {

struct Group {
    int code;
    std::vector<uint8_t> members;
};
// The position in this table is the network's unit number, for input and output alike, so
// reordering the rows would break the match with the loaded weights. Each code is also a member of
// its own group, and no class stands in two groups. Class 44, for example, belongs to code 40,
// which is unit 7.
const Group kGroups[kClassGroups] = {
    {10, {10, 12, 14, 16, 72, 80}}, {18, {18}}, {15, {15, 25, 26, 92}}, {20, {20, 22, 23}}, {28, {28}},
    {30, {30}}, {35, {35}}, {40, {40, 41, 42, 44, 46, 47, 60, 62, 65, 67, 74, 76}}, {50, {50}},
    {52, {52, 54, 55, 56}}, {61, {61}}, {53, {53}}, {37, {37}}, {38, {38}}, {70, {70}}, {78, {78, 90}},
    {84, {84}}, {82, {82, 86, 88, 94, 96, 97}}, {98, {98}}, {99, {99}}, {102, {102}}, {101, {101}}, {58, {58}},
};

inline constexpr float kOn = 0.999f, kOff = 0.001f;
inline constexpr double kThreshold = 0.05, kDecay = 0.75, kCloseCall = 0.165;
inline constexpr int kMaxUnits = 1000;
inline constexpr double kReseed[4] = {0.9, 0.65, 0.4, 0.15};

// Inserts before the first node with a smaller probability.
void InsertByProbability(std::vector<ClassNode>* list, const ClassNode& node) {
    // Equal probabilities keep their order of insertion, since the walk also passes equal nodes.
    auto it = list->begin();
    while (it != list->end() && it->probability >= node.probability) ++it;
    list->insert(it, node);
}

// The numbers of one line; false when a token is not a number.
bool Numbers(std::string_view line, std::vector<double>* out) {
    out->clear();
    std::string token;
    // Runs one step past the end, where a made-up blank closes the last token. An empty line gives
    // true with no numbers, so callers check the size.
    for (size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (c == ' ' || c == '\t') {
            if (token.empty()) continue;
            char* end = nullptr;
            const double v = std::strtod(token.c_str(), &end);
            // Refuses letters after the number as well as infinities and NaN, which strtod itself
            // accepts.
            if (*end || !std::isfinite(v)) return false;
            out->push_back(v);
            token.clear();
        } else {
            token += c;
        }
    }
    return true;
}

}  // namespace

// Gives -1 for a class in no group, which includes 0, the value of an empty class slot.
int GroupCodeOfClass(uint8_t cls) {
    for (const Group& g : kGroups)
        if (std::find(g.members.begin(), g.members.end(), cls) != g.members.end()) return g.code;
    return -1;
}

// Takes a group code, not just a member class: 40 gives 7, but 44 gives -1 although it belongs to
// that group.
int GroupOfCode(int code) {
    for (int i = 0; i < kClassGroups; ++i)
        if (kGroups[i].code == code) return i;
    return -1;
}

// A count read as a number: whole and within [lo, hi] (checked before it is turned into an int, which would be
// undefined for a huge value or a NaN).
static bool WholeIn(double x, int lo, int hi) { return x >= lo && x <= hi && x == std::floor(x); }

// Expects the layer count, one unit count per layer, two training figures and then one row of
// weights per unit of each layer after the first. Layers of 23, 10 and 23 units need 1 + 3 + 2 +
// 10 + 23 = 39 lines; further lines are ignored. A failure leaves the net empty and the reason in
// `error`.
bool LoadWordClassNet(std::string_view text, WordClassNet* net, std::string* error) {
    *net = WordClassNet();
    text = text.substr(0, std::min(text.size(), kNetFileLimit));
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == text.npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    auto fail = [&](const std::string& why) {
        *net = WordClassNet();
        *error = why;
        return false;
    };
    std::vector<double> v;
    if (lines.empty() || !Numbers(lines[0], &v) || v.size() != 1) return fail("no layer count");
    if (!WholeIn(v[0], 2, 16)) return fail("the layer count must be 2 to 16");
    const int layers = int(v[0]);
    size_t line = 1;
    for (int k = 0; k < layers; ++k, ++line) {
        if (line >= lines.size() || !Numbers(lines[line], &v) || v.size() != 1 || !WholeIn(v[0], 1, kMaxUnits))
            return fail("layer " + std::to_string(k) + " has no unit count");
        net->units.push_back(int(v[0]));
    }
    if (net->units.front() != kClassGroups || net->units.back() != kClassGroups)
        return fail("the input and output layers must have 23 units");
    for (int i = 0; i < 2; ++i, ++line) {
        if (line >= lines.size() || !Numbers(lines[line], &v) || v.size() != 1) return fail("no training figures");
        net->training[i] = v[0];
    }
    // Entry 0 stays empty, so that weights[k] goes with units[k]; the input layer has no weights.
    net->weights.resize(size_t(layers));
    for (int k = 1; k < layers; ++k) {
        for (int i = 0; i < net->units[size_t(k)]; ++i, ++line) {
            if (line >= lines.size() || !Numbers(lines[line], &v) || v.size() != size_t(net->units[size_t(k) - 1]))
                return fail("layer " + std::to_string(k) + " unit " + std::to_string(i) + ": wrong weight row");
            for (double w : v) {
                // A finite double may still exceed a float, and converting it would be undefined.
                if (std::fabs(w) > std::numeric_limits<float>::max())
                    return fail("layer " + std::to_string(k) + " unit " + std::to_string(i) + ": weight out of range");
                net->weights[size_t(k)].push_back(float(w));
            }
        }
    }
    return true;
}

// `cls` must be a group code; any other value leaves all inputs at kOff. The rows of a layer lie
// one after another, so unit i reads its weights from i * a.size() on. Each sum goes through the
// logistic function, which turns a sum of 0 into 0.5.
std::array<float, kClassGroups> Forward(const WordClassNet& net, uint8_t cls) {
    std::vector<float> a(kClassGroups, kOff);
    const int group = GroupOfCode(cls);
    if (group >= 0) a[size_t(group)] = kOn;
    for (size_t k = 1; k < net.units.size(); ++k) {
        std::vector<float> next(size_t(net.units[k]));
        for (size_t i = 0; i < next.size(); ++i) {
            long double s = 0;
            for (size_t j = 0; j < a.size(); ++j) s += (long double)a[j] * net.weights[k][i * a.size() + j];
            next[i] = float(1.0L / (1.0L + std::exp(-s)));
        }
        a = std::move(next);
    }
    std::array<float, kClassGroups> out{};
    for (int i = 0; i < kClassGroups && size_t(i) < a.size(); ++i) out[size_t(i)] = a[size_t(i)];
    return out;
}

void WordClassPredictor::ClearAhead(int mode) {
    context_.clear();
    // The context always keeps an entry; one with probability 0 stands for no context and stops
    // the prediction.
    context_.push_back(mode == 1 ? ClassNode{kSentenceStart, 0.9, -1} : ClassNode{0, 0.0, -1});
}

void WordClassPredictor::Reseed(const std::array<uint8_t, 4>& classes) {
    context_.clear();
    // The weight goes with the slot, not with the number of classes found: {40, 0, 20, 0} gives 40
    // the weight 0.9 and 20 the weight 0.4.
    for (int k = 0; k < 4; ++k)
        if (classes[size_t(k)]) context_.push_back({classes[size_t(k)], kReseed[k], -1});
    if (context_.empty()) context_.push_back({0, 0.0, -1});
}

std::vector<ClassNode> WordClassPredictor::Predict() const {
    std::vector<int> seen;
    std::vector<ClassNode> out;
    double f = 1.0;
    for (const ClassNode& c : context_) {
        if (c.probability == 0) break;
        const int code = GroupCodeOfClass(c.cls);
        // An ungrouped class or a repeated group is skipped without using up a step of the decay.
        if (code < 0 || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
        seen.push_back(code);
        const auto outputs = Forward(net_, uint8_t(code));
        for (int g = 0; g < kClassGroups; ++g) {
            const double p = outputs[size_t(g)] * f;
            // Tested after the decay: an output of 0.06 counts for the first group used, but for
            // the second it is 0.045 and drops out.
            if (p <= kThreshold) continue;
            const int groupCode = kGroups[g].code;
            auto same = std::find_if(out.begin(), out.end(), [&](const ClassNode& n) { return n.cls == groupCode; });
            if (same != out.end()) continue;  // a group once, at its first (highest) place
            InsertByProbability(&out, {uint8_t(groupCode), p, -1});
        }
        f *= kDecay;
    }
    return out;
}

WordClassPredictor::Choice WordClassPredictor::Choose(const std::vector<std::array<uint8_t, 4>>& candidates) {
    Choice choice;
    if (!HasContext() || candidates.size() < 2) return choice;
    // Must come before ClearAhead, which empties the context that the prediction reads. From there
    // on, a return without a choice leaves no context behind.
    const std::vector<ClassNode> predicted = Predict();
    ClearAhead(0);
    for (const auto& classes : candidates)
        for (uint8_t cls : classes)
            if (cls && GroupCodeOfClass(cls) < 0) {
                // One ungrouped class in any candidate gives up the whole choice and is reported
                // to the caller.
                choice.ungroupedClass = cls;
                return choice;
            }
    // Each prediction tied to every candidate with a class of its group.
    std::vector<ClassNode> tied;
    for (const ClassNode& node : predicted) {
        for (size_t c = 0; c < candidates.size(); ++c)
            for (uint8_t cls : candidates[c])
                if (cls && GroupCodeOfClass(cls) == node.cls) {
                    InsertByProbability(&tied, {cls, node.probability, int(c)});
                    // A candidate is tied at most once to each prediction, by its first class in
                    // that group, but may be tied to several predictions.
                    break;
                }
    }
    if (tied.empty() || tied[0].probability == 0) return choice;
    // The list is in descending order, so the loop ends at the first entry out of reach. With 0.80
    // for one candidate and 0.70 for another nothing is chosen; with 0.80 and 0.60 the first wins.
    // Two candidates tied to the same best group differ by 0 and so also block the choice.
    for (size_t i = 1; i < tied.size() && tied[0].probability - tied[i].probability <= kCloseCall; ++i)
        if (tied[i].candidate != tied[0].candidate) return choice;
    choice.candidate = tied[0].candidate;
    // Keeps the winner's own class, not its group code; the next prediction maps it to the group
    // again.
    context_ = {{tied[0].cls, 0.9, -1}};
    return choice;
}

}  // namespace ovchn
