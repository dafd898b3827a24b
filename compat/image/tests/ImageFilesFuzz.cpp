// Picture files from outside: every format's check takes any bytes without a fault, and what it passes has a
// size within the limits.
#include "compat/image/core/ImageFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const base::ByteSpan bytes(data, size);
    for (ovimage::ImageFormat f : {ovimage::ImageFormat::Png, ovimage::ImageFormat::Jpeg, ovimage::ImageFormat::Metafile,
                                   ovimage::ImageFormat::Bitmap}) {
        const ovimage::ImageInfo info = ovimage::CheckImageFile(bytes, f);
        if (info.ok && (info.width == 0 || info.height == 0 || info.width > ovimage::kMaxSide ||
                        info.height > ovimage::kMaxSide))
            std::abort();
    }
    return 0;
}
