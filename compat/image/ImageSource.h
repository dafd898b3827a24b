// The picture library the player converts pictures with: a file opened as a source, read into an RGB image in
// global memory (rows from the top, three bytes per pixel: red, green, blue), and written as a 24-bit bitmap to
// a destination. Our own layer over the system's decoders: PNG and JPEG through the imaging component, Windows
// metafiles through GDI. Each file is checked first (ImageFiles.h): a damaged one is refused, never decoded.
#pragma once

#include <windows.h>

using ISHandle = void*;

// Error codes of _ISGetLastError.
enum : UINT { IS_OK = 0, IS_NO_FILE = 1, IS_BAD_FILE = 2, IS_NO_DECODER = 3, IS_NO_MEMORY = 4, IS_WRITE_FAILED = 5 };

// A source of the file's bytes; null when the file cannot be read (or is larger than the layer takes).
ISHandle _ISOpenFileSource(const char* path);
void _ISCloseSource(ISHandle source);
// The picture as an RGB image in a global memory block that the caller frees with GlobalFree, its size in
// `width` and `height`; null when the file is no picture of that kind or does not decode.
HGLOBAL _ISReadJPGToRGB(ISHandle source, UINT* width, UINT* height);
HGLOBAL _ISReadPNGToRGB(ISHandle source, UINT* width, UINT* height);
// A metafile is drawn on `fill`: at the size of its placeable header's frame, or else `defaultWidth` x
// `defaultHeight` pixels.
HGLOBAL _ISReadMetafileToRGB(ISHandle source, UINT* width, UINT* height, UINT defaultWidth, UINT defaultHeight,
                             COLORREF fill);
// A destination file; nothing is written before _ISWriteRGBToBMP.
ISHandle _ISOpenFileDest(const char* path);
// Writes the image as a bitmap file: all of it, flushed, or nothing (the file keeps what it held). 1 on success.
int _ISWriteRGBToBMP(ISHandle dest, HGLOBAL rgb, UINT width, UINT height);
// 1 when everything written to the destination reached its file.
int _ISCloseDest(ISHandle dest);
// The error of the last call on this thread, IS_OK when it succeeded.
UINT _ISGetLastError();
