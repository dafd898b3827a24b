// Folders and programs of the build that a test reads. The test run hands them over in the environment (the
// build sets them on every test it registers), so that no test is compiled with a path of the tree it was built
// in and a clone in another folder compiles the very same objects.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ovtest {

inline const char* Env(const char* name) { return std::getenv(name); }
#ifdef _WIN32
// Windows tests read their paths wide (Wine hands the test run's environment over as it stands).
inline const wchar_t* Env(const wchar_t* name) { return _wgetenv(name); }
#endif

// The value of environment variable `name`. A test program started without it (by hand) stops here with a
// note of what to set.
template <class Char>
std::basic_string<Char> EnvPath(const Char* name) {
    const Char* value = Env(name);
    if (!value || !*value) {
        std::string narrow;
        for (const Char* c = name; *c; ++c) narrow.push_back(char(*c));
        std::fprintf(stderr, "%s is not set: run the test through ctest, which sets it, or set it by hand\n",
                     narrow.c_str());
        std::exit(2);
    }
    return value;
}

}  // namespace ovtest
