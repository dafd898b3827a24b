/* Web pages of the HTML view: the engine's fetcher for http and https over the system's internet calls. Each
   fetch reads its response on a thread of its own into a buffer; the engine's poll hands what has arrived to
   the engine on its own thread (the status and type first, then the data, then the end or the error). Stop
   and a page left behind close the request, which ends its thread; a response longer than kMaxResponse is cut
   off with an error, so that a response that never ends cannot fill the memory. A form's fields go with a
   POST request as the form encodes them: URL-encoded, or as multipart form data (its files' bytes read when
   the request is made). */
#include "utils/config.h"

#include <winsock2.h>
#include <windows.h>
#include <wininet.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "utils/errors.h"
#include "utils/nsurl.h"
#include "utils/ring.h"
#include "utils/corestrings.h"
#include "content/fetch.h"
#include "content/fetchers.h"

#include "HtmlViewFetch.h"

static const size_t kMaxResponse = 64u * 1024u * 1024u;
enum { kChunk = 16384 };

struct web_fetch {
  struct web_fetch *r_next, *r_prev;
  struct fetch *fetchh;
  char *url;
  char *body; /* a POST request's body, or NULL for GET */
  size_t bodySize;
  char bodyType[96];
  HANDLE thread;
  LONG refs; /* the engine's and the thread's */
  CRITICAL_SECTION lock;
  /* guarded by lock */
  HINTERNET request;
  bool closed;     /* stopped or freed: the thread ends */
  bool headed;     /* status and type known */
  bool ended;      /* all data read, or failed */
  long status;
  char type[256];
  char error[160];
  char *data;
  size_t size, capacity;
  size_t total;
  /* the engine's side */
  bool headerSent;
  bool locked;
  bool aborted;
};

static HINTERNET g_session;
static struct web_fetch *g_ring;

static void Release(struct web_fetch *f) {
  if (InterlockedDecrement(&f->refs) != 0) return;
  DeleteCriticalSection(&f->lock);
  if (f->thread) CloseHandle(f->thread);
  free(f->data);
  free(f->body);
  free(f->url);
  free(f);
}

static void Fail(struct web_fetch *f, const char *text) {
  EnterCriticalSection(&f->lock);
  if (!f->ended) snprintf(f->error, sizeof f->error, "%s", text);
  f->ended = true;
  LeaveCriticalSection(&f->lock);
}

static const DWORD kRequestFlags = INTERNET_FLAG_NO_UI | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;

/* A POST request to the fetch's address, not yet sent: the connection to its server in *connection. */
static HINTERNET OpenPost(struct web_fetch *f, HINTERNET *connection) {
  char host[256] = "", path[4096] = "", extra[4096] = "";
  URL_COMPONENTSA parts = {.dwStructSize = sizeof parts, .lpszHostName = host, .dwHostNameLength = sizeof host,
                           .lpszUrlPath = path, .dwUrlPathLength = sizeof path, .lpszExtraInfo = extra,
                           .dwExtraInfoLength = sizeof extra};
  if (!InternetCrackUrlA(f->url, 0, 0, &parts)) return NULL;
  /* The fragment stays with the engine; the query goes to the server. */
  char *fragment = strchr(extra, '#');
  if (fragment) *fragment = 0;
  if (strlen(path) + strlen(extra) >= sizeof path) return NULL;
  strcat(path, extra);
  *connection = InternetConnectA(g_session, host, parts.nPort, NULL, NULL, INTERNET_SERVICE_HTTP, 0, 0);
  if (*connection == NULL) return NULL;
  const char *accept[] = {"*/*", NULL};
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
  return HttpOpenRequestA(*connection, "POST", path[0] ? path : "/", NULL, NULL, accept, kRequestFlags | secure, 0);
}

static DWORD WINAPI Read(void *p) {
  struct web_fetch *f = p;
  HINTERNET connection = NULL;
  HINTERNET request =
      f->body ? OpenPost(f, &connection) : InternetOpenUrlA(g_session, f->url, NULL, 0, kRequestFlags, 0);
  EnterCriticalSection(&f->lock);
  bool closed = f->closed;
  if (!closed) f->request = request;
  LeaveCriticalSection(&f->lock);
  if (request != NULL && !closed && f->body != NULL) {
    /* Stop closes the request, which ends a send under way. */
    char header[128];
    snprintf(header, sizeof header, "Content-Type: %s\r\n", f->bodyType);
    if (!HttpSendRequestA(request, header, (DWORD)-1, f->body, (DWORD)f->bodySize)) {
      EnterCriticalSection(&f->lock);
      closed = true;
      request = f->request;
      f->request = NULL;
      LeaveCriticalSection(&f->lock);
    }
  }
  if (request == NULL || closed) {
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    Fail(f, "The server could not be reached.");
    Release(f);
    return 0;
  }
  DWORD status = 0, size = sizeof status;
  char type[256] = "";
  DWORD typeSize = sizeof type - 1;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, NULL)) status = 200;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, type, &typeSize, NULL)) type[0] = 0;
  EnterCriticalSection(&f->lock);
  f->status = (long)status;
  snprintf(f->type, sizeof f->type, "%s", type);
  f->headed = true;
  LeaveCriticalSection(&f->lock);

  char chunk[kChunk];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, chunk, sizeof chunk, &got)) {
      Fail(f, "The page stopped arriving.");
      break;
    }
    EnterCriticalSection(&f->lock);
    bool stop = f->closed;
    if (!stop && got == 0) f->ended = true;
    if (!stop && got > 0) {
      if (f->total + got > kMaxResponse) {
        snprintf(f->error, sizeof f->error, "The page is too large.");
        f->ended = true;
        stop = true;
      } else {
        if (f->size + got > f->capacity) {
          const size_t capacity = (f->size + got) * 2;
          char *grown = realloc(f->data, capacity);
          if (grown == NULL) {
            snprintf(f->error, sizeof f->error, "The page is too large.");
            f->ended = true;
            stop = true;
          } else {
            f->data = grown;
            f->capacity = capacity;
          }
        }
        if (!stop) {
          memcpy(f->data + f->size, chunk, got);
          f->size += got;
          f->total += got;
        }
      }
    }
    const bool ended = f->ended;
    LeaveCriticalSection(&f->lock);
    if (stop || ended) break;
  }
  EnterCriticalSection(&f->lock);
  if (f->request != NULL) {
    InternetCloseHandle(f->request);
    f->request = NULL;
  }
  LeaveCriticalSection(&f->lock);
  if (connection) InternetCloseHandle(connection);
  Release(f);
  return 0;
}

static bool Initialise(lwc_string *scheme) {
  (void)scheme;
  if (g_session == NULL)
    g_session = InternetOpenA("Mozilla/5.0 (compatible; WinOrvan HTML View)", INTERNET_OPEN_TYPE_PRECONFIG, NULL,
                              NULL, 0);
  return g_session != NULL;
}

static bool Acceptable(const struct nsurl *url) {
  (void)url;
  return true;
}

/* A growing buffer of bytes; false once it could not grow. */
struct bytes {
  char *at;
  size_t size, capacity;
  bool failed;
};

static void Append(struct bytes *b, const void *data, size_t n) {
  if (b->failed) return;
  if (b->size + n + 1 > b->capacity) {
    const size_t capacity = (b->size + n + 1) * 2;
    char *grown = b->size + n < kMaxResponse ? realloc(b->at, capacity) : NULL;
    if (grown == NULL) {
      b->failed = true;
      return;
    }
    b->at = grown;
    b->capacity = capacity;
  }
  memcpy(b->at + b->size, data, n);
  b->size += n;
  b->at[b->size] = 0;
}

static void AppendText(struct bytes *b, const char *text) { Append(b, text, strlen(text)); }

/* A field's name or a file's name in a part's header: a quote or a line break would end it, so they go as
   their escapes, as browsers send them. */
static void AppendQuoted(struct bytes *b, const char *text) {
  AppendText(b, "\"");
  for (const char *c = text ? text : ""; *c; ++c) {
    if (*c == '"') AppendText(b, "%22");
    else if (*c == '\r') AppendText(b, "%0D");
    else if (*c == '\n') AppendText(b, "%0A");
    else Append(b, c, 1);
  }
  AppendText(b, "\"");
}

/* The form's fields as multipart form data; a file field carries the bytes of its file (none when the file
   cannot be read, as when no file was chosen). */
static bool Multipart(struct web_fetch *f, const struct fetch_multipart_data *fields) {
  static const char kBoundary[] = "----OrvanHtmlViewFormBoundary7f3a9c";
  struct bytes b = {0};
  for (const struct fetch_multipart_data *field = fields; field != NULL; field = field->next) {
    AppendText(&b, "--");
    AppendText(&b, kBoundary);
    AppendText(&b, "\r\nContent-Disposition: form-data; name=");
    AppendQuoted(&b, field->name);
    if (field->file) {
      const char *name = field->value ? field->value : "";
      const char *slash = strrchr(name, '\\');
      AppendText(&b, "; filename=");
      AppendQuoted(&b, slash ? slash + 1 : name);
      AppendText(&b, "\r\nContent-Type: application/octet-stream\r\n\r\n");
      FILE *file = field->rawfile && field->rawfile[0] ? fopen(field->rawfile, "rb") : NULL;
      if (file != NULL) {
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) Append(&b, chunk, got);
        fclose(file);
      }
    } else {
      AppendText(&b, "\r\n\r\n");
      AppendText(&b, field->value ? field->value : "");
    }
    AppendText(&b, "\r\n");
  }
  AppendText(&b, "--");
  AppendText(&b, kBoundary);
  AppendText(&b, "--\r\n");
  if (b.failed) {
    free(b.at);
    return false;
  }
  f->body = b.at;
  f->bodySize = b.size;
  snprintf(f->bodyType, sizeof f->bodyType, "multipart/form-data; boundary=%s", kBoundary);
  return true;
}

static void *Setup(struct fetch *parent, struct nsurl *url, bool only_2xx, bool downgrade_tls,
                   const char *post_urlenc, const struct fetch_multipart_data *post_multipart,
                   const char **headers) {
  (void)only_2xx;
  (void)downgrade_tls;
  (void)headers;
  struct web_fetch *f = calloc(1, sizeof *f);
  if (f == NULL) return NULL;
  f->url = strdup(nsurl_access(url));
  bool bodied = true;
  if (post_urlenc != NULL) {
    f->body = strdup(post_urlenc);
    f->bodySize = f->body ? strlen(f->body) : 0;
    snprintf(f->bodyType, sizeof f->bodyType, "application/x-www-form-urlencoded");
    bodied = f->body != NULL;
  } else if (post_multipart != NULL) {
    bodied = Multipart(f, post_multipart);
  }
  if (f->url == NULL || !bodied) {
    free(f->body);
    free(f->url);
    free(f);
    return NULL;
  }
  f->fetchh = parent;
  f->refs = 1;
  InitializeCriticalSection(&f->lock);
  return f;
}

static bool Start(void *p) {
  struct web_fetch *f = p;
  InterlockedIncrement(&f->refs);
  f->thread = CreateThread(NULL, 0, Read, f, 0, NULL);
  if (f->thread == NULL) {
    InterlockedDecrement(&f->refs);
    return false;
  }
  RING_INSERT(g_ring, f);
  return true;
}

/* Stops the reading thread: it ends at its next read, which closing the request makes return at once. */
static void Close(struct web_fetch *f) {
  EnterCriticalSection(&f->lock);
  f->closed = true;
  if (f->request != NULL) {
    InternetCloseHandle(f->request);
    f->request = NULL;
  }
  LeaveCriticalSection(&f->lock);
}

/* The engine stops the fetch: the next poll lets it go without a word more. */
static void Abort(void *p) {
  struct web_fetch *f = p;
  f->aborted = true;
  Close(f);
}

static void Free(void *p) {
  struct web_fetch *f = p;
  Close(f);
  Release(f);
}

static void Send(struct web_fetch *f, fetch_msg_type type, const void *data, size_t n) {
  fetch_msg msg;
  msg.type = type;
  msg.data.header_or_data.buf = data;
  msg.data.header_or_data.len = n;
  fetch_send_callback(&msg, f->fetchh);
}

/* Hands the engine what has arrived for one fetch; true when the fetch is over. */
static bool Deliver(struct web_fetch *f) {
  EnterCriticalSection(&f->lock);
  const bool headed = f->headed, ended = f->ended;
  const long status = f->status;
  char type[256], error[160];
  snprintf(type, sizeof type, "%s", f->type);
  snprintf(error, sizeof error, "%s", f->error);
  char *data = f->data;
  const size_t size = f->size;
  f->data = NULL;
  f->size = f->capacity = 0;
  LeaveCriticalSection(&f->lock);

  if (headed && !f->headerSent) {
    f->headerSent = true;
    fetch_set_http_code(f->fetchh, status);
    if (type[0]) {
      char header[300];
      const int n = snprintf(header, sizeof header, "Content-Type: %s", type);
      Send(f, FETCH_HEADER, header, (size_t)n);
    }
  }
  if (size > 0) Send(f, FETCH_DATA, data, size);
  free(data);
  if (!ended) return false;
  if (error[0]) {
    fetch_msg msg;
    msg.type = FETCH_ERROR;
    msg.data.error = error;
    fetch_send_callback(&msg, f->fetchh);
  } else {
    Send(f, FETCH_FINISHED, NULL, 0);
  }
  return true;
}

static void Poll(lwc_string *scheme) {
  (void)scheme;
  struct web_fetch *f, *kept = NULL;
  while (g_ring != NULL) {
    f = g_ring;
    RING_REMOVE(g_ring, f);
    if (f->locked) {
      RING_INSERT(kept, f);
      continue;
    }
    f->locked = true;
    const bool over = f->aborted || Deliver(f);
    f->locked = false;
    if (over) {
      fetch_remove_from_queues(f->fetchh);
      fetch_free(f->fetchh);
    } else {
      RING_INSERT(kept, f);
    }
  }
  g_ring = kept;
}

static void Finalise(lwc_string *scheme) { (void)scheme; }

nserror HtmlView_RegisterFetchers(void) {
  const struct fetcher_operation_table ops = {
      .initialise = Initialise,
      .acceptable = Acceptable,
      .setup = Setup,
      .start = Start,
      .abort = Abort,
      .free = Free,
      .poll = Poll,
      .finalise = Finalise,
  };
  nserror error = fetcher_add(lwc_string_ref(corestring_lwc_http), &ops);
  if (error == NSERROR_OK) error = fetcher_add(lwc_string_ref(corestring_lwc_https), &ops);
  return error;
}
