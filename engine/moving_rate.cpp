// The moving kept rate and the exact range of chance over each window.
#include "engine/moving_rate.h"

#include <algorithm>

namespace backtest {
namespace {

// The central 95 % range of K, the number of `rows` that chance keeps, as counts:
// the distribution of a sum of independent trials, one per row, built trial by
// trial.
std::pair<std::size_t, std::size_t> Range(std::span<const Row> rows, std::vector<double>& distribution) {
    distribution.assign(rows.size() + 1, 0.0);
    distribution[0] = 1.0;
    std::size_t top = 0;
    for (const Row& row : rows) {
        const double p = row.Chance();
        ++top;
        for (std::size_t k = top; k > 0; --k) distribution[k] = distribution[k] * (1 - p) + distribution[k - 1] * p;
        distribution[0] *= 1 - p;
    }
    std::size_t low = rows.size();
    std::size_t high = rows.size();
    double below = 0;  // P(K <= k)
    bool low_found = false;
    for (std::size_t k = 0; k <= rows.size(); ++k) {
        below += distribution[k];
        if (!low_found && below >= 0.025) {
            low = k;
            low_found = true;
        }
        if (below >= 0.975) {
            high = k;
            break;
        }
    }
    return {low, high};
}

}  // namespace

std::vector<std::optional<Moving>> MovingRates(std::span<const Row> rows, std::size_t window, std::size_t first,
                                               std::size_t count) {
    std::vector<std::optional<Moving>> moving;
    if (window == 0 || first >= rows.size()) return moving;
    const std::size_t end = std::min(rows.size(), first + count);
    moving.reserve(end - first);
    std::vector<double> distribution;
    for (std::size_t at = first; at < end; ++at) {
        if (at + 1 < window) {
            moving.emplace_back();
            continue;
        }
        const std::span<const Row> last = rows.subspan(at + 1 - window, window);
        Moving figures;
        double chances = 0;
        std::size_t kept = 0;
        for (const Row& row : last) {
            chances += row.Chance();
            kept += row.kept ? 1 : 0;
        }
        const auto size = static_cast<double>(window);
        figures.rate = static_cast<double>(kept) / size;
        figures.expected = chances / size;
        const auto [low, high] = Range(last, distribution);
        figures.low = static_cast<double>(low) / size;
        figures.high = static_cast<double>(high) / size;
        moving.emplace_back(figures);
    }
    return moving;
}

}  // namespace backtest
