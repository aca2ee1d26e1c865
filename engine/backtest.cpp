// The back-test: the cut of every draw of a history, whether the next draw kept it,
// and the summary against chance.
#include "engine/backtest.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/windows_db.h"

namespace backtest {
namespace {

Cut WorkCut(const Digits& draw) {
    WindowsDB::Draw texts;
    for (std::size_t i = 0; i < 3; ++i) texts.at(i) = std::string(1, static_cast<char>('0' + draw.at(i)));
    // For single digits every candidate is a single digit, so the line is a split of
    // the ten digits into three groups.
    Bets::Reading reading = std::get<Bets::Reading>(Bets::ReadDraw(texts));
    Cut cut;
    cut.line = std::move(reading.line);
    cut.complete = std::none_of(reading.without_candidate.begin(), reading.without_candidate.end(),
                                [](bool missing) { return missing; });
    cut.split = std::move(reading.split);
    cut.chance_permille = Bets::KeptCount(cut.split);
    return cut;
}

// The cuts of all thousand draws, worked once. On the heap: as a static array the
// compiler may build the whole table at compile time and store its 144 KB in the
// program.
const std::vector<Cut>& AllCuts() {
    static const std::vector<Cut> cuts = [] {
        std::vector<Cut> all(1000);
        for (std::size_t n = 0; n < all.size(); ++n) {
            all.at(n) = WorkCut({static_cast<std::uint8_t>(n / 100), static_cast<std::uint8_t>(n / 10 % 10),
                                 static_cast<std::uint8_t>(n % 10)});
        }
        return all;
    }();
    return cuts;
}

// The rule of the bet list: `next` keeps `cut` unless its digits touch all three
// groups.
bool KeepsCut(const Cut& cut, const Digits& next) {
    return Bets::KeepsCut(cut.split, {static_cast<char>('0' + next[0]), static_cast<char>('0' + next[1]),
                                      static_cast<char>('0' + next[2])});
}

Recent LastRows(std::span<const Row> rows, std::size_t count) {
    const std::span<const Row> last = rows.last(std::min(count, rows.size()));
    Recent recent;
    recent.rows = static_cast<int>(last.size());
    recent.kept = static_cast<int>(std::count_if(last.begin(), last.end(), [](const Row& row) { return row.kept; }));
    recent.chance = AgainstChance(last, recent.kept);
    return recent;
}

std::size_t NumberOf(const Digits& draw) { return std::size_t{draw[0]} * 100 + std::size_t{draw[1]} * 10 + draw[2]; }

}  // namespace

const Cut& CutOf(const Digits& draw) { return AllCuts().at(NumberOf(draw)); }

Summary Summarise(std::span<const Row> rows) {
    Summary summary;
    if (rows.empty()) return summary;
    int not_kept_run = 0;
    for (const Row& row : rows) {
        if (row.kept) {
            ++summary.kept;
            not_kept_run = 0;
        } else {
            summary.longest_not_kept = std::max(summary.longest_not_kept, ++not_kept_run);
        }
        if (row.kept == summary.at_end.kept) {
            ++summary.at_end.length;
        } else {
            summary.at_end = {row.kept, 1};
        }
    }
    summary.tested = static_cast<int>(rows.size());
    summary.chance = AgainstChance(rows, summary.kept);
    summary.last_30 = LastRows(rows, 30);
    summary.last_100 = LastRows(rows, 100);
    return summary;
}

namespace {

// The back-test of `draws`: `judge(cut, row)` says whether the row's next draw kept
// what the row's draw gives, and at what chance.
template <typename Judge>
Result RunWith(const std::vector<history::Draw>& draws, Judge judge) {
    Result result;
    if (draws.empty()) return result;
    result.rows.reserve(draws.size() - 1);
    for (std::size_t n = 0; n + 1 < draws.size(); ++n) {
        const Cut& cut = CutOf(draws[n].digits);
        Row& row = result.rows.emplace_back();
        row.period = draws[n].period;
        row.draw = draws[n].digits;
        row.line = cut.line;
        row.complete = cut.complete;
        row.next = draws[n + 1].digits;
        judge(cut, row);
    }
    result.summary = Summarise(result.rows);
    result.coming = CutOf(draws.back().digits);
    return result;
}

}  // namespace

Result Run(const history::History& history) {
    return RunWith(history.draws, [](const Cut& cut, Row& row) {
        row.kept = KeepsCut(cut, row.next);
        row.chance_permille = cut.chance_permille;
    });
}

Result Run(const history::History& history, const plan::Plan& plan) {
    // A plan sifts the same for every draw with the same digits: at most once each.
    std::vector<std::optional<plan::Sieve>> sieves(1000);
    return RunWith(history.draws, [&](const Cut& cut, Row& row) {
        std::optional<plan::Sieve>& sieve = sieves.at(NumberOf(row.draw));
        if (!sieve) {
            const Bets::Reading last{cut.line, cut.split, {}, true};
            // With the last draw given, sifting a plan that reads cannot fail.
            sieve = std::get<plan::Sieve>(plan::Sift(plan, &last));
        }
        plan::Verdict verdict = plan::Judge(*sieve, static_cast<int>(NumberOf(row.next)));
        row.kept = verdict.kept;
        row.broken = std::move(verdict.broken);
        row.chance_permille = sieve->kept.Count();
    });
}

}  // namespace backtest
