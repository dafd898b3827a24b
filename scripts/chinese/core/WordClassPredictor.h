// The word-class predictor: a small feed-forward network (text file: the layer count, each layer's units, two
// training figures, then one line of weights per unit) that predicts, from the classes of the word chosen last,
// which word-class groups come next, and the rule that lets it pick one of several candidates. Platform-neutral.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovchn {

inline constexpr int kClassGroups = 23;
inline constexpr size_t kNetFileLimit = 65535;
inline constexpr uint8_t kSentenceStart = 101;

// The group code of a class, -1 when the class belongs to no group.
int GroupCodeOfClass(uint8_t cls);
// The index of a group code, -1 when it is none.
int GroupOfCode(int code);

struct WordClassNet {
    std::vector<int> units;                        // per layer, input first
    std::vector<std::vector<float>> weights;       // per layer from 1: units[k] rows of units[k-1]
    double training[2] = {};
};

// Reads the network from the first 65535 bytes of `text`. False, with `error` saying why, unless there are at
// least two layers, the first and the last of 23 units, and one line of exactly as many numbers as the layer
// before has units for every unit.
bool LoadWordClassNet(std::string_view text, WordClassNet* net, std::string* error);

// The outputs for one class: its group's input 0.999, the others 0.001, sigmoid layers without bias.
std::array<float, kClassGroups> Forward(const WordClassNet& net, uint8_t cls);

struct ClassNode {
    uint8_t cls;
    double probability;
    int candidate;
};

class WordClassPredictor {
public:
    explicit WordClassPredictor(const WordClassNet& net) : net_(net) { ClearAhead(1); }

    // Mode 0 empties the context; mode 1 seeds it with the start of a sentence.
    void ClearAhead(int mode);
    // After a word was chosen otherwise: its class bytes 1-4 with 0.9, 0.65, 0.4 and 0.15.
    void Reseed(const std::array<uint8_t, 4>& classes);
    bool HasContext() const { return !context_.empty() && context_[0].cls && context_[0].probability != 0; }
    const std::vector<ClassNode>& Context() const { return context_; }

    // The groups likely next, by descending probability.
    std::vector<ClassNode> Predict() const;

    struct Choice {
        int candidate = -1;     // -1: the dialog decides
        int ungroupedClass = 0; // a candidate's class without a group, which stopped the choice
    };
    // Picks among candidates by their four class bytes when the best prediction points to one candidate and no
    // other candidate's prediction lies within 0.165 of it; the chosen class becomes the context.
    Choice Choose(const std::vector<std::array<uint8_t, 4>>& candidates);

private:
    const WordClassNet& net_;
    std::vector<ClassNode> context_;
};

}  // namespace ovchn
