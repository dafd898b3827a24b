/*
 * Tells whether export ordinal 3 and the export "Start" resolve to one address.
 */
#include <windows.h>
bool SameExport(HMODULE m) { return GetProcAddress(m, MAKEINTRESOURCEA(3)) == GetProcAddress(m, "Start"); }
