// Conversions between the program's UTF-8 texts and the UTF-16 texts of the Windows
// wide-character API.
#pragma once

#include <string>
#include <string_view>

// Throw std::system_error when Windows refuses the conversion (invalid input).
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
