// How duanzu-cli reads a history: a file by its name, whatever its characters, or
// standard input, never more than a history may hold.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/cli/cli.h"

#ifdef _WIN32
// UTF-8 and the UTF-16 of Windows' own functions.
std::wstring Widen(std::string_view narrow);
std::string Narrow(std::wstring_view wide);
#endif

// The bytes of a history file, or of standard input for "-": at most
// history::kMaxTextBytes + 1 of them, so that a larger one is told without being
// read. A failed run, with the sentence that says why, when it cannot be read.
std::variant<std::string, Outcome> ReadHistoryBytes(const std::string& name);
