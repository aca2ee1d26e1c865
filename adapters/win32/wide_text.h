// Conversions between the program's UTF-8 texts and the UTF-16 texts of the Windows
// wide-character API.
#pragma once

#include <string>
#include <string_view>

// Lenient both ways: a byte that is no UTF-8, or a lone surrogate, becomes U+FFFD,
// so no text is ever refused. Throws std::length_error beyond 2^31 units.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
