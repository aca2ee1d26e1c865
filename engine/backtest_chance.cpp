// The exact distribution of the number of rows that chance keeps, and where a kept
// count stands in it.
#include <algorithm>
#include <array>
#include <numeric>

#include "engine/backtest.h"

namespace backtest {
namespace {

// A run of a distribution: P(K = first + i) = values[i], nothing outside.
struct Piece {
    int first = 0;
    std::vector<double> values;
};

// What is left of a distribution past the point a piece is cut at, at most, as a
// share of its mode: far below any probability that is told.
constexpr double kNegligible = 1e-17;

// The binomial distribution of `trials` rows of chance `p`, from its mode outwards by
// the ratio of neighbouring terms; cut on each side where the terms left, which fall
// faster than a geometric series of the last ratio, add up to less than kNegligible.
Piece Binomial(int trials, double p) {
    if (p <= 0) return {0, {1.0}};
    if (p >= 1) return {trials, {1.0}};
    const double q = 1 - p;
    const int mode = std::clamp(static_cast<int>((trials + 1) * p), 0, trials);
    std::vector<double> up{1.0};  // mode, mode + 1, ...
    for (int k = mode; k < trials; ++k) {
        const double ratio = (trials - k) / (k + 1.0) * p / q;
        const double last = up.back();
        if (ratio < 1 && last * ratio / (1 - ratio) < kNegligible) break;
        up.push_back(last * ratio);
    }
    std::vector<double> down;  // mode - 1, mode - 2, ...
    for (int k = mode; k > 0; --k) {
        const double ratio = k / (trials - k + 1.0) * q / p;
        const double last = down.empty() ? 1.0 : down.back();
        if (ratio < 1 && last * ratio / (1 - ratio) < kNegligible) break;
        down.push_back(last * ratio);
    }
    Piece piece{mode - static_cast<int>(down.size()), {}};
    piece.values.reserve(down.size() + up.size());
    piece.values.assign(down.rbegin(), down.rend());
    piece.values.insert(piece.values.end(), up.begin(), up.end());
    const double total = std::accumulate(piece.values.begin(), piece.values.end(), 0.0);
    for (double& value : piece.values) value /= total;
    return piece;
}

Piece Convolved(const Piece& a, const Piece& b) {
    Piece sum{a.first + b.first, std::vector<double>(a.values.size() + b.values.size() - 1, 0.0)};
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const double weight = a.values[i];
        for (std::size_t j = 0; j < b.values.size(); ++j) sum.values[i + j] += weight * b.values[j];
    }
    return sum;
}

// The smallest k with P(K <= k) >= `share`; the comparison allows for the rounding
// of the sums.
int Quantile(const std::vector<double>& distribution, double share) {
    double below = 0;
    for (std::size_t k = 0; k < distribution.size(); ++k) {
        below += distribution[k];
        if (below >= share - 1e-12) return static_cast<int>(k);
    }
    return static_cast<int>(distribution.size()) - 1;
}

}  // namespace

std::vector<double> KeptDistribution(std::span<const Row> rows) {
    std::array<int, 1001> rows_of_chance{};
    for (const Row& row : rows) ++rows_of_chance.at(static_cast<std::size_t>(std::clamp(row.chance_permille, 0, 1000)));
    Piece all{0, {1.0}};
    for (std::size_t permille = 0; permille < rows_of_chance.size(); ++permille) {
        if (rows_of_chance.at(permille) == 0) continue;
        all = Convolved(all, Binomial(rows_of_chance.at(permille), static_cast<double>(permille) / 1000.0));
    }
    std::vector<double> distribution(rows.size() + 1, 0.0);
    std::copy(all.values.begin(), all.values.end(), distribution.begin() + all.first);
    return distribution;
}

Against AgainstChance(std::span<const Row> rows, int kept) {
    Against against;
    if (rows.empty()) return against;
    long long chance_sum = 0;  // thousandths
    for (const Row& row : rows) chance_sum += row.chance_permille;
    const auto count = static_cast<double>(rows.size());
    against.expected = static_cast<double>(chance_sum) / 1000.0 / count;

    const std::vector<double> distribution = KeptDistribution(rows);
    against.low = Quantile(distribution, kTail) / count;
    against.high = Quantile(distribution, 1 - kTail) / count;
    // Each tail summed from its own end, smallest terms first.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(kept, 0, static_cast<int>(rows.size())));
    const auto size = static_cast<std::ptrdiff_t>(distribution.size());
    against.p_low = std::min(1.0, std::accumulate(distribution.begin(), distribution.begin() + at + 1, 0.0));
    against.p_high = std::min(1.0, std::accumulate(distribution.rbegin(), distribution.rbegin() + (size - at), 0.0));
    if (static_cast<int>(rows.size()) < kFewestRowsForVerdict) {
        against.verdict = Verdict::TooFew;
    } else if (against.p_low < kTail) {
        against.verdict = Verdict::Below;
    } else if (against.p_high < kTail) {
        against.verdict = Verdict::Above;
    } else {
        against.verdict = Verdict::Within;
    }
    return against;
}

}  // namespace backtest
