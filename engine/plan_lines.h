// Inside the plans (plan.cpp, plan_lines.cpp): the text of a plan's lines made
// plain for the readers of its values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plan::lines {

// `line` with every blank (text::IsBlank, the invisible characters among them) as
// " ", the full-width forms as their ASCII characters, and the other dashes, the
// range marks (〜, 至) and the ideographic comma as their ASCII forms; everything
// else as it is.
std::string Folded(std::string_view line);

// `text` without the blanks (" ") at its ends.
std::string_view TrimmedBlanks(std::string_view text);

bool IsDigit(char c);
bool IsRangeMark(char c);
bool IsSeparator(char c);

// Folded values with the blanks around range marks and colons taken out, so that
// "10 - 18" and "2 : 1" read as one value each.
std::string Tightened(std::string_view values);

// The values of a line, split at blanks and commas.
std::vector<std::string_view> Items(std::string_view values);

// A run of ASCII digits at the start of `text` and its value, which stops growing
// past 1000 (every range ends below that).
struct Run {
    std::size_t length = 0;
    int value = 0;
};
Run DigitRun(std::string_view text);

}  // namespace plan::lines
