// The words of the general error report that the window shows when a handler stops
// on an error: made once here, shown alike by every adapter.
#pragma once

#include <exception>
#include <string>
#include <string_view>

struct ErrorReport {
    std::string title;  // the caption of the window that reports
    std::string text;   // at most a few hundred bytes, valid UTF-8, whatever the error
};

// A clear Simplified Chinese report of `error`: for a bad input it names the box or
// the sum and the allowed range, and quotes a short excerpt of what was typed.
// Titled `title`, the reporting window's caption (the main window's by default).
// Never throws (out of memory gives an empty text).
ErrorReport ReportFor(const std::exception_ptr& error, std::string_view title = "段组") noexcept;
