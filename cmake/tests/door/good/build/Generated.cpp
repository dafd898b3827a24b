// Fills a global function pointer by an export lookup during static initialisation.
FARPROC f = GetProcAddress(nullptr, "never walked");
