/* Character-set conversion over the system's code pages (see iconv.h). Text goes through UTF-16: the source
   encoding is widened, then narrowed to the target. UTF-16 and UTF-32 in either byte order are handled here;
   every other name maps onto a Windows code page. */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <windows.h>

/* These are negative so that one int can hold either a Unicode form converted by hand or a Windows
   code page number, which is positive; 0 stays free to mean an unknown name. */
enum { kUtf16Le = -1, kUtf16Be = -2, kUtf32Le = -3, kUtf32Be = -4 };

/* Both fields are set once by iconv_open and only read afterwards, so nothing carries over from
   one iconv call to the next. */
struct ov_iconv {
  int from;
  int to;
};

/* Names compare without regard to case, the table first and then the numbered families; 0 means
   the name is not known. */
static int CodePageOf(const char *name) {
  static const struct {
    const char *name;
    int page;
  } names[] = {
      {"UTF-8", CP_UTF8},          {"UTF8", CP_UTF8},         {"UCS-2", kUtf16Le},
      {"UCS-2LE", kUtf16Le},       {"UTF-16", kUtf16Le},      {"UTF-16LE", kUtf16Le},
      {"UCS-2BE", kUtf16Be},       {"UTF-16BE", kUtf16Be},    {"UCS-4", kUtf32Le},
      {"UCS-4LE", kUtf32Le},       {"UTF-32", kUtf32Le},      {"UTF-32LE", kUtf32Le},
      {"UCS-4BE", kUtf32Be},       {"UTF-32BE", kUtf32Be},    {"US-ASCII", 20127},
      {"ASCII", 20127},            {"ISO-8859-1", 28591},     {"LATIN1", 28591},
      {"SHIFT_JIS", 932},          {"SJIS", 932},             {"EUC-JP", 20932},
      {"GB2312", 936},             {"GBK", 936},              {"GB18030", 54936},
      {"BIG5", 950},               {"EUC-KR", 51949},         {"KOI8-R", 20866},
      {"KOI8-U", 21866},           {"ISO-2022-JP", 50220},    {"MACINTOSH", 10000},
  };
  char base[64];
  /* Anything from the first slash on is dropped, so "UTF-8//TRANSLIT" is looked up as "UTF-8". */
  size_t n = strcspn(name, "/");
  if (n >= sizeof base) return 0;
  memcpy(base, name, n);
  base[n] = '\0';
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (strcasecmp(base, names[i].name) == 0) return names[i].page;
  /* The ISO pages are numbered in step with their parts: "ISO-8859-15" gives 28590 + 15 = 28605. */
  if (strncasecmp(base, "ISO-8859-", 9) == 0) return 28590 + atoi(base + 9);
  if (strncasecmp(base, "WINDOWS-", 8) == 0) return atoi(base + 8);
  if (strncasecmp(base, "CP", 2) == 0) return atoi(base + 2);
  return 0;
}

iconv_t iconv_open(const char *to, const char *from) {
  int t = CodePageOf(to), f = CodePageOf(from);
  /* Only positive values are put to the system, since the negative ones are no code pages. */
  if (t == 0 || f == 0 || (t > 0 && !IsValidCodePage((UINT)t)) || (f > 0 && !IsValidCodePage((UINT)f))) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  iconv_t cd = malloc(sizeof *cd);
  if (cd == NULL) {
    errno = ENOMEM;
    return (iconv_t)-1;
  }
  cd->from = f;
  cd->to = t;
  return cd;
}

int iconv_close(iconv_t cd) {
  free(cd);
  return 0;
}

/* Widens `n` bytes of `in` into a new UTF-16 buffer; its length in units goes to `units`. */
static WCHAR *Widen(int page, const char *in, size_t n, size_t *units) {
  /* Room for 2n + 2 units: a UTF-32 character takes four bytes and gives at most two units, and
     the extra one keeps the size above zero for empty input. */
  WCHAR *w = malloc((n + 1) * sizeof(WCHAR) * 2);
  if (w == NULL) return NULL;
  size_t k = 0;
  if (page == kUtf16Le || page == kUtf16Be) {
    if (n % 2) goto bad;
    for (size_t i = 0; i < n; i += 2) {
      unsigned char a = (unsigned char)in[i], b = (unsigned char)in[i + 1];
      w[k++] = page == kUtf16Le ? (WCHAR)(a | b << 8) : (WCHAR)(b | a << 8);
    }
  } else if (page == kUtf32Le || page == kUtf32Be) {
    if (n % 4) goto bad;
    for (size_t i = 0; i < n; i += 4) {
      const unsigned char *p = (const unsigned char *)in + i;
      unsigned long c = page == kUtf32Le ? (p[0] | p[1] << 8 | p[2] << 16 | (unsigned long)p[3] << 24)
                                         : (p[3] | p[2] << 8 | p[1] << 16 | (unsigned long)p[0] << 24);
      if (c > 0x10FFFF) goto bad;
      if (c >= 0x10000) {
        /* U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00. */
        c -= 0x10000;
        w[k++] = (WCHAR)(0xD800 + (c >> 10));
        w[k++] = (WCHAR)(0xDC00 + (c & 0x3FF));
      } else {
        w[k++] = (WCHAR)c;
      }
    }
  } else if (n > 0) {
    /* Malformed UTF-8 is refused, while other pages get no flag because some, such as 50220,
       accept none. Empty input never comes here, as the call returns 0 for it and that counts as
       failure. */
    int got = MultiByteToWideChar((UINT)page, page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, in, (int)n, w,
                                  (int)(n * 2 + 1));
    if (got <= 0) goto bad;
    k = (size_t)got;
  }
  *units = k;
  return w;
bad:
  free(w);
  return NULL;
}

/* Converts the whole input in one call. The caller's pointers and counts move only on success, so
   after E2BIG the same input can be given again with a larger buffer. */
size_t iconv(iconv_t cd, char **in, size_t *inleft, char **out, size_t *outleft) {
  if (in == NULL || *in == NULL) return 0; /* no shift state to reset */
  size_t units = 0;
  WCHAR *w = Widen(cd->from, *in, *inleft, &units);
  if (w == NULL) {
    errno = EILSEQ;
    return (size_t)-1;
  }
  size_t need = 0;
  unsigned char *o = (unsigned char *)*out;
  if (cd->to == kUtf16Le || cd->to == kUtf16Be) {
    need = units * 2;
    if (need > *outleft) goto big;
    for (size_t i = 0; i < units; ++i) {
      unsigned char lo = (unsigned char)(w[i] & 0xFF), hi = (unsigned char)(w[i] >> 8);
      o[2 * i] = cd->to == kUtf16Le ? lo : hi;
      o[2 * i + 1] = cd->to == kUtf16Le ? hi : lo;
    }
  } else if (cd->to == kUtf32Le || cd->to == kUtf32Be) {
    for (size_t i = 0; i < units; ++i) {
      unsigned long c = w[i];
      /* A surrogate pair becomes one character and the second unit is skipped: 0xD83D 0xDE00 gives
         0x1F600. An unpaired surrogate is written as its own value. */
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
      /* Room is checked per character because pairs make the final size smaller than four bytes
         for each unit. */
      if (need + 4 > *outleft) goto big;
      unsigned char b[4] = {(unsigned char)c, (unsigned char)(c >> 8), (unsigned char)(c >> 16),
                            (unsigned char)(c >> 24)};
      for (int j = 0; j < 4; ++j) o[need + j] = cd->to == kUtf32Le ? b[j] : b[3 - j];
      need += 4;
    }
  } else if (units > 0) {
    int got = WideCharToMultiByte((UINT)cd->to, 0, w, (int)units, (char *)o, (int)*outleft, NULL, NULL);
    if (got <= 0) goto big;
    need = (size_t)got;
  }
  free(w);
  *in += *inleft;
  *inleft = 0;
  *out += need;
  *outleft -= need;
  return 0;
big:
  free(w);
  errno = E2BIG;
  return (size_t)-1;
}
