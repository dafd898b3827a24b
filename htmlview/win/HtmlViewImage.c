/* PNG and JPEG pictures of the HTML view, decoded by the system's imaging component: the engine's content
   handlers for these types, after the model of its own ones (the picture is sized when its data is complete
   and decoded into a bitmap when it is first drawn, through the engine's image cache). A picture that does not
   decode, or is larger than kMaxPixels, is an error of that picture only; the page goes on without it. */
#define COBJMACROS
#include "utils/config.h"

#include <windows.h>
#include <wincodec.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include "utils/errors.h"
#include "utils/messages.h"
#include "utils/nsurl.h"
#include "netsurf/bitmap.h"
#include "content/content.h"
#include "content/content_factory.h"
#include "content/content_protected.h"
#include "content/llcache.h"
#include "desktop/gui_internal.h"
#include "image/image_cache.h"

#include "HtmlViewImage.h"

enum { kMaxSide = 16384 };
static const UINT64 kMaxPixels = 32u * 1024u * 1024u;

static IWICImagingFactory *g_factory;

/* The decoded first frame of `data` as 32-bit BGRA, or NULL; its size in `width` and `height`. */
static IWICBitmapSource *Decode(const uint8_t *data, size_t size, UINT *width, UINT *height) {
  if (g_factory == NULL || size == 0 || size > 0x7FFFFFFF) return NULL;
  IWICStream *stream = NULL;
  IWICBitmapDecoder *decoder = NULL;
  IWICBitmapFrameDecode *frame = NULL;
  IWICBitmapSource *bgra = NULL;
  if (SUCCEEDED(IWICImagingFactory_CreateStream(g_factory, &stream)) &&
      SUCCEEDED(IWICStream_InitializeFromMemory(stream, (BYTE *)data, (DWORD)size)) &&
      SUCCEEDED(IWICImagingFactory_CreateDecoderFromStream(g_factory, (IStream *)stream, NULL,
                                                           WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(IWICBitmapDecoder_GetFrame(decoder, 0, &frame)) &&
      SUCCEEDED(WICConvertBitmapSource(&GUID_WICPixelFormat32bppBGRA, (IWICBitmapSource *)frame, &bgra)) &&
      SUCCEEDED(IWICBitmapSource_GetSize(bgra, width, height)) && *width > 0 && *height > 0 &&
      *width <= kMaxSide && *height <= kMaxSide && (UINT64)*width * *height <= kMaxPixels) {
    /* decoded */
  } else if (bgra != NULL) {
    IWICBitmapSource_Release(bgra);
    bgra = NULL;
  }
  if (frame) IWICBitmapFrameDecode_Release(frame);
  if (decoder) IWICBitmapDecoder_Release(decoder);
  if (stream) IWICStream_Release(stream);
  return bgra;
}

/* The image cache's conversion: the picture's pixels into an engine bitmap (bytes red, green, blue, alpha). */
static struct bitmap *CacheConvert(struct content *c) {
  size_t size = 0;
  const uint8_t *data = content__get_source_data(c, &size);
  UINT width = 0, height = 0;
  IWICBitmapSource *source = Decode(data, size, &width, &height);
  if (source == NULL) return NULL;
  struct bitmap *bitmap = guit->bitmap->create((int)width, (int)height, BITMAP_NEW);
  unsigned char *pixels = bitmap ? guit->bitmap->get_buffer(bitmap) : NULL;
  const size_t stride = bitmap ? guit->bitmap->get_rowstride(bitmap) : 0;
  if (pixels == NULL || stride < (size_t)width * 4 ||
      FAILED(IWICBitmapSource_CopyPixels(source, NULL, (UINT)stride, (UINT)(stride * height), pixels))) {
    if (bitmap) guit->bitmap->destroy(bitmap);
    IWICBitmapSource_Release(source);
    return NULL;
  }
  IWICBitmapSource_Release(source);
  for (UINT y = 0; y < height; ++y) {
    unsigned char *p = pixels + stride * y;
    for (UINT x = 0; x < width; ++x, p += 4) {
      const unsigned char b = p[0];
      p[0] = p[2];
      p[2] = b;
    }
  }
  guit->bitmap->set_opaque(bitmap, guit->bitmap->test_opaque(bitmap));
  guit->bitmap->modified(bitmap);
  return bitmap;
}

static nserror Create(const content_handler *handler, lwc_string *type, const struct http_parameter *params,
                      llcache_handle *llcache, const char *charset, bool quirks, struct content **c) {
  struct content *image = calloc(1, sizeof *image);
  if (image == NULL) return NSERROR_NOMEM;
  nserror error = content__init(image, handler, type, params, llcache, charset, quirks);
  if (error != NSERROR_OK) {
    free(image);
    return error;
  }
  *c = image;
  return NSERROR_OK;
}

/* The data is all there: the picture's size, read by decoding it once. */
static bool Convert(struct content *c) {
  size_t size = 0;
  const uint8_t *data = content__get_source_data(c, &size);
  UINT width = 0, height = 0;
  IWICBitmapSource *source = Decode(data, size, &width, &height);
  if (source == NULL) {
    content_broadcast_error(c, NSERROR_UNKNOWN, "The picture could not be read.");
    return false;
  }
  IWICBitmapSource_Release(source);
  c->width = (int)width;
  c->height = (int)height;
  c->size = (size_t)width * height * 4;
  image_cache_add(c, NULL, CacheConvert);
  content_set_ready(c);
  content_set_done(c);
  content_set_status(c, "");
  return true;
}

static nserror Clone(const struct content *old, struct content **copy) {
  struct content *image = calloc(1, sizeof *image);
  if (image == NULL) return NSERROR_NOMEM;
  nserror error = content__clone(old, image);
  if (error != NSERROR_OK) {
    content_destroy(image);
    return error;
  }
  if ((old->status == CONTENT_STATUS_READY || old->status == CONTENT_STATUS_DONE) && !Convert(image)) {
    content_destroy(image);
    return NSERROR_CLONE_FAILED;
  }
  *copy = image;
  return NSERROR_OK;
}

static const content_handler handler = {
    .create = Create,
    .data_complete = Convert,
    .clone = Clone,
    .destroy = image_cache_destroy,
    .redraw = image_cache_redraw,
    .get_internal = image_cache_get_internal,
    .type = image_cache_content_type,
    .is_opaque = image_cache_is_opaque,
    .no_share = false,
};

nserror HtmlView_RegisterImages(void) {
  static const char *const types[] = {"image/png", "image/x-png", "image/jpeg", "image/jpg", "image/pjpeg"};
  if (FAILED(CoCreateInstance(&CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, &IID_IWICImagingFactory,
                              (void **)&g_factory)))
    return NSERROR_INIT_FAILED;
  for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i) {
    nserror error = content_factory_register_handler(types[i], &handler);
    if (error != NSERROR_OK) return error;
  }
  return NSERROR_OK;
}
