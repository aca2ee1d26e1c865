// The cut-group engine (module WindowsDB): the grouping state shared by the window's
// commands and every rule that builds a cut group from it: the complement pair of
// the draw's sum, the assignment of one draw digit to the draw group, and the line
// that shows the result. It reports outcomes and errors; showing them is the window's
// affair.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/numbers.h"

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

// The texts of the three draw digits, first to third, as the user typed them.
using Draw = std::array<std::string, 3>;

// Which draw digit the text at `index` (0..2) of a Draw is, for its errors.
constexpr Quantity DrawQuantity(std::size_t index) {
    constexpr std::array<Quantity, 3> kDraws = {Quantity::FirstDraw, Quantity::SecondDraw, Quantity::ThirdDraw};
    return kDraws.at(index);
}

// Removes every occurrence of `text` from DigitPool, left to right without
// overlap; the other characters keep their order. Removing "" changes nothing.
void RemoveFromPool(State& state, std::string_view text);

// The cut-group command's first steps: a full pool and an empty draw group.
void StartCutGroup(State& state);

// The pair-only command's first step: a full pool; the draw group stays.
void RefillPool(State& state);

// Converts the second draw digit, then the first, adds them, then converts and
// adds the third (this order decides which error a bad draw reports); stores the
// sum's last decimal digit in SumTail and its row of ComplementPairs in PairText,
// and takes both pair digits out of the pool. Throws ConversionError or
// OverflowError naming the draw digit or the sum; nothing has changed then.
void TakeComplementPair(State& state, const Draw& draw);

// The decimal texts of the six candidates C1..C6 of the draw digit `draw`, in the
// order they are tried; an unset C5 is the empty text. Throws as AssignDrawDigit.
std::array<std::string, 6> CandidateTexts(std::string_view draw, Quantity quantity = Quantity::Unnamed);

// Derives the six candidates of the draw digit `draw` and moves the first whose
// decimal text is in DigitPool to the end of DrawGroup. Returns false, changing
// nothing, when none is: the caller tells the user that the draw has no cut group.
// Throws ConversionError or OverflowError, naming `quantity`, when `draw` does not
// convert or 9 - draw leaves the 16-bit range; nothing has changed then.
[[nodiscard]] bool AssignDrawDigit(State& state, std::string_view draw, Quantity quantity = Quantity::Unnamed);

// The cut-group line: PairText, "-", DrawGroup, "-", DigitPool ("36-874-01259").
std::string CutGroupLine(const State& state);

// The outcome of one cut-group run on a fresh state, as "段  组" works it out.
struct CutGroup {
    std::string line;
    // The draw digits, by index 0..2, for which no candidate was left ("无法段组！");
    // their part of the draw group is missing from the line.
    std::array<bool, 3> without_candidate{};
    bool Complete() const { return !without_candidate[0] && !without_candidate[1] && !without_candidate[2]; }
};

// A whole cut-group run of `draw` on a state of its own: the pool refilled, the
// draw group emptied, the complement pair taken and each draw digit assigned in
// turn. Throws as TakeComplementPair and AssignDrawDigit.
CutGroup CutGroupOf(const Draw& draw);

}  // namespace WindowsDB
