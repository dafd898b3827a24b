/* PNG and JPEG pictures of the HTML view through the system's imaging component (HtmlViewImage.c). */
#ifndef OV_HTMLVIEW_IMAGE_H
#define OV_HTMLVIEW_IMAGE_H

#include "utils/errors.h"

/* Registers the decoders with the engine; after the engine's own start, with COM started on this thread. */
nserror HtmlView_RegisterImages(void);

#endif
