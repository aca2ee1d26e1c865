// The words of the general error report that every adapter shows when a handler
// stops on an error.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// Title of the error report box: the program's title.
inline constexpr std::string_view kErrorReportTitle = "段组";

// A clear Simplified Chinese text for `error`: for a bad input it names the input
// and the allowed range. Never throws.
std::string ErrorReportText(const std::exception& error) noexcept;
