// The back-test of the cut on a history: for each draw and the draw after it, the
// cut-group line of the first as the main window works it out, and whether the next
// draw kept that cut; then how often it held against how often chance would hold it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/bets.h"
#include "engine/history.h"

namespace backtest {

using history::Digits;

// The cut of one draw: the line "段  组" shows for it and the group of each digit.
struct Cut {
    std::string line;      // PairText-DrawGroup-DigitPool, "36-874-01259"
    bool complete = true;  // false: a draw digit found no candidate ("无法段组！")
    // The three groups: the pair G1, the draw group G2 (shorter after "无法段组！"),
    // the rest G3.
    Bets::Split split;
    // The chance, in thousandths, that a uniformly random draw keeps the cut:
    // 1000 - 6·|G1|·|G2|·|G3|.
    int chance_permille = 0;
};

// The cut of `draw` (digits 0..9), by WindowsDB::CutGroupOf.
const Cut& CutOf(const Digits& draw);

// One draw and the draw after it.
struct Row {
    std::string period;  // of the draw; may be empty
    Digits draw{};
    std::string line;      // the cut of the draw
    bool complete = true;  // false: "无法段组！" for the draw
    Digits next{};
    bool kept = false;  // whether the next draw kept the cut
    int chance_permille = 0;
    double Chance() const { return chance_permille / 1000.0; }
};

// The last rows of the back-test: as many as there are when fewer than asked.
struct Recent {
    int rows = 0;
    int kept = 0;
};

// The rows at the end with the same outcome: kept `length` times in a row, or not.
struct Streak {
    bool kept = false;
    int length = 0;
};

struct Summary {
    int tested = 0;
    int kept = 0;
    // The mean of the rows' chances, and the range in which the kept rate of that
    // many rows falls 95 times in 100 by chance: by the normal approximation, mean ±
    // 1.96·sqrt(Σ p(1-p)) / tested, cut to 0..1. All 0 without rows.
    double expected = 0;
    double expected_low = 0;
    double expected_high = 0;
    Recent last_30;
    Recent last_100;
    int longest_not_kept = 0;
    Streak at_end;
};

struct Result {
    std::vector<Row> rows;  // oldest first
    Summary summary;
    // The cut of the newest draw: the one to bet on for the coming draw. None for an
    // empty history.
    std::optional<Cut> coming;
};

// The summary of `rows`, oldest first.
Summary Summarise(std::span<const Row> rows);

// The back-test of `history` (one row fewer than draws, none for less than two).
// Linear in the draws.
Result Run(const history::History& history);

}  // namespace backtest
