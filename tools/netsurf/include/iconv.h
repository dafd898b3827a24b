/* Character-set conversion for the HTML engine's helper program on Windows, over the system's code pages.
   Only whole-buffer conversions are offered: every call converts all of its input or fails. */
#ifndef OV_NETSURF_ICONV_H
#define OV_NETSURF_ICONV_H
#include <stddef.h>

typedef struct ov_iconv *iconv_t;

iconv_t iconv_open(const char *to, const char *from);
size_t iconv(iconv_t cd, char **in, size_t *inleft, char **out, size_t *outleft);
int iconv_close(iconv_t cd);

#endif
