// The player program's own resources besides its version.
#pragma once

#define IDI_SELECT_UP 159  // the selection window's Up button
