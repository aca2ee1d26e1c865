// How duanzu-cli reads its input and writes its chart files: a file by its name,
// whatever its characters, or standard input, never more than a history may hold;
// a file written whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/cli/cli.h"

// The bytes of a history or plan file, or of standard input for "-": at most
// history::kMaxTextBytes + 1 of them, so that a larger one is told without being
// read. A failed run, with the sentence that says why, when it cannot be read.
std::variant<std::string, Outcome> ReadInputBytes(const std::string& name);

// Writes `bytes` to the file `name` in one step: to a temporary file beside it, then
// renamed over it, so that a failure or a kill leaves the file as it was and no
// half-written one. The sentence that says why, naming the file, when it cannot be
// written.
std::optional<std::string> WriteWhole(const std::string& name, std::string_view bytes);
