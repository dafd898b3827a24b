// Failures caught where nothing may unwind (window and dialog procedures, exports, timer and hook callbacks)
// whose callers have no way to hear of them: each is written as one line to the system's debug output, which a
// debugger, a debug-output viewer or Wine's debug channel (WINEDEBUG=+debugstr) shows.
#pragma once

#include <cstddef>
#include <exception>

namespace ovw {

// Inside a catch block: writes "<where>: <what the failure says>" for the exception being handled.
void LogFailure(const char* where) noexcept;

// The line LogFailure writes for `failure`, cut to fit `size` bytes with its terminating zero; a failure that
// is no std::exception (or none at all) reads "unknown failure".
void FormatFailure(char* out, size_t size, const char* where, const std::exception_ptr& failure) noexcept;

}  // namespace ovw
