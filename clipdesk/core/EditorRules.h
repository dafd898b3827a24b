// The clip editor's arithmetic and decisions that need no window: the wave display's columns read from a wave
// file, the position scale and scroll bar, the marks, the device table with its file filters, the placing of
// a video picture, and the path and number rules of the file commands. Positions are in the open device's time
// format (milliseconds or frames); all arithmetic on them is done in 64 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clipdesk {

// MCI device type codes the editor knows.
enum DeviceType : uint32_t {
    kVcr = 513, kVideodisc = 514, kOverlay = 515, kCdAudio = 516, kAnimation = 519, kDigitalVideo = 520,
    kOtherDevice = 521, kWaveAudio = 522, kSequencer = 523,
};

// ---- Wave display
struct WaveFormat {
    uint32_t channels = 0, bitsPerSample = 0, samplesPerSecond = 0;
};

// Reads up to `n` bytes of the file at `offset` into `out`; the number read.
using ReadAt = std::function<size_t(uint64_t offset, uint8_t* out, size_t n)>;

// Where the sample data of a RIFF "WAVE" file lies: the "data" chunk's start and size, cut to the file's
// length. None when the file is no such form or has no data chunk.
struct DataChunk {
    uint64_t start = 0, size = 0;
};
std::optional<DataChunk> FindWaveData(const ReadAt& read, uint64_t fileSize);

// One code 0..127 per millisecond column from `position` on, at most `count`: the first sample frame of each
// millisecond (samples per millisecond = rate / 1000, truncated). 8-bit samples are unsigned (code = byte / 2,
// stereo (left + right) / 4); 16-bit samples are signed and are shifted to the same unsigned scale first, so
// silence sits at the middle code 64 in both. Only the data chunk is read: columns past its end are not given.
// Empty for a format other than 8 or 16 bits in one or two channels.
std::vector<uint8_t> WaveColumns(const ReadAt& read, const DataChunk& data, const WaveFormat& format,
                                 uint32_t position, uint32_t count);

// ---- Position scale and scroll bar
inline constexpr int32_t kScrollMax = 500;   // the scroll range's maximum for media of 500 units or more

// Pixel offset from the scale's left end of `value` on a scale `width` pixels wide showing start..length:
// 0 for a value at or before the start or an empty length, `width` at or past the length.
int32_t PositionToScaleX(uint32_t value, uint32_t start, uint32_t length, int32_t width);

struct ScrollRange {
    int32_t min = 0, max = 0;
};
// The scroll range of a media: start..500 when the length is above 499, else start..start + length.
ScrollRange ScrollRangeFor(uint32_t start, uint32_t length);
// The thumb of a position: position × (max − min) / length, 0 without length.
int32_t ThumbFor(uint32_t position, uint32_t length, ScrollRange range);

enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, Left, Right, ThumbTrack, Other };
// Where a scroll action moves the position p of a media with start s and length L; none for actions that do
// not move it. A thumb at t on a range up to 500 stands for t × L / 500.
std::optional<uint32_t> ScrollTarget(ScrollCode code, uint32_t p, uint32_t s, uint32_t L, int32_t thumb,
                                     ScrollRange range);

// ---- Marks
struct Marks {
    uint32_t in = 0, out = 0;
};
// Mark-in at p, mark-out following it when it would be before; mark-out at p, mark-in following.
void SetMarkIn(Marks* m, uint32_t p);
void SetMarkOut(Marks* m, uint32_t p);
// The transport's "previous mark" and "next mark" targets from position p (strictly before / after).
uint32_t PreviousMarkTarget(const Marks& m, uint32_t p, uint32_t start);
uint32_t NextMarkTarget(const Marks& m, uint32_t p, uint32_t length);

// ---- Device table
struct MciDeviceEntry {
    std::string driver;    // the name the system's list of drivers gives
    std::string product;   // the product name the device reports
    std::string filter;    // "*.wav;*.mid" for a device that plays files, else empty
    uint32_t type = 0;
};

// The file filter of a driver: "*." and every extension whose device is the driver (letter case aside),
// joined with ";" in the order of `extensions`; "*.*" when there is none, and always for "MPEGVideo".
std::string BuildExtensionFilter(std::string_view driver,
                                 const std::vector<std::pair<std::string, std::string>>& extensions);

class DeviceTable {
public:
    void Add(MciDeviceEntry e) { entries_.push_back(std::move(e)); }
    void Clear() { entries_.clear(); }
    const MciDeviceEntry* Get(size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
    size_t Size() const { return entries_.size(); }
    // The first entry of this driver name (letter case aside), or of this type.
    const MciDeviceEntry* FindByDriver(std::string_view driver) const;
    const MciDeviceEntry* FindByType(uint32_t type) const;

private:
    std::vector<MciDeviceEntry> entries_;
};

// Whether a device stays in the table (one that cannot play serves only as a display device: overlay and
// other-type devices), and whether it gets a Device menu item.
bool KeepDevice(uint32_t type, bool canPlay);
bool DeviceInMenu(uint32_t type);
// The Device menu's text of a product: the product name with "&" before the first letter or digit not yet
// taken as a mnemonic by the items before it (letter case aside), which `taken` holds and which the letter
// chosen joins; "..." after it for a device that plays files. Products of one maker often share their first
// word, so each item still gets a key of its own; a name with no free letter or digit keeps "&" in front.
// An "&" in the name itself is doubled so that it shows.
std::string DeviceMenuText(std::string_view product, bool playsFiles, std::string* taken);

// The time format a device type is opened in: 3 (frames) for videodisc, animation and digital video, 0
// (milliseconds) for wave, sequencer and CD audio; none for the types the editor does not open.
std::optional<uint32_t> TimeFormatFor(uint32_t type);

// ---- Video picture
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The video window in a client area whose right edge is `clientRight`: the available height runs from
// clientTop + 10 to clientBottom − 170, and the picture (w × h) fills it keeping its aspect, centred across.
// A picture that reports no height or width fills the available width.
Rect PlaceVideo(int32_t clientRight, int32_t clientTop, int32_t clientBottom, uint32_t w, uint32_t h);

// ---- File commands
// The file a save dialog's choice names for a file of the kind `extension` ("mmd", "wav", without its dot):
// the choice as it is when its extension is that one (letter case aside); else with its extension replaced, or
// added when it has none. The extension is the last component's, after its last dot: "lecon.clips.mmd" stays
// whole, and a dot in a folder's name is no extension.
std::wstring FileOfKind(std::wstring_view chosen, std::wstring_view extension);
// The go-to dialog's number: blanks, a sign, digits. None when it is not a number or lies outside
// start..length (a negative number is outside).
std::optional<uint32_t> ParseLocation(std::string_view text, uint32_t start, uint32_t length);
// A clip name the name dialogs accept: not empty, no blank.
bool AcceptableClipName(std::string_view name);

}  // namespace clipdesk
