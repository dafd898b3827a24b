// The two string exports: callers place a string object in their own memory and get this library's operations.
#include "langinfo/win/Internal.h"

extern "C" {

void WINAPI KeyInitStr(ovkey::Str8* s) { ovkey::InitStr(s); }

void WINAPI KeyInitWStr(ovkey::Str16* s) { ovkey::InitStr(s); }

}  // extern "C"
