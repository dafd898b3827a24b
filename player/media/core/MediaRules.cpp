// Media command operands, the recording format, the position bar and the video window's place.
#include "player/media/core/MediaRules.h"

#include "base/core/IniValue.h"

#include <algorithm>

namespace media {
namespace {

// Limit for segment and file names; the names of caret marks are read with 79 instead.
constexpr size_t kMaxName = 259;

// Takes a kind word, then either a mark's name or y followed by x. The reader moves on as it goes,
// so a second call continues with the next corner.
bool ReadCorner(player::OperandReader& r, Corner* c) {
    const uint16_t kind = r.U16();
    c->mark = kind == kKindMark;
    if (c->mark) {
        c->name = r.Text16(79);
        return r.Ok() && !c->name.empty();
    }
    c->y = r.U16();
    c->x = r.U16();
    return r.Ok();
}

}  // namespace

bool DecodeMediaCommand(player::ByteSpan block, MediaCommand* out) {
    *out = {};
    player::OperandReader r(block);
    out->sub = r.U16();
    if (!r.Ok()) return false;
    // Relies on the sub-commands that carry a name being numbered 0 to 3. Higher codes pass
    // without a look at what follows, unknown ones included, so true does not mean that the code
    // is known.
    if (out->sub > kMediaRecord) return true;
    out->name = r.Text16(kMaxName);
    if (out->name.empty()) return false;
    if (out->sub == kMediaRecord) {
        // The duration starts right after the name, low word first: the words 3000 and 1 give
        // 65536 + 3000 = 68536 ms.
        base::LeCursor in(r.Rest());
        out->duration = in.U32();
        if (!in.Ok()) return false;
    }
    return true;
}

bool DecodeClipCommand(player::ByteSpan block, ClipCommand* out) {
    *out = {};
    player::OperandReader r(block);
    out->sub = r.U16();
    if (!r.Ok()) return false;
    switch (out->sub) {
    case kClipCue: case kClipPlayVideo: case kClipPlaySound: case kClipPlayWatched:
        out->name = r.Text16(kMaxName);
        return !out->name.empty();
    case kClipPlaceVideo:
        out->window = r.U16();
        out->kind = r.U16();
        // A mark replaces both place codes, so vertical and horizontal stay 0 here.
        if (out->kind == kKindMark) {
            out->name = r.Text16(79);
            return r.Ok() && !out->name.empty();
        }
        out->vertical = r.U16();
        out->horizontal = r.U16();
        return r.Ok();
    case kClipSizeVideo:
        out->value = r.U16();
        // Only the corner mode has further operands; for the other modes the command ends with
        // this word.
        if (out->value != kSizeByCorners) return r.Ok();
        out->window = r.U16();
        // The operands lie in this order in the block, and && keeps the reads in step with it and
        // stops at the first failure.
        return r.Ok() && ReadCorner(r, &out->first) && ReadCorner(r, &out->second);
    case kClipSource:
        return ReadCorner(r, &out->first) && ReadCorner(r, &out->second);
    case kClipShowVideo: case kClipChannels:
        out->value = r.U16();
        return r.Ok();
    default:
        return true;
    }
}

// Each setting falls back by itself: "16000" with "16" gives 11025 samples per second but keeps 16
// bits.
WaveFormat RecordingFormat(std::string_view samplesPerSec, std::string_view bitsPerSample) {
    WaveFormat f;
    const long rate = base::ParseIntOr(samplesPerSec, 0, 1000000, 11025);
    f.samplesPerSec = rate == 22050 || rate == 44100 ? uint32_t(rate) : 11025;
    f.bitsPerSample = base::ParseIntOr(bitsPerSample, 0, 64, 8) == 16 ? 16 : 8;
    f.channels = 1;
    // Must follow the channel count and sample size, and the byte rate must follow this. 44100 at
    // 16 bits gives blocks of 2 bytes and 88200 bytes per second.
    f.blockAlign = uint16_t(f.channels * f.bitsPerSample / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

int BarPosition(uint32_t pos, uint32_t start, uint32_t end, int span) {
    // These checks keep the division below from a zero divisor and the unsigned subtraction from
    // wrapping.
    if (end <= start || pos <= start || span <= 0) return 0;
    if (pos >= end) return span;
    // The product can exceed 32 bits, hence the wider type. The result rounds down: 1499 in [1000,
    // 2000] on 100 steps gives 49.
    return int(uint64_t(pos - start) * uint64_t(span) / uint64_t(end - start));
}

std::optional<ScrollStep> MediaScroll(int action, uint32_t pos, uint32_t start, uint32_t end, int thumb, int span) {
    if (pos < start || pos > end) return std::nullopt;
    const uint32_t range = end - start, page = range / 5;
    ScrollStep step;
    step.seek = true;
    switch (action) {
    case kLineLeft: step.target = pos > start ? pos - 1 : start; break;
    case kLineRight: step.target = pos < end ? pos + 1 : end; break;
    // Compares distances rather than computing pos - page first, which could wrap below zero. In
    // [1000, 2000] a page is 200, so from 1100 the step stops at 1000.
    case kPageLeft: step.target = pos - start > page ? pos - page : start; break;
    case kPageRight: step.target = end - pos > page ? pos + page : end; break;
    case kThumbTrack: {
        // std::clamp needs its upper bound not below its lower one, so a negative span counts as
        // 0.
        const int t = std::clamp(thumb, 0, std::max(span, 0));
        step.target = span > 0 ? start + uint32_t(uint64_t(range) * uint64_t(t) / uint64_t(span)) : start;
        break;
    }
    case kToStart: step.target = start; break;
    case kToEnd: step.target = end; break;
    default:
        step.seek = false;
        step.target = pos;
        break;
    }
    // The thumb keeps the place it was dragged to. Deriving it from the rounded target could make
    // it jump: with 10 units on 100 steps, thumb 25 seeks to unit 2, which maps back to 20.
    step.bar = action == kThumbTrack ? std::clamp(thumb, 0, std::max(span, 0))
               : action == kToStart  ? 0
               : action == kToEnd    ? std::max(span, 0)
                                     : BarPosition(step.target, start, end, span);
    return step;
}

std::optional<ScrollStep> ClipScroll(int action, uint32_t pos, uint32_t start, uint32_t end, int thumb) {
    if (pos < start || pos > end) return std::nullopt;
    const uint32_t range = end - start;
    // The clip's bar counts the clip's own units: a thumb position is an offset from the start.
    const int span = int(std::min<uint32_t>(range, 0x7FFFFFFF));
    // A thumb drag goes through as kToStart only to get a filled step; its target is replaced
    // below.
    std::optional<ScrollStep> step = MediaScroll(action == kThumbTrack ? kToStart : action, pos, start, end, 0, span);
    if (!step) return step;
    if (action == kThumbTrack) step->target = start + uint32_t(std::clamp(thumb, 0, span));
    // One bar step is one unit, so this replaces the scaled position for every action. Target 70
    // in a clip that starts at 40 gives 30.
    step->bar = int(std::min<uint32_t>(step->target - start, 0x7FFFFFFF));
    return step;
}

std::optional<Rect> PlaceVideo(uint16_t vertical, uint16_t horizontal, int W, int H, int w, int h) {
    int left = 0, top = 0;
    switch (horizontal) {
    case kPlaceLeft: left = 0; break;
    case kPlaceCentre: left = (W - w) / 2; break;
    case kPlaceRight: left = W - w; break;
    default: return std::nullopt;
    }
    switch (vertical) {
    case kPlaceTop: top = 0; break;
    case kPlaceMiddle:
        if (horizontal != kPlaceCentre) return std::nullopt;   // the middle only with the centre
        top = (H - h) / 2;
        break;
    // Leaves 2 pixels free below the window: height 100 in a client area of 400 gives top 298.
    case kPlaceBottom: top = H - h - 2; break;
    default: return std::nullopt;
    }
    return Rect{left, top, left + w, top + h};
}

std::optional<Rect> SizeVideo(uint16_t mode, const Rect& now, int W, int H) {
    int divisor = 0;
    switch (mode) {
    case kSizeHalf: divisor = 2; break;
    case kSizeWhole: divisor = 1; break;
    case kSizeThird: divisor = 3; break;
    case kSizeQuarter: divisor = 4; break;
    // kSizeByCorners ends here too, as its rectangle comes from two corners and not from a
    // divisor.
    default: return std::nullopt;
    }
    const int left = mode == kSizeWhole ? 0 : now.left, top = mode == kSizeWhole ? 0 : now.top;
    return Rect{left, top, left + W / divisor, top + H / divisor};
}

Rect PercentRect(uint16_t y1, uint16_t x1, uint16_t y2, uint16_t x2, int W, int H) {
    // Widened to 64 bits so that size times percent cannot overflow before the division.
    auto at = [](uint16_t percent, int size) { return int(int64_t(size) * std::min<uint16_t>(percent, 100) / 100); };
    return Rect{at(x1, W), at(y1, H), at(x2, W), at(y2, H)};
}

}  // namespace media
