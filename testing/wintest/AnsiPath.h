// A path as a test hands it to an 8-bit export or setting: in the system's code page, or an empty text and a
// failure of the test that names the path when the code page cannot spell it, never a text full of '?'.
#pragma once

#include "base/core/AnsiText.h"

#include <gtest/gtest.h>

#include <string>

namespace ovtest {

inline std::string AnsiPath(const std::wstring& path) {
    std::string narrow;
    if (!base::NarrowAnsiPath(path, &narrow)) ADD_FAILURE() << "the system's code page cannot spell " << path;
    return narrow;
}

}  // namespace ovtest
