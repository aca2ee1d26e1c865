// A refused Windows API call as a C++ exception.
#pragma once

#include <windows.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

// The call that Windows refused and the system's error code, worded for the error
// report ("SetFocus 失败（错误代码 5）"). Not std::system_error: its message
// tables and formatting add some 6 KB to DuanZu.exe.
class WindowsError : public std::runtime_error {
  public:
    WindowsError(const char* call, DWORD code) : std::runtime_error(Message(call, code)) {}

  private:
    static std::string Message(const char* call, DWORD code) {
        std::array<char, 16> digits{};
        const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), code);
        return std::string(call) + " 失败（错误代码 " + std::string(digits.data(), written.ptr) + "）";
    }
};

// Throws WindowsError with the calling thread's last error and `call`, the name of
// the call that failed.
[[noreturn]] inline void ThrowLastError(const char* call) { throw WindowsError(call, GetLastError()); }
