// The cut-group engine (module WindowsDB): the grouping state shared by the window's
// commands, the complement-pair table, the removal of digits from the pool and the
// assignment of one draw digit to the draw group.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "platform/ui_ops.h"

namespace WindowsDB {

// The four values through which the commands and AssignDrawDigit build one cut
// group. The program owns one for its lifetime; nothing saves or resets it except
// the commands. A text never set is the empty text.
struct State {
    std::string DigitPool;  // digits no group has taken yet, ascending, none twice
    std::string PairText;   // the complement pair, smaller digit first ("36")
    std::string DrawGroup;  // the placed candidates' decimal texts, in order placed
    SmallInt SumTail = 0;   // last decimal digit of the draw's sum, 0..9
};

inline constexpr std::string_view kFullPool = "0123456789";

// One row of ComplementPairs: the pair for a sum tail t (t and 9 - t, smaller
// first) and the two one-digit texts to take out of the pool, in that order.
struct ComplementPair {
    std::string_view pair;
    std::string_view first_removed;
    std::string_view second_removed;
};

// Indexed by the sum tail 0..9; mirrored tails share a row's values.
inline constexpr std::array<ComplementPair, 10> ComplementPairs = {{
    {"09", "0", "9"},
    {"18", "1", "8"},
    {"27", "2", "7"},
    {"36", "3", "6"},
    {"45", "4", "5"},
    {"45", "4", "5"},
    {"36", "3", "6"},
    {"27", "2", "7"},
    {"18", "1", "8"},
    {"09", "0", "9"},
}};

// Removes every occurrence of `text` from DigitPool, left to right without
// overlap; the other characters keep their order. Removing "" changes nothing.
void RemoveFromPool(State& state, std::string_view text);

// The decimal texts of the six candidates C1..C6 of the draw digit `draw`, in the
// order they are tried; an unset C5 is the empty text. Throws as AssignDrawDigit.
std::array<std::string, 6> CandidateTexts(std::string_view draw);

// Derives the six candidates of the draw digit `draw` and moves the first whose
// decimal text is in DigitPool to the end of DrawGroup. When none is, shows
// "无法段组！" titled "系统提示" through `ui` and changes nothing. Throws
// ConversionError or OverflowError (nothing changed) when `draw` does not convert
// or 9 - draw leaves the 16-bit range.
void AssignDrawDigit(State& state, UiOps& ui, std::string draw);

inline constexpr std::string_view kNoGroupMessage = "无法段组！";
inline constexpr std::string_view kNoGroupTitle = "系统提示";

}  // namespace WindowsDB
