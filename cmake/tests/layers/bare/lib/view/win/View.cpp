#include "lib/view/win/View.h"
#include "lib/text/core/Text.h"
#include "Tables.inc"
#include <vector>
