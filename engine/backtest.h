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

// Where a count of kept rows stands against chance.
enum class Verdict {
    TooFew,  // fewer than kFewestRowsForVerdict rows: the range alone, no verdict
    Below,   // so few kept that chance gives at most as few less often than kTail
    Within,
    Above,  // so many kept that chance gives at least as many less often than kTail
};

inline constexpr int kFewestRowsForVerdict = 20;
inline constexpr double kTail = 0.025;  // each side of the 95 % range

// How the kept count of some rows stands against chance, worked exactly: the number
// of rows that random draws keep, K, is a sum of independent trials, one per row
// with that row's chance (KeptDistribution).
struct Against {
    double expected = 0;  // the mean of the rows' chances; 0 without rows
    // The 95 % range of the kept rate: from the smallest k with P(K <= k) >= kTail to
    // the smallest k with P(K <= k) >= 1 - kTail, over the rows. 0 to 0 without rows.
    double low = 0;
    double high = 0;
    double p_low = 1;   // P(K <= kept): the chance of a result at least as low
    double p_high = 1;  // P(K >= kept): the chance of a result at least as high
    Verdict verdict = Verdict::TooFew;
};

// The last rows of the back-test: as many as there are when fewer than asked.
struct Recent {
    int rows = 0;
    int kept = 0;
    Against chance;
};

// The rows at the end with the same outcome: kept `length` times in a row, or not.
struct Streak {
    bool kept = false;
    int length = 0;
};

struct Summary {
    int tested = 0;
    int kept = 0;
    Against chance;  // of all rows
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

// The distribution of the number of `rows` that random draws keep: P(K = k) for k = 0
// .. rows.size(). The rows' chances take few values, so it is the convolution of one
// binomial distribution per value, each worked outwards from its mode and cut where
// what is left of it is below 1e-17; the error of any tail probability is far below
// 1e-9. Time about the number of distinct chances times their spread.
std::vector<double> KeptDistribution(std::span<const Row> rows);

// Where `kept` of `rows` stands against chance.
Against AgainstChance(std::span<const Row> rows, int kept);

// The summary of `rows`, oldest first.
Summary Summarise(std::span<const Row> rows);

// The back-test of `history` (one row fewer than draws, none for less than two).
// Linear in the draws.
Result Run(const history::History& history);

}  // namespace backtest
