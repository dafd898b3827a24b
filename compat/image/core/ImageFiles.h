// The picture files a lesson may show (PNG, JPEG, Windows metafiles, bitmaps), checked before any decoder sees
// them, and the 24-bit bitmap files that converted pictures become.
//
// A lesson and its pictures may come from anywhere: a file is taken only when its structure holds together
// (every length inside the file, the sizes within limits, the chunks' checksums right), so that a damaged or
// hostile file is refused here with a reason rather than handed to the system's decoder.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <string>

namespace ovimage {

using base::ByteSpan;
using base::Bytes;

enum class ImageFormat { Png, Jpeg, Metafile, Bitmap };

inline constexpr uint32_t kMaxSide = 8192;                  // pixels of either side
inline constexpr uint64_t kMaxPixels = 4096ull * 4096ull;   // pixels of a whole picture
inline constexpr size_t kMaxFileBytes = 64u << 20;          // bytes of a picture file

struct ImageInfo {
    bool ok = false;
    std::string error;      // what is wrong, when not ok
    uint32_t width = 0;     // the picture's size in pixels; for a metafile, as it is drawn (see below)
    uint32_t height = 0;
    size_t metafileStart = 0;  // a metafile: where its standard header begins (after a placeable header)
    bool placeable = false;    // a metafile with a placeable header: width and height from its frame
};

// Checks `bytes` as a file of `format`. A metafile without a placeable header has no size of its own: it gets
// `defaultWidth` x `defaultHeight`; with one, its frame at 96 pixels to the inch.
ImageInfo CheckImageFile(ByteSpan bytes, ImageFormat format, uint32_t defaultWidth = 200, uint32_t defaultHeight = 200);

// A 24-bit bottom-up bitmap file of `rgb` (rows from the top, three bytes per pixel in the order red, green,
// blue, no padding). Empty when the size is 0, above the limits, or `rgb` is shorter than the size asks.
Bytes BitmapFile(ByteSpan rgb, uint32_t width, uint32_t height);

}  // namespace ovimage
