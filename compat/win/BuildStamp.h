// When a module was built: the time its linker stamped into the module's header, read at run time so that no
// source carries the time it was compiled (a source that did would be compiled afresh on every build).
#pragma once

#include <windows.h>

#include <string>

namespace ovw {

struct BuildStamp {
    std::wstring date;  // "Dec 16 2026" (a day below ten padded with a space)
    std::wstring time;  // "19:28:55"
};

// The build time of `module` (the program when null), in local time; empty texts when the header holds none.
BuildStamp ModuleBuildStamp(HMODULE module = nullptr);

}  // namespace ovw
