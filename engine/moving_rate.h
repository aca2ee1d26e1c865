// The kept rate of a back-test over a moving window of rows, beside the rate chance
// gives there and its exact 95 % range: what the rate chart draws.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/backtest.h"

namespace backtest {

struct Moving {
    double rate = 0;      // kept rows / window
    double expected = 0;  // the mean of the rows' chances
    // The central 95 % range of the kept rate that chance gives those rows: from the
    // smallest count k with P(K <= k) >= 2.5 % to the smallest with P(K <= k) >=
    // 97.5 %, over the window; K the number of rows chance keeps, each row a trial
    // of its own chance.
    double low = 0;
    double high = 0;
    bool operator==(const Moving&) const = default;
};

// For each row in [first, first + count) (clipped to the rows), the moving figures
// of the `window` rows that end with it; nothing for a row before the first whole
// window. Time O(count · window²), whatever the number of rows.
std::vector<std::optional<Moving>> MovingRates(std::span<const Row> rows, std::size_t window, std::size_t first,
                                               std::size_t count);

}  // namespace backtest
