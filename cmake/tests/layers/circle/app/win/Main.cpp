#include "lib/view/win/View.h"
