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
    const WindowsDB::CutGroup run = WindowsDB::CutGroupOf(texts);
    Cut cut;
    cut.line = run.line;
    cut.complete = run.Complete();
    // For single digits every candidate is a single digit, so the line is a split of
    // the ten digits into three groups, as the bet list reads it.
    cut.split = std::get<Bets::Split>(Bets::ParseLine(run.line));
    cut.chance_permille = 1000 - Bets::TouchingCount(cut.split);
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

}  // namespace

const Cut& CutOf(const Digits& draw) {
    return AllCuts().at(std::size_t{draw[0]} * 100 + std::size_t{draw[1]} * 10 + draw[2]);
}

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

Result Run(const history::History& history) {
    Result result;
    const std::vector<history::Draw>& draws = history.draws;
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
        row.kept = KeepsCut(cut, row.next);
        row.chance_permille = cut.chance_permille;
    }
    result.summary = Summarise(result.rows);
    result.coming = CutOf(draws.back().digits);
    return result;
}

}  // namespace backtest
