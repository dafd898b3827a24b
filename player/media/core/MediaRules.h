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
// MEDIA's sub-commands.
enum MediaSub : uint16_t {
    kMediaPlaySegment = 0,  // play the named segment
    kMediaPlayFile = 1,     // play the whole file
    kMediaDelete = 2,       // close the device and delete the file
    kMediaRecord = 3,       // record into the file for a duration
    kMediaIgnored = 4,      // nothing, and succeeds
    kMediaLeft = 5,         // the channel modes: left, right, both
    kMediaRight = 6,
    kMediaBoth = 7,
    kMediaPause = 8,
    kMediaResume = 9,
    kMediaStop = 10,
};
// Every sub-command, for tables that must name each one.
inline constexpr MediaSub kMediaSubs[] = {
    kMediaPlaySegment, kMediaPlayFile, kMediaDelete, kMediaRecord, kMediaIgnored, kMediaLeft,
    kMediaRight,       kMediaBoth,     kMediaPause,  kMediaResume, kMediaStop,
};
// MEDIA: u16 sub-command, then a name (kMediaPlaySegment to kMediaRecord), and for kMediaRecord a u32
// duration in milliseconds.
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
// MEDIA CLIP's sub-commands. The three that play a segment also name the play mode kept for its replay.
enum ClipSub : uint16_t {
    kClipCue = 1,           // open the segment's clip and seek to its start
    kClipPlayVideo = 2,     // play the segment with video
    kClipPlaceVideo = 3,    // place the video window
    kClipSizeVideo = 4,     // size the video window
    kClipPlaySound = 5,     // play the segment as sound only
    kClipPlayWatched = 6,   // play the segment with video and watch for its end
    kClipSource = 7,        // the source rectangle, in percent
    kClipShowVideo = 16,    // show (non-zero) or hide (0) the video window
    kClipIgnored32 = 32,    // nothing, and succeeds
    kClipIgnored64 = 64,    // nothing, and succeeds
    kClipChannels = 128,    // the channel mode (ClipChannels)
    kClipPause = 256,
    kClipResume = 512,
    kClipStop = 1024,
};
// Every sub-command, for tables that must name each one.
inline constexpr ClipSub kClipSubs[] = {
    kClipCue,      kClipPlayVideo, kClipPlaceVideo, kClipSizeVideo, kClipPlaySound, kClipPlayWatched, kClipSource,
    kClipShowVideo, kClipIgnored32, kClipIgnored64, kClipChannels,  kClipPause,     kClipResume,      kClipStop,
};
// The channel modes of kClipChannels.
enum ClipChannels : uint16_t { kChannelsMute = 1, kChannelsLeft = 2, kChannelsRight = 4, kChannelsBoth = 8 };
// The kind of a place or corner given by a caret mark's name; other kinds give numbers.
inline constexpr uint16_t kKindMark = 1;
// The size modes of kClipSizeVideo: a part of the main window's client area, or two corners that follow.
enum SizeMode : uint16_t { kSizeHalf = 1, kSizeWhole = 2, kSizeThird = 4, kSizeQuarter = 8, kSizeByCorners = 128 };
// The place codes of kClipPlaceVideo, across and down.
enum PlaceCode : uint16_t {
    kPlaceLeft = 24, kPlaceCentre = 191, kPlaceRight = 350,
    kPlaceTop = 42, kPlaceMiddle = 141, kPlaceBottom = 240,
};

// MEDIA CLIP: u16 sub-command and what it takes.
struct ClipCommand {
    uint16_t sub = 0;
    std::u16string name;          // cue and play: the segment; place (kKindMark): the mark
    uint16_t window = 0;          // place, size (kSizeByCorners): the lesson window
    uint16_t kind = 0;            // place: kKindMark, else codes
    uint16_t vertical = 0, horizontal = 0;   // place
    uint16_t value = 0;           // size: size mode; show: show; channels: channel mode
    Corner first, second;         // size (kSizeByCorners), source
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
// Where a window of w x h goes in a client area of W x H by the vertical and horizontal place codes
// (PlaceCode); middle only with centre. Nothing otherwise.
std::optional<Rect> PlaceVideo(uint16_t vertical, uint16_t horizontal, int W, int H, int w, int h);
// The size modes half, whole, third and quarter of the client area (SizeMode), the window keeping its left
// and top (whole: at the client's corner). Nothing for another mode.
std::optional<Rect> SizeVideo(uint16_t mode, const Rect& now, int W, int H);
// The rectangle of two corners in percent (y, x) of a W x H area; percents above 100 count as 100.
Rect PercentRect(uint16_t y1, uint16_t x1, uint16_t y2, uint16_t x2, int W, int H);

}  // namespace media
