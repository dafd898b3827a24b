// What the programs' About boxes show. When a module was built: the time its linker stamped into the module's
// header, read at run time so that no source carries the time it was compiled (a source that did would be
// compiled afresh on every build). The running program's version, and the memory and disk space free.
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

// " a.b.c.d" from the running program's version resource: its file version, or its product version with
// `product`; empty when it has none.
std::wstring ProgramVersion(bool product = false);

// Free physical memory in KB; free space of the current folder's drive in MB (counted in 64 bits: a large
// drive's free bytes do not fit in 32). 0 when the system does not say.
unsigned long long FreeMemoryKB();
unsigned long long FreeDiskMB();

}  // namespace ovw
