// The figures under the trend chart (走势图): for each position and digit, how often
// it was drawn against how often chance draws it, and how long it has gone and at
// most went undrawn (遗漏), with the chance of missing that long.
#pragma once

#include <array>
#include <cmath>

#include "engine/history.h"

namespace trend {

// The chance that a given digit stands at a given position of a random draw.
inline constexpr double kDigitChance = 0.1;

struct DigitFigures {
    int drawn = 0;         // draws with the digit at the position
    int current_miss = 0;  // draws since it was last there (all of them when never)
    int longest_miss = 0;  // the longest run of draws without it
    bool operator==(const DigitFigures&) const = default;
};

// [position][digit]: positions 百位, 十位, 个位.
using Figures = std::array<std::array<DigitFigures, 10>, 3>;

// The figures of `history`'s draws. Linear in the draws.
Figures FiguresOf(const history::History& history);

// The chance that a digit misses `draws` given draws in a row, each independent:
// (1 - p)^draws with p = kDigitChance.
inline double MissChance(int draws) { return std::pow(1 - kDigitChance, draws); }

}  // namespace trend
