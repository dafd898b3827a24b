// Fuzz target: the jumble and matching generators on any text a teacher can type. The input is UTF-16LE: the
// first unit's bits choose the options (punctuation words, the button kind), the first line is the jumble
// sentence, the next lines are matching rows with a tab between the left and the right item, and the last line
// gives the column, row and spacing operands. Whatever the generators accept must give the lines and the task.
#include "authoring/core/TaskGenerators.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace ovauthor;

std::vector<std::u16string> Lines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(u'\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A permutation of 0 .. n - 1 shuffled by `seed`, as the dialogs shuffle.
std::vector<uint16_t> Order(size_t n, uint32_t seed) {
    std::vector<uint16_t> order(n);
    std::iota(order.begin(), order.end(), uint16_t(0));
    for (size_t i = n; i > 1; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(order[i - 1], order[(seed >> 8) % i]);
    }
    return order;
}

std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s.substr(0, 8)) out += char(c < 0x80 ? c : '?');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
    if (text.empty()) return 0;
    const uint16_t flags = text[0];
    const std::vector<std::u16string> lines = Lines(std::u16string_view(text).substr(1));
    const std::u16string_view caret = u"<CUR: %s,%s>";

    GeneratorButtons buttons;
    buttons.kind = std::string(kGeneratorButtonKinds[flags % 3]);
    const std::u16string& operands = lines.back();
    const size_t comma = std::min(operands.find(u','), operands.size());
    buttons.width = Narrow(std::u16string_view(operands).substr(0, comma));
    const std::string a = Narrow(std::u16string_view(operands).substr(std::min(comma + 1, operands.size())));
    const std::string b = std::to_string(flags >> 4 & 0xFF);

    const std::vector<std::u16string> words = SplitJumbleWords(lines.front(), flags & 8);
    for (const std::u16string& w : words)
        if (w.empty()) std::abort();
    if (CheckJumbleWords(words) == GeneratorProblem::kNone) {
        const auto typed = JumbleButtonLines(words, Order(words.size(), flags), a, b, buttons, caret);
        if (typed.size() < words.size()) std::abort();
        NodePtr root = NewLesson();
        SetUpGeneratedTask(*NthTask(*root, 0), kTaskJumble, 0, words.size(), words.size());
    }

    std::vector<std::u16string> left, right;
    for (size_t i = 1; i + 1 < lines.size() && left.size() < kMatchingRows; ++i) {
        const size_t tab = lines[i].find(u'\t');
        left.push_back(lines[i].substr(0, tab));
        right.push_back(tab == std::u16string::npos ? std::u16string() : lines[i].substr(tab + 1));
    }
    const MatchingRows rows = CollectMatchingRows(left, right);
    if (rows.left.size() > rows.right.size()) std::abort();
    if (CheckMatchingRows(rows) == GeneratorProblem::kNone) {
        MatchingButtonLines(rows, Order(rows.right.size(), flags), a, b, std::to_string(flags & 0xF), buttons, caret);
        NodePtr root = NewLesson();
        SetUpGeneratedTask(*NthTask(*root, 0), kTaskMatching, 0, rows.left.size(), rows.right.size());
    }
    return 0;
}
