// Three calls with the calling convention of the suite's exports, at the ordinals of OrdinalTestLib.def.
#include <windows.h>

extern "C" {
int WINAPI AddOne(int n) { return n + 1; }
int WINAPI Twice(int n, int m) { return 2 * n + m; }
const wchar_t* WINAPI NamedAnswer() { return L"twelve"; }
}
