/* Web pages of the HTML view over the system's internet calls (HtmlViewFetch.c). */
#ifndef OV_HTMLVIEW_FETCH_H
#define OV_HTMLVIEW_FETCH_H

#include "utils/errors.h"

/* Registers the fetcher for http and https with the engine, after the engine's own start. */
nserror HtmlView_RegisterFetchers(void);

#endif
