// UTF-8 to UTF-16 and back through MultiByteToWideChar and WideCharToMultiByte; line
// ends for Windows and back.
#include "adapters/win32/wide_text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

#include "adapters/win32/win32_error.h"

namespace {

int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("text too long for the Windows API");
    }
    return static_cast<int>(size);
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = CheckedLength(utf8.size());
    // Without MB_ERR_INVALID_CHARS invalid bytes become U+FFFD: an error report that
    // quotes a bad paste is shown, not lost.
    const int wide_length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (wide_length == 0) ThrowLastError("MultiByteToWideChar");
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wide_length) == 0) {
        ThrowLastError("MultiByteToWideChar");
    }
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = CheckedLength(utf16.size());
    // Without WC_ERR_INVALID_CHARS: a lone surrogate typed into a box becomes U+FFFD
    // instead of making the box unreadable.
    const int narrow_length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrow_length == 0) ThrowLastError("WideCharToMultiByte");
    std::string narrow(static_cast<std::size_t>(narrow_length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), narrow_length, nullptr, nullptr) == 0) {
        ThrowLastError("WideCharToMultiByte");
    }
    return narrow;
}

std::wstring WithWindowsLineEnds(std::wstring_view text) {
    std::wstring wide;
    wide.reserve(text.size() + text.size() / 8 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) wide += L'\r';
        wide += text[i];
    }
    return wide;
}

std::wstring WithoutCarriageReturns(std::wstring_view text) {
    std::wstring plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        plain += text[i];
    }
    return plain;
}
