/*
 * Computes window rectangles by integer arithmetic alone, with no window calls or stored state.
 * The arranged pair is worked out in order: the Text rectangle first, then the Question rectangle
 * from its size. The other functions stand alone.
 */
#include "player/windows/core/LessonLayout.h"

#include <algorithm>

namespace player {

PixelRect ArrangedTextRect(unsigned arrangement, int w, int h, int textLines, int questionLines, int frame) {
    const int text = textLines + 4 + 2 * frame + 8;
    const int question = questionLines + 4 + 2 * frame;
    // The Question window's share comes off first, so long text cannot take it: at h = 400, 500
    // lines' height gives 267, while 50 needs only 68.
    const int th = std::min(text, h - ArrangeQuestionHeight(text, question, h));
    switch (arrangement) {
    case kTextLow: return {0, h - th, w, th};
    case kTextLeft: return {0, 0, w / 2, h};
    // Subtracting the half gives the odd pixel to this side: w = 601 makes 300 + 301.
    case kTextRight: return {w / 2, 0, w - w / 2, h};
    default: return {0, 0, w, th};
    }
}

PixelRect ArrangedQuestionRect(unsigned arrangement, int w, int h, const PixelRect* text) {
    if (!text) return {0, 0, w, h};
    // Only the size of `text` counts; its position is taken from the arrangement.
    const int th = text->height, tw = text->width;
    switch (arrangement) {
    case kTextLow: return {0, 0, w, h - th};
    case kTextLeft: return {w - tw, 0, tw, h};
    case kTextRight: return {0, 0, w - tw, h};
    default: return {0, th, w, h - th};
    }
}

PixelRect PartnerRect(int w, int h, const PixelRect& partner) {
    const int above = partner.top, below = h - (partner.top + partner.height);
    if (above > below) return {0, 0, w, above};
    return {0, partner.top + partner.height, w, below};
}

PixelRect DiagnosticRect(int w, int h, int linesHeight, int textWidth, int frame, int below) {
    const int height = std::min(linesHeight + 4 + 2 * frame + 8, h);
    const int width = std::min(textWidth + 2 * frame + 20, w);
    const int left = std::max(0, w / 2 - width / 2);
    // `height` is already capped at `h`, so moving up never gives a negative top.
    const int top = below + height > h ? h - height : below;
    return {left, top, width, height};
}

int CreationHeight(int lines, int clientHeight, int lineHeight, int frame) {
    return lines < 0 ? clientHeight : lineHeight * lines + 2 * frame + 8;
}

std::optional<PixelRect> OutOfTheWay(int w, int h, const PixelRect& text, const PixelRect& over) {
    constexpr int kGap = 8;
    // Strict comparisons: windows that merely share an edge do not meet.
    const bool meet = over.left < text.left + text.width && text.left < over.left + over.width &&
                      over.top < text.top + text.height && text.top < over.top + over.height;
    if (!meet) return over;
    const int right = text.left + text.width + kGap;
    // An exact fit counts: 392 + 8 + 400 fills 800, one pixel more goes below.
    if (right + over.width <= w) return PixelRect{right, over.top, over.width, over.height};
    const int below = text.top + text.height + kGap;
    if (below + over.height <= h) return PixelRect{over.left, below, over.width, over.height};
    return std::nullopt;
}

}  // namespace player
