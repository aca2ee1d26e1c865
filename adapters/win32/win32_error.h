// A refused Windows API call as a C++ exception.
#pragma once

#include <windows.h>

#include <system_error>

// Throws std::system_error with the calling thread's last error and `what`, the
// name of the call that failed.
[[noreturn]] inline void ThrowLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}
