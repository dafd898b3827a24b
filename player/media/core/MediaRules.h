// What the media commands decide without a device: their operands, the recording format, the position bar's
// arithmetic and where the video window goes. The Win32 side asks the media devices and moves windows by
// these answers. The names they may use are the lesson-name rules (LessonNames.h).
#pragma once

#include "player/session/core/Interpreter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace media {

// ---- Operands
// MEDIA: u16 sub-command, then a name (0-3), and for 3 a u32 duration in milliseconds.
struct MediaCommand {
    uint16_t sub = 0;
    std::u16string name;
    uint32_t duration = 0;
};
// False when the block is shorter than the sub-command needs or a name is missing.
bool DecodeMediaCommand(player::ByteSpan block, MediaCommand* out);

// One corner of a rectangle given in percent: either a caret mark's name or (y, x) percent.
struct Corner {
    bool mark = false;
    std::u16string name;
    uint16_t y = 0, x = 0;
};
// MEDIA CLIP: u16 sub-command and what it takes.
struct ClipCommand {
    uint16_t sub = 0;
    std::u16string name;          // 1, 2, 5, 6: the segment; 3 (kind 1): the mark
    uint16_t window = 0;          // 3, 4 (128): the lesson window
    uint16_t kind = 0;            // 3: 1 for a mark, else codes
    uint16_t vertical = 0, horizontal = 0;   // 3
    uint16_t value = 0;           // 4: size mode; 16: show; 128: channel mode
    Corner first, second;         // 4 (128), 7
};
bool DecodeClipCommand(player::ByteSpan block, ClipCommand* out);

// ---- Recording
struct WaveFormat {
    uint32_t samplesPerSec = 11025;
    uint16_t bitsPerSample = 8;
    uint16_t channels = 1;
    uint16_t blockAlign = 1;
    uint32_t avgBytesPerSec = 11025;
};
// The format of a recording from the settings' values (texts as read; empty: not set): 11025, 22050 or
// 44100 samples per second, else 11025; 8 or 16 bits, else 8; one channel. The average byte rate and block
// size follow from these, so that the file's header says what its data holds.
WaveFormat RecordingFormat(std::string_view samplesPerSec, std::string_view bitsPerSample);

// ---- The position bar
inline constexpr int kMaxBarRange = 32000;
// The bar position of `pos` in [start, end] on a bar of `span` steps: (pos - start) * span / (end - start),
// 0 for an empty segment or a position before the start, `span` past the end.
int BarPosition(uint32_t pos, uint32_t start, uint32_t end, int span);

// Scroll actions of the bar (the platform's horizontal scroll codes).
enum ScrollAction : int {
    kLineLeft = 0, kLineRight = 1, kPageLeft = 2, kPageRight = 3, kThumbTrack = 5, kToStart = 6, kToEnd = 7,
    kNoAction = 8,
};
struct ScrollStep {
    bool seek = false;
    uint32_t target = 0;   // where to seek (when seek)
    int bar = 0;           // the bar's new position
};
// A scroll action on the media player's bar (scaled to `span`), the position `pos` in [start, end];
// nothing when the position lies outside. Seeks never leave the segment.
std::optional<ScrollStep> MediaScroll(int action, uint32_t pos, uint32_t start, uint32_t end, int thumb, int span);
// The same on the clip player's bar, whose positions are the clip's own, less its start.
std::optional<ScrollStep> ClipScroll(int action, uint32_t pos, uint32_t start, uint32_t end, int thumb);

// ---- The video window
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Where a window of w x h goes in a client area of W x H by the vertical code (42 top, 141 middle, 240
// bottom) and horizontal code (24 left, 191 centre, 350 right); middle only with centre. Nothing otherwise.
std::optional<Rect> PlaceVideo(uint16_t vertical, uint16_t horizontal, int W, int H, int w, int h);
// The size modes 1 half, 2 whole, 4 third and 8 quarter of the client area, the window keeping its left and
// top (whole: at the client's corner). Nothing for another mode.
std::optional<Rect> SizeVideo(uint16_t mode, const Rect& now, int W, int H);
// The rectangle of two corners in percent (y, x) of a W x H area; percents above 100 count as 100.
Rect PercentRect(uint16_t y1, uint16_t x1, uint16_t y2, uint16_t x2, int W, int H);

}  // namespace media
