/*
 * Turns the exception being handled into one line of text and sends it to the debug output,
 * without letting a further exception out.
 */
#include "compat/win/FailureLog.h"

#include <windows.h>

#include <cstdio>

namespace ovw {

void FormatFailure(char* out, size_t size, const char* where, const std::exception_ptr& failure) noexcept {
    if (!out || size == 0) return;
    const char* what = "unknown failure";
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            // The text lives in the exception, which `failure` keeps alive.
            what = e.what();
        } catch (...) {
            // An exception's type can be learned only by throwing it again, so anything not
            // derived from std::exception ends here.
            what = "unknown failure";
        }
    }
    std::snprintf(out, size, "%s: %s\n", where ? where : "(unnamed)", what ? what : "");
}

void LogFailure(const char* where) noexcept {
    // A fixed buffer on the stack needs no heap memory, which may be what has just run out.
    char line[512];
    FormatFailure(line, sizeof line, where, std::current_exception());
    OutputDebugStringA(line);
}

}  // namespace ovw
