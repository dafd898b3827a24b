// The HTML View dialog among the player's own resources.
#pragma once

#define IDD_HTML_VIEW 1017
#define IDC_HTML_PAGE 1009
#define IDC_HTML_BUTTON1 1010
#define IDC_HTML_BUTTON2 1011
#define IDC_HTML_BACK 1012
#define IDC_HTML_FORWARD 1013
#define IDC_HTML_HOME 1014
#define IDC_HTML_REFRESH 1015
#define IDC_HTML_STOP 1016
