// The resources an editor program carries in its own module (its menus, keys, dialogs and strings are in its
// resource module): the program's icon, the panes' icons in pane order, the splash bitmap and the help cursor.
#pragma once

#define IDI_PROGRAM 1
#define IDI_PANE_FIRST 2  // the panes' icons, 2 to 7
#define IDB_SPLASH 100
#define IDC_HELP_CURSOR 101
