// The moving kept rate and the exact range of chance over each window.
#include "engine/moving_rate.h"

#include <algorithm>

namespace backtest {

// Each row from first to the clipped end gets one entry: the share of kept rows among the window
// rows ending at it, with chance's expected rate and range from AgainstChance.
std::vector<std::optional<Moving>> MovingRates(std::span<const Row> rows, std::size_t window, std::size_t first,
                                               std::size_t count) {
    std::vector<std::optional<Moving>> moving;
    // A zero window would divide by zero below.
    if (window == 0 || first >= rows.size()) return moving;
    const std::size_t end = std::min(rows.size(), first + count);
    moving.reserve(end - first);
    for (std::size_t at = first; at < end; ++at) {
        // With window 10, row 8 has only 9 rows behind it and gets an empty entry; row 9 covers
        // rows 0 to 9.
        if (at + 1 < window) {
            moving.emplace_back();
            continue;
        }
        const std::span<const Row> last = rows.subspan(at + 1 - window, window);
        const auto kept =
            static_cast<int>(std::count_if(last.begin(), last.end(), [](const Row& row) { return row.kept; }));
        const Against chance = AgainstChance(last, kept);
        moving.emplace_back(
            Moving{static_cast<double>(kept) / static_cast<double>(window), chance.expected, chance.low, chance.high});
    }
    return moving;
}

}  // namespace backtest
