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
    // The 95 % range of the kept rate that chance gives those rows (AgainstChance).
    double low = 0;
    double high = 0;
    bool operator==(const Moving&) const = default;
};

// For each row in [first, first + count) (clipped to the rows), the moving figures
// of the `window` rows that end with it; nothing for a row before the first whole
// window. Time about `count` times the window, whatever the number of rows.
std::vector<std::optional<Moving>> MovingRates(std::span<const Row> rows, std::size_t window, std::size_t first,
                                               std::size_t count);

}  // namespace backtest
