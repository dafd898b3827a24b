/* The conversation between the HTML view's dialog (in the player) and the helper program that shows the page.

   The player starts "htmlview.exe <host window> <address> <lesson folder>", the host window given as a decimal
   number; a page loads only files of the lesson folder and web addresses, and a form that sends to a file
   sends only to a file of the lesson folder (without it, to none). The helper lays its page window over the
   host window: a borderless window owned by the host window's parent (the dialog), so that it stays above the
   dialog and goes with it, and which follows the host window when the dialog moves (a window of one program
   cannot draw inside a window of another everywhere the player runs). It tells the dialog what happens with
   WM_COPYDATA; the dialog drives the page window with posted messages. Esc in the page posts WM_CLOSE to the
   dialog, as Esc in the dialog closes it.
   Nothing of the engine is shared: the two programs meet only through these messages. */
#ifndef OV_HTMLVIEW_HOST_H
#define OV_HTMLVIEW_HOST_H

/* Posted to the page window: wParam one of the commands below, lParam 0. */
#define OV_HTMLVIEW_COMMAND (0x8000 + 0x116) /* WM_APP + 0x116 */
enum {
  OV_HTMLVIEW_BACK = 1,
  OV_HTMLVIEW_FORWARD = 2,
  OV_HTMLVIEW_REFRESH = 3,
  OV_HTMLVIEW_STOP = 4,
  OV_HTMLVIEW_HOME = 5,
  OV_HTMLVIEW_PLACE = 6 /* the host window moved or changed its size: lay the page over it again */
};

/* WM_COPYDATA to the dialog, dwData one of these. The data is UTF-8 text without a terminator. */
enum {
  OV_HTMLVIEW_READY = 0x4F560001,    /* the page window exists (the message's wParam); no data */
  OV_HTMLVIEW_TITLE = 0x4F560002,    /* the page's title */
  OV_HTMLVIEW_LOADING = 0x4F560003,  /* a load began; the address */
  OV_HTMLVIEW_LOADED = 0x4F560004,   /* the load ended; the address shown */
  OV_HTMLVIEW_FAILED = 0x4F560005,   /* the helper cannot go on; what went wrong */
  OV_HTMLVIEW_REFUSED = 0x4F560006,  /* a form was not sent: it sends to a file outside the lesson folder; the
                                        file's path */
  OV_HTMLVIEW_BLOCKED = 0x4F560007,  /* a page asked for something that is neither a file of the lesson folder
                                        (nor a folder) nor a web address, which was not loaded; its path or
                                        address */
  OV_HTMLVIEW_OVER_MEMORY = 0x4F560008 /* the page used more memory than the helper allows and the helper ends;
                                          the bound in MB, in decimal digits */
};

/* The helper never outlives the player: it ends as soon as the dialog's program has ended, however it ended. */

#endif
