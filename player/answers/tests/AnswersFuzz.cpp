// Patterns, responses and response lists as lesson files carry them: the matcher and the marker must finish
// quickly and stay inside their buffers whatever they are given, and the list reader must never read past
// the list.
#include "player/answers/core/AnswerMatcher.h"
#include "player/answers/core/ErrorMarker.h"
#include "player/answers/core/ResponseList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Byte 0 bit 4 set: the rest is a response list, walked as the player walks it.
void FuzzResponseList(const uint8_t* data, size_t size) {
    std::vector<ovanswers::ResponseEntry> list;
    if (!ovanswers::ReadResponses(data, size, list)) return;
    const ovanswers::ResponseCondition holds = [&](const ovanswers::ResponseEntry& e) {
        return ovanswers::ResponseConditionText(data, e).size() % 2 == 0;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        ovanswers::ResponseNames(data, list[i], 2);
        ovanswers::ResponseFeedbackEntry(list, i);
        ovanswers::FindResponse(list, list[i].kind, list[i].value, holds);
    }
    ovanswers::TaskAnswerState task;
    task.flags = ovanswers::kTaskMultiAnswer;
    for (size_t i = 0; i < list.size(); ++i) ovanswers::JudgeAction(list, i, task);
    ovanswers::CountCorrectResponses(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (data[0] & 0x10) {
        FuzzResponseList(data + 1, size - 1);
        return 0;
    }
    // Byte 0: flags; then UTF-16 units, pattern and response split at the first U+0000.
    uint32_t flags = uint32_t(data[0] & 0x07) << 5;  // 0x20, 0x40, 0x80 (0x100 by bit 2 below)
    if (data[0] & 0x08) flags |= 0x100;
    std::u16string units;
    for (size_t i = 1; i + 1 < size; i += 2) units.push_back(char16_t(data[i] | data[i + 1] << 8));
    size_t cut = units.find(char16_t(0));
    std::u16string pattern = units.substr(0, cut);
    std::u16string response = cut == std::u16string::npos ? std::u16string() : units.substr(cut + 1, 200);
    ovanswers::AnsMatch(pattern, response, flags);
    ovanswers::ErrorMarker marker;
    marker.Reset();
    for (uint32_t mode : {0u, 1u}) {
        marker.MarkAnswer(pattern, response, mode);
        // The marked answer shows every unit of the response, in order, among the marks of what is missing
        // (and the "." and blanks the display adds where the response has none).
        std::u16string shown;
        for (const ovanswers::MarkedPiece& p : ovanswers::MarkTyped(response, marker.Best(mode), mode == 0))
            if (p.style != ovanswers::MarkStyle::Missing) shown += p.text;
        size_t matched = 0;
        for (char16_t c : shown) matched += matched < response.size() && response[matched] == c;
        if (matched != response.size()) __builtin_trap();
    }
    return 0;
}
