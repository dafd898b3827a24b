// Resource ids of the Chinese library's own resources (its localized texts are in OVRES).
#pragma once

#define IDB_STATUS_FACES 2035  // the status window's button-face sheet
