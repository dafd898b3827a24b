/* The engine names the curl fetcher even when it is left out; it is. */
typedef void CURLM;
