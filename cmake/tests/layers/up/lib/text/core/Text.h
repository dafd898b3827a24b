#pragma once
#include "base/core/Bytes.h"
