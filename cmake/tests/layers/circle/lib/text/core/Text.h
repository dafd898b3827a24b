#pragma once
#include "base/core/Bytes.h"
#include "lib/view/win/View.h"
