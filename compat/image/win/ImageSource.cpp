// The picture library over the imaging component (PNG, JPEG) and GDI (metafiles).
#include "compat/image/ImageSource.h"

#include "base/core/FileIO.h"
#include "compat/image/core/ImageFiles.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <string>

namespace {

// One value per thread: the error of a call must be asked for on the thread that made the call.
// The close functions leave it alone.
thread_local UINT g_lastError = IS_OK;

// The whole file, read when the source is opened. Decoding works from this copy, so one source can
// be read several times without touching the disk again.
struct Source {
    base::Bytes bytes;
};

// Nothing is created on disk until pixels are written. `failed` stays set once a write goes wrong,
// and the close reports it.
struct Dest {
    std::string path;
    bool failed = false;
};

// Holds one interface and releases it when the scope ends. Fill it once: a second fill through &
// would overwrite the first pointer without releasing it.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    // Gives the address of the raw pointer, which is what the out parameters of COM calls expect.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The component library for the time of one decode.
struct ComScope {
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // An already initialized thread also reports success and needs its matching
        // CoUninitialize. If the thread runs in another threading mode the call fails, and undoing
        // it would take away someone else's initialization.
        if (SUCCEEDED(hr)) CoUninitialize();
    }
    HRESULT hr;
};

// Records the error and gives a null to return as a handle. The functions that return int write
// `Fail(...), 0` to get the same effect.
HGLOBAL Fail(UINT error) {
    g_lastError = error;
    return nullptr;
}

// An RGB block of width x height from rows of BGR pixels (`stride` bytes apart).
HGLOBAL RgbFromBgr(const uint8_t* bgr, UINT stride, UINT width, UINT height) {
    // The caller owns this block and frees it with GlobalFree. Being moveable, it must be locked
    // before its bytes are read.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(width) * height * 3);
    if (!block) return Fail(IS_NO_MEMORY);
    auto* out = static_cast<uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return Fail(IS_NO_MEMORY);
    }
    for (UINT y = 0; y < height; ++y) {
        // Each row starts from `stride`, not from where the last one ended, because metafile rows
        // carry padding while those from Decode do not.
        const uint8_t* p = bgr + size_t(y) * stride;
        for (UINT x = 0; x < width; ++x, p += 3, out += 3) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    GlobalUnlock(block);
    g_lastError = IS_OK;
    return block;
}

// Checks the file's structure first, then lets the imaging component decode it, flattens
// transparency and hands over an RGB block. `width` and `height` are written only on success.
HGLOBAL Decode(ISHandle source, ovimage::ImageFormat format, UINT* width, UINT* height) {
    auto* s = static_cast<Source*>(source);
    if (!s || !width || !height) return Fail(IS_BAD_FILE);
    const ovimage::ImageInfo info = ovimage::CheckImageFile(s->bytes, format);
    if (!info.ok) return Fail(IS_BAD_FILE);
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still initialized.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return Fail(IS_NO_DECODER);
    // The stream reads the source's own bytes and takes no copy, so the source must stay open
    // during the decode. The length fits a DWORD because the check refuses files above 64 MB.
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(s->bytes.data()), DWORD(s->bytes.size()))))
        return Fail(IS_NO_MEMORY);
    const GUID& container = format == ovimage::ImageFormat::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
    if (FAILED(factory->CreateDecoder(container, nullptr, &decoder)) ||
        FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)) || FAILED(decoder->GetFrame(0, &frame)))
        return Fail(IS_BAD_FILE);
    UINT w = 0, h = 0;
    // The buffers below are sized from `w` and `h`. Asking for the size that was checked is what
    // holds them to the limits.
    if (FAILED(frame->GetSize(&w, &h)) || w != info.width || h != info.height) return Fail(IS_BAD_FILE);
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return Fail(IS_NO_DECODER);
    // Every source format converts to 32-bit BGRA; a picture with transparent parts is laid on white.
    const UINT stride = w * 4;
    std::string pixels(size_t(stride) * h, '\0');
    if (FAILED(converter->CopyPixels(nullptr, stride, UINT(pixels.size()), reinterpret_cast<BYTE*>(pixels.data()))))
        return Fail(IS_BAD_FILE);
    std::string bgr(size_t(w) * h * 3, '\0');
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) + 4 * i;
        // Blends over white with rounding; alpha here is straight, not multiplied into the
        // colours. Alpha 255 keeps the value and alpha 0 gives 255. Black at alpha 128 gives (0 +
        // 255 * 127 + 127) / 255 = 127.
        for (int k = 0; k < 3; ++k) bgr[3 * i + size_t(k)] = char((p[k] * p[3] + 255 * (255 - p[3]) + 127) / 255);
    }
    HGLOBAL rgb = RgbFromBgr(reinterpret_cast<const uint8_t*>(bgr.data()), w * 3, w, h);
    if (rgb) {
        *width = w;
        *height = h;
    }
    return rgb;
}

}  // namespace

// Reads the bytes without judging them; a file of the wrong format is refused when it is decoded.
// The handle belongs to the caller until _ISCloseSource.
ISHandle _ISOpenFileSource(const char* path) {
    try {
        if (!path || !*path) return Fail(IS_NO_FILE);
        auto s = std::make_unique<Source>();
        const base::ReadResult read = base::ReadWholeFile(path, ovimage::kMaxFileBytes, &s->bytes);
        // A file that exists but is too large counts as bad; other read failures are reported as
        // no file.
        if (read != base::ReadResult::Read) return Fail(read == base::ReadResult::TooLarge ? IS_BAD_FILE : IS_NO_FILE);
        g_lastError = IS_OK;
        return s.release();
    } catch (...) {
        return Fail(IS_NO_MEMORY);
    }
}

void _ISCloseSource(ISHandle source) { delete static_cast<Source*>(source); }

HGLOBAL _ISReadJPGToRGB(ISHandle source, UINT* width, UINT* height) {
    try {
        return Decode(source, ovimage::ImageFormat::Jpeg, width, height);
    } catch (...) {
        return Fail(IS_NO_MEMORY);
    }
}

HGLOBAL _ISReadPNGToRGB(ISHandle source, UINT* width, UINT* height) {
    try {
        return Decode(source, ovimage::ImageFormat::Png, width, height);
    } catch (...) {
        return Fail(IS_NO_MEMORY);
    }
}

HGLOBAL _ISReadMetafileToRGB(ISHandle source, UINT* width, UINT* height, UINT defaultWidth, UINT defaultHeight,
                             COLORREF fill) {
    try {
        auto* s = static_cast<Source*>(source);
        if (!s || !width || !height) return Fail(IS_BAD_FILE);
        const ovimage::ImageInfo info =
            ovimage::CheckImageFile(s->bytes, ovimage::ImageFormat::Metafile, defaultWidth, defaultHeight);
        if (!info.ok) return Fail(IS_BAD_FILE);
        const UINT w = info.width, h = info.height;
        // GDI expects the standard header, so a placeable header is left out by starting at
        // metafileStart.
        HENHMETAFILE emf = SetWinMetaFileBits(UINT(s->bytes.size() - info.metafileStart),
                                              s->bytes.data() + info.metafileStart, nullptr, nullptr);
        if (!emf) return Fail(IS_BAD_FILE);
        HGLOBAL rgb = nullptr;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = LONG(w);
        bi.bmiHeader.biHeight = -LONG(h);  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP dib = dc ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (dib && bits) {
            HGDIOBJ old = SelectObject(dc, dib);
            RECT r{0, 0, LONG(w), LONG(h)};
            // The top byte of a COLORREF can mark a palette reference; masking it makes the value
            // a plain RGB colour.
            HBRUSH brush = CreateSolidBrush(fill & 0xFFFFFF);
            // The background must be painted first, since a metafile need not cover its whole
            // frame. Playing it then scales the picture into `r`.
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            PlayEnhMetaFile(dc, emf, &r);
            // GDI may still hold drawing calls in a batch. They must be finished before the pixels
            // are read directly through `bits`.
            GdiFlush();
            rgb = RgbFromBgr(static_cast<const uint8_t*>(bits), (w * 3 + 3) / 4 * 4, w, h);
            // A bitmap cannot be deleted while it is selected into a device context, so the old
            // one goes back before the cleanup below.
            SelectObject(dc, old);
        } else {
            // Sets the error without returning, so that the handles are still freed below.
            g_lastError = IS_NO_MEMORY;
        }
        if (dib) DeleteObject(dib);
        if (dc) DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        DeleteEnhMetaFile(emf);
        if (rgb) {
            *width = w;
            *height = h;
        }
        return rgb;
    } catch (...) {
        return Fail(IS_NO_MEMORY);
    }
}

// Only remembers the path; a folder that cannot be written to shows up at the write, not here.
ISHandle _ISOpenFileDest(const char* path) {
    try {
        if (!path || !*path) return Fail(IS_NO_FILE);
        auto d = new Dest;
        d->path = path;
        g_lastError = IS_OK;
        return d;
    } catch (...) {
        return Fail(IS_NO_MEMORY);
    }
}

int _ISWriteRGBToBMP(ISHandle dest, HGLOBAL rgb, UINT width, UINT height) {
    try {
        auto* d = static_cast<Dest*>(dest);
        if (!d || !rgb) return Fail(IS_BAD_FILE), 0;
        // The block may be larger than was asked for at allocation. BitmapFile needs at least
        // width * height * 3 bytes and ignores the rest.
        const SIZE_T size = GlobalSize(rgb);
        const auto* p = static_cast<const uint8_t*>(GlobalLock(rgb));
        if (!p) return Fail(IS_NO_MEMORY), 0;
        const base::Bytes file = ovimage::BitmapFile(base::ByteSpan(p, size), width, height);
        GlobalUnlock(rgb);
        // An empty result means that the size was 0 or above the limits, or that the block was too
        // short for it.
        if (file.empty() || !base::WriteFileReplacing(d->path, file)) {
            d->failed = true;
            return Fail(IS_WRITE_FAILED), 0;
        }
        g_lastError = IS_OK;
        return 1;
    } catch (...) {
        return Fail(IS_NO_MEMORY), 0;
    }
}

// Returns 1 unless a write has set `failed`, so a destination that was never written to also
// closes with 1. The handle is gone afterwards either way.
int _ISCloseDest(ISHandle dest) {
    auto* d = static_cast<Dest*>(dest);
    if (!d) return 0;
    const bool ok = !d->failed;
    delete d;
    return ok ? 1 : 0;
}

UINT _ISGetLastError() { return g_lastError; }
