// The judged form of an answer text and the map back to the text as typed.
#include "player/answers/core/JudgedText.h"

#include "base/core/Normalization.h"

namespace ovanswers {

JudgedText JudgeText(std::u16string_view source) {
    JudgedText out;
    out.text.reserve(source.size());
    std::u16string segment;       // the letters of the open piece, controls left out
    size_t segmentBegin = 0, segmentEnd = 0;
    bool open = false;
    std::vector<uint32_t> controls;  // direction controls since the last letter

    auto closeSegment = [&] {
        if (!open) return;
        const uint32_t begin = uint32_t(out.text.size());
        out.text += base::ToNfc(segment);
        out.pieces.push_back({uint32_t(segmentBegin), uint32_t(segmentEnd), begin, uint32_t(out.text.size())});
        segment.clear();
        open = false;
    };
    auto flushControls = [&] {
        const uint32_t at = uint32_t(out.text.size());
        for (uint32_t i : controls) out.pieces.push_back({i, i + 1, at, at});
        controls.clear();
    };

    for (size_t i = 0; i < source.size();) {
        if (IsDirectionControl(source[i])) {
            controls.push_back(uint32_t(i++));
            continue;
        }
        size_t units = 1;
        const char32_t cp = base::CodePointAt(source, i, &units);
        if (!open || base::StartsNormalSegment(cp)) {
            // A new letter: what was open is complete, and the controls before the letter stand alone.
            closeSegment();
            flushControls();
            open = true;
            segmentBegin = i;
        }
        // A mark joins its letter across the controls between them, which go with the piece.
        controls.clear();
        segment.append(source.substr(i, units));
        i += units;
        segmentEnd = i;
    }
    closeSegment();
    flushControls();
    return out;
}

std::u16string JudgedForm(std::u16string_view source) {
    std::u16string letters;
    letters.reserve(source.size());
    for (char16_t ch : source) {
        if (!IsDirectionControl(ch)) letters.push_back(ch);
    }
    return base::ToNfc(letters);
}

}  // namespace ovanswers
