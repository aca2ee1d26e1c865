// Merging the draws of a new history into the kept one, by period.
#include <algorithm>
#include <numeric>

#include "engine/history.h"
#include "engine/period_key.h"

namespace history {
namespace {

bool AllPeriods(const History& history) {
    return std::all_of(history.draws.begin(), history.draws.end(), [](const Draw& d) { return !d.period.empty(); });
}

// The draws at lines 1, 2, 3 ..., nothing skipped: the history as saved and loaded.
History Renumbered(std::vector<Draw> draws) {
    History history;
    history.draws = std::move(draws);
    for (std::size_t i = 0; i < history.draws.size(); ++i) history.draws[i].line = static_cast<int>(i) + 1;
    return history;
}

// The draws' indices in period order, stable: the draws' own order when they are
// ordered already, as they usually are.
std::vector<std::size_t> PeriodOrder(const std::vector<Draw>& draws, std::vector<PeriodKey>& keys) {
    keys.reserve(draws.size());
    for (const Draw& draw : draws) keys.emplace_back(draw.period);
    std::vector<std::size_t> order(draws.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto less = [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; };
    if (!std::is_sorted(order.begin(), order.end(), less)) std::stable_sort(order.begin(), order.end(), less);
    return order;
}

}  // namespace

Merged Merge(const History& kept, const History& incoming) {
    Merged merged;
    if (incoming.draws.empty()) {
        merged.history = Renumbered(kept.draws);
        return merged;
    }
    const bool keyed = AllPeriods(kept) && AllPeriods(incoming);
    if (!keyed && kept.draws.empty()) {
        merged.history = Renumbered(incoming.draws);
        merged.added = incoming.draws.size();
        return merged;
    }
    if (!keyed) {
        if (SameDraws(kept, incoming)) {
            merged.history = Renumbered(kept.draws);
            merged.already = incoming.draws.size();
        } else {
            merged.outcome = MergeOutcome::Unkeyed;
        }
        return merged;
    }

    std::vector<PeriodKey> kept_keys;
    std::vector<PeriodKey> incoming_keys;
    const std::vector<std::size_t> kept_order = PeriodOrder(kept.draws, kept_keys);
    const std::vector<std::size_t> incoming_order = PeriodOrder(incoming.draws, incoming_keys);
    std::vector<Draw> draws;
    draws.reserve(kept.draws.size() + incoming.draws.size());
    const PeriodKey* last_key = nullptr;
    // The kept draw comes first of one period: an incoming one of the same period then
    // meets it as the last draw taken.
    for (std::size_t k = 0, i = 0; k < kept_order.size() || i < incoming_order.size();) {
        const bool from_kept =
            i == incoming_order.size() ||
            (k < kept_order.size() && !(incoming_keys[incoming_order[i]] < kept_keys[kept_order[k]]));
        const std::size_t at = from_kept ? kept_order[k++] : incoming_order[i++];
        const Draw& draw = from_kept ? kept.draws[at] : incoming.draws[at];
        const PeriodKey& key = from_kept ? kept_keys[at] : incoming_keys[at];
        if (last_key != nullptr && *last_key == key) {
            if (from_kept) continue;  // a period twice in the kept history: its first draw stays
            if (draw.digits == draws.back().digits) {
                ++merged.already;
            } else {
                merged.conflicts.push_back({draws.back().period, draws.back().digits, draw.digits, draw.line});
            }
            continue;
        }
        if (!from_kept) ++merged.added;
        draws.push_back(draw);
        last_key = &key;
    }
    if (!merged.conflicts.empty()) {
        merged.outcome = MergeOutcome::Conflicts;
    } else if (draws.size() > kMaxDraws) {
        merged.outcome = MergeOutcome::TooManyDraws;
    } else {
        merged.history = Renumbered(std::move(draws));
    }
    return merged;
}

}  // namespace history
