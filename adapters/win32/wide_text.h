// Conversions between the program's UTF-8 texts and the UTF-16 texts of the Windows
// wide-character API, and between the program's line ends and Windows'.
#pragma once

#include <string>
#include <string_view>

// Lenient both ways: a byte that is no UTF-8, or a lone surrogate, becomes U+FFFD,
// so no text is ever refused. Throws std::length_error beyond 2^31 units.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// "\n" as Windows' line end "\r\n" (one already there stays as it is), and back.
std::wstring WithWindowsLineEnds(std::wstring_view text);
std::wstring WithoutCarriageReturns(std::wstring_view text);
