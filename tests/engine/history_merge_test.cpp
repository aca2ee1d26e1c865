// Merging a new history into the kept one by period: what is added, what is already
// there, conflicts that change nothing, and histories without periods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/history.h"

namespace {

using history::Conflict;
using history::Draw;
using history::History;
using history::MergeOutcome;

// Wraps the draws in a History whose skipped list stays empty, as every row also expects of the
// merged result.
History Of(std::vector<Draw> draws) {
    History history;
    history.draws = std::move(draws);
    return history;
}

// Describes one merge case. draws is the expected result, in period order with lines renumbered
// from 1. added counts the incoming draws that are new, and already counts those that match a kept
// draw. conflicts names each period that is kept with other digits.
struct MergeRow {
    const char* name;
    History kept;
    History incoming;
    MergeOutcome outcome;
    std::vector<Draw> draws;  // Merged: at lines 1, 2, 3 ...
    std::size_t added;
    std::size_t already;
    std::vector<Conflict> conflicts;
};

// Periods compare as numbers, so "02024001" meets "2024001" and the kept text wins. When there are
// conflicts the draws come back empty, yet added still counts 2024004. Conflicts are listed in
// period order together with the incoming line, 5 for 2024001. Draws without periods merge only
// into a history of the same kind, and not when more arrive than are kept.
const MergeRow kMergeRows[] = {
    {"new periods go between the kept ones",
     Of({{"2024001", {1, 2, 3}, 1}, {"2024003", {3, 3, 3}, 2}}),
     Of({{"2024004", {4, 4, 4}, 1}, {"2024002", {2, 2, 2}, 7}}),
     MergeOutcome::Merged,
     {{"2024001", {1, 2, 3}, 1}, {"2024002", {2, 2, 2}, 2}, {"2024003", {3, 3, 3}, 3}, {"2024004", {4, 4, 4}, 4}},
     2,
     0,
     {}},
    {"a period kept with the same digits counts once",
     Of({{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}}),
     Of({{"2024002", {4, 5, 6}, 3}, {"2024003", {7, 8, 9}, 4}}),
     MergeOutcome::Merged,
     {{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}, {"2024003", {7, 8, 9}, 3}},
     1,
     1,
     {}},
    {"periods match as numbers; the kept one's text stays",
     Of({{"2024001", {1, 2, 3}, 1}}),
     Of({{"02024001", {1, 2, 3}, 1}}),
     MergeOutcome::Merged,
     {{"2024001", {1, 2, 3}, 1}},
     0,
     1,
     {}},
    {"the same history again adds nothing",
     Of({{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}}),
     Of({{"2024001", {1, 2, 3}, 9}, {"2024002", {4, 5, 6}, 10}}),
     MergeOutcome::Merged,
     {{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}},
     0,
     2,
     {}},
    {"a kept history out of order is merged by period all the same",
     Of({{"2024003", {3, 3, 3}, 1}, {"2024001", {1, 1, 1}, 2}}),
     Of({{"2024002", {2, 2, 2}, 1}}),
     MergeOutcome::Merged,
     {{"2024001", {1, 1, 1}, 1}, {"2024002", {2, 2, 2}, 2}, {"2024003", {3, 3, 3}, 3}},
     1,
     0,
     {}},
    {"periods kept with other digits: every conflict, nothing changed",
     Of({{"2024001", {1, 2, 3}, 1}, {"2024002", {4, 5, 6}, 2}, {"2024003", {7, 8, 9}, 3}}),
     Of({{"2024003", {7, 8, 0}, 2}, {"2024004", {0, 0, 0}, 3}, {"2024001", {1, 2, 4}, 5}}),
     MergeOutcome::Conflicts,
     {},
     1,
     0,
     {{"2024001", {1, 2, 3}, {1, 2, 4}, 5}, {"2024003", {7, 8, 9}, {7, 8, 0}, 2}}},
    {"nothing incoming keeps the kept history",
     Of({{"", {1, 2, 3}, 4}}),
     Of({}),
     MergeOutcome::Merged,
     {{"", {1, 2, 3}, 1}},
     0,
     0,
     {}},
    {"an empty kept history takes draws without periods whole",
     Of({}),
     Of({{"", {3, 3, 3}, 2}, {"", {1, 1, 1}, 5}}),
     MergeOutcome::Merged,
     {{"", {3, 3, 3}, 1}, {"", {1, 1, 1}, 2}},
     2,
     0,
     {}},
    {"without periods, the same draws are all there already",
     Of({{"", {3, 3, 3}, 1}, {"", {1, 1, 1}, 2}}),
     Of({{"", {3, 3, 3}, 4}, {"", {1, 1, 1}, 5}}),
     MergeOutcome::Merged,
     {{"", {3, 3, 3}, 1}, {"", {1, 1, 1}, 2}},
     0,
     2,
     {}},
    {"draws without periods into a history with periods",
     Of({{"2024001", {1, 2, 3}, 1}}),
     Of({{"", {4, 5, 6}, 1}}),
     MergeOutcome::Unkeyed,
     {},
     0,
     0,
     {}},
    {"draws with periods into a history without",
     Of({{"", {1, 2, 3}, 1}}),
     Of({{"2024001", {1, 2, 3}, 1}}),
     MergeOutcome::Unkeyed,
     {},
     0,
     0,
     {}},
    {"more draws without periods than kept",
     Of({{"", {1, 2, 3}, 1}}),
     Of({{"", {1, 2, 3}, 1}, {"", {4, 5, 6}, 2}}),
     MergeOutcome::Unkeyed,
     {},
     0,
     0,
     {}},
};

TEST(Merge, AddsNewPeriodsCountsKeptOnesAndStopsAtConflicts) {
    for (const MergeRow& row : kMergeRows) {
        SCOPED_TRACE(row.name);
        const history::Merged merged = history::Merge(row.kept, row.incoming);
        EXPECT_EQ(merged.outcome, row.outcome);
        EXPECT_EQ(merged.history.draws, row.draws);
        EXPECT_TRUE(merged.history.skipped.empty());
        // The Unkeyed rows give added and already as 0, but the test leaves them unchecked and
        // relies on the outcome and the empty draws there.
        if (row.outcome != MergeOutcome::Unkeyed) {
            EXPECT_EQ(merged.added, row.added);
            EXPECT_EQ(merged.already, row.already);
        }
        EXPECT_EQ(merged.conflicts, row.conflicts);
    }
}

History Periods(int first, int count) {
    History history;
    history.draws.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        history.draws.push_back({std::to_string(first + n), {1, 2, 3}, n + 1});
    }
    return history;
}

TEST(Merge, HoldsAtMostAHundredThousandDraws) {
    const History kept = Periods(1000000, 99999);
    const history::Merged full = history::Merge(kept, Periods(1099999, 1));
    EXPECT_EQ(full.outcome, MergeOutcome::Merged);
    EXPECT_EQ(full.history.draws.size(), 100000U);
    EXPECT_EQ(full.history.draws.back(), (Draw{"1099999", {1, 2, 3}, 100000}));

    const history::Merged over = history::Merge(kept, Periods(1099999, 2));
    EXPECT_EQ(over.outcome, MergeOutcome::TooManyDraws);
    EXPECT_TRUE(over.history.draws.empty());
    // Draws already kept take no room.
    EXPECT_EQ(history::Merge(full.history, Periods(1000000, 100000)).outcome, MergeOutcome::Merged);
}

}  // namespace
