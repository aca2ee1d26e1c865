// Reading a history of draws from pasted or opened text, and putting it in order.
#include "engine/history.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "engine/history_read.h"
#include "engine/period_key.h"
#include "engine/text.h"

namespace history {
namespace {

// Orders draws that all have a period by period and drops the later repeats of a
// draw; PeriodTwice for the first period in order given with different digits.
std::optional<Fault> OrderByPeriod(std::vector<Draw>& draws) {
    std::vector<PeriodKey> keys;
    keys.reserve(draws.size());
    for (const Draw& draw : draws) keys.emplace_back(draw.period);
    std::vector<std::size_t> order(draws.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable: of one period, the draw of the earlier line comes first. Results pages
    // list the newest draw first or last, so the sort is mostly one of these shortcuts.
    const auto less = [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; };
    const auto not_falling = [&](std::size_t a, std::size_t b) { return !(keys[b] < keys[a]); };
    if (!std::is_sorted(order.begin(), order.end(), less)) {
        if (std::adjacent_find(order.begin(), order.end(), not_falling) == order.end()) {
            std::reverse(order.begin(), order.end());  // newest first, no period twice
        } else {
            std::stable_sort(order.begin(), order.end(), less);
        }
    }

    std::vector<Draw> ordered;
    ordered.reserve(draws.size());
    std::size_t head = 0;  // the first draw of the current period
    for (const std::size_t at : order) {
        if (!ordered.empty() && keys[at] == keys[head]) {
            const Draw& first = ordered.back();
            if (draws[at].digits != first.digits) {
                Fault fault{FaultKind::PeriodTwice};
                fault.period = first.period;
                fault.first_line = first.line;
                fault.second_line = draws[at].line;
                fault.first_digits = first.digits;
                fault.second_digits = draws[at].digits;
                return fault;
            }
            continue;
        }
        head = at;
        ordered.push_back(draws[at]);  // a copy: the keys look into the periods of `draws`
    }
    draws = std::move(ordered);
    return std::nullopt;
}

// The draws found put in order (history.h); the draws without a period among draws
// with one set aside among the skipped lines, in the order of the text.
std::variant<History, Fault> Arrange(read::Found found, Order order) {
    History history;
    const bool any_period =
        std::any_of(found.draws.begin(), found.draws.end(), [](const Draw& d) { return !d.period.empty(); });
    if (!any_period) {
        history.draws = std::move(found.draws);
        if (order == Order::NewestFirst) std::reverse(history.draws.begin(), history.draws.end());
        history.skipped = std::move(found.skipped);
        return history;
    }

    std::vector<Skipped> unplaced;
    std::vector<std::size_t> unplaced_ordinals;
    for (std::size_t i = 0; i < found.draws.size(); ++i) {
        Draw& draw = found.draws[i];
        if (!draw.period.empty()) {
            history.draws.push_back(std::move(draw));
            continue;
        }
        unplaced.push_back({draw.line, std::move(found.draw_texts[i]), SkipReason::NoPeriod});
        unplaced_ordinals.push_back(found.draw_ordinals[i]);
    }
    if (found.skipped.size() + unplaced.size() > kMaxSkipped) return Fault{FaultKind::TooManySkipped};
    history.skipped.reserve(found.skipped.size() + unplaced.size());
    for (std::size_t a = 0, b = 0; a < found.skipped.size() || b < unplaced.size();) {
        const bool from_found =
            b == unplaced.size() || (a < found.skipped.size() && found.skipped_ordinals[a] < unplaced_ordinals[b]);
        history.skipped.push_back(from_found ? std::move(found.skipped[a++]) : std::move(unplaced[b++]));
    }
    if (std::optional<Fault> fault = OrderByPeriod(history.draws)) return *std::move(fault);
    return history;
}

}  // namespace

std::variant<History, Fault> Import(std::string_view text, Order order) {
    if (text.size() > kMaxTextBytes) {
        Fault fault{FaultKind::TooLong};
        fault.size = text.size();
        return fault;
    }
    std::string decoded;
    text = text::FileText(text, decoded);
    read::Found found;
    bool within = true;
    switch (read::ReadJson(text, found)) {
        case read::JsonOutcome::NotJson: within = read::ReadLines(text, found); break;
        case read::JsonOutcome::Read: break;
        case read::JsonOutcome::Stopped: within = false; break;
    }
    if (!within) return Fault{*found.fault};
    return Arrange(std::move(found), order);
}

std::string Normalised(const History& history) {
    // Sized once and written in place: on the page each append that may throw is a
    // trip through JavaScript, and a kept history holds up to 100,000 lines.
    std::size_t size = 0;
    for (const Draw& draw : history.draws) size += (draw.period.empty() ? 0 : draw.period.size() + 1) + 4;
    std::string text(size, '\n');
    char* out = text.data();
    for (const Draw& draw : history.draws) {
        if (!draw.period.empty()) {
            out = std::copy(draw.period.begin(), draw.period.end(), out);
            *out++ = ' ';
        }
        for (const std::uint8_t digit : draw.digits) *out++ = static_cast<char>('0' + digit);
        ++out;  // the line end, there already
    }
    return text;
}

bool SameDraws(const History& a, const History& b) {
    return std::equal(a.draws.begin(), a.draws.end(), b.draws.begin(), b.draws.end(),
                      [](const Draw& x, const Draw& y) { return x.period == y.period && x.digits == y.digits; });
}

}  // namespace history
