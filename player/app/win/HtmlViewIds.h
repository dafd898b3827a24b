// The HTML View dialog, whose localized templates and texts the player's resource module holds.
#pragma once

#include "resources/ovres/OvresIds.h"
