#pragma once
#include "app/win/Main.h"
