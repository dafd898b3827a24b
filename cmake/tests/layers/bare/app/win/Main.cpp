#include "View.h"
