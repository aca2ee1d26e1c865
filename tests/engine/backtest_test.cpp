// The back-test: the cut of each draw, whether the next draw kept it, and the
// summary against chance, worked by hand from the rules of the cut and the bet list.
#include "engine/backtest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using backtest::Row;
using backtest::Summary;
using history::Digits;

history::History HistoryOf(std::vector<Digits> draws) {
    history::History history;
    for (const Digits& digits : draws) {
        history.draws.push_back({"", digits, static_cast<int>(history.draws.size()) + 1});
    }
    return history;
}

struct CutRow {
    Digits draw;
    std::string line;
    bool complete;
    std::array<std::string, 3> groups;  // G1, G2, G3
    int chance_permille;
};

// Lines as "段  组" works them out; chance 1000 - 6·|G1|·|G2|·|G3|.
const CutRow kCutRows[] = {
    {{1, 2, 3}, "36-874-01259", true, {"36", "874", "01259"}, 820},
    {{4, 5, 6}, "45-063-12789", true, {"45", "063", "12789"}, 820},
    {{0, 0, 0}, "09-145-23678", true, {"09", "145", "23678"}, 820},
    {{9, 9, 8}, "36-051-24789", true, {"36", "051", "24789"}, 820},
    {{2, 2, 2}, "36-72-014589", false, {"36", "72", "014589"}, 856},
};

TEST(CutOf, GivesTheLineTheGroupsAndTheChance) {
    for (const CutRow& row : kCutRows) {
        SCOPED_TRACE(row.line);
        const backtest::Cut& cut = backtest::CutOf(row.draw);
        EXPECT_EQ(cut.line, row.line);
        EXPECT_EQ(cut.complete, row.complete);
        EXPECT_EQ(cut.split.groups, row.groups);
        EXPECT_EQ(cut.chance_permille, row.chance_permille);
    }
}

struct WorkedHistory {
    const char* name;
    std::vector<Digits> draws;
    std::vector<Row> rows;
    int kept;
    double expected;
    double expected_low;
    double expected_high;
    int longest_not_kept;
    backtest::Streak at_end;
    std::string coming;
};

const WorkedHistory kWorkedHistories[] = {
    // 4, 5, 6 touches 6 of G1, 4 of G2 and 5 of G3; 0, 0, 0 lies in G2 alone; 9, 9, 8
    // touches G1 and G3 only.
    {"1 2 3, 4 5 6, 0 0 0, 9 9 8",
     {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {9, 9, 8}},
     {{"", {1, 2, 3}, "36-874-01259", true, {4, 5, 6}, false, 820},
      {"", {4, 5, 6}, "45-063-12789", true, {0, 0, 0}, true, 820},
      {"", {0, 0, 0}, "09-145-23678", true, {9, 9, 8}, true, 820}},
     2,
     0.82,
     0.385251,  // 0.82 - 1.96·sqrt(3·0.82·0.18)/3
     1.0,       // 1.254749, cut to 1
     1,
     {true, 2},
     "36-051-24789"},
    // 2, 2, 2 has no cut group (its third digit finds no candidate): the line holds
    // two draw-group digits; 3, 7, 0 and 7, 2, 0 each touch all three groups.
    {"无法段组！ then two draws not kept",
     {{2, 2, 2}, {3, 7, 0}, {7, 2, 0}},
     {{"", {2, 2, 2}, "36-72-014589", false, {3, 7, 0}, false, 856},
      {"", {3, 7, 0}, "09-621-34578", true, {7, 2, 0}, false, 820}},
     0,
     0.838,     // (0.856 + 0.82) / 2
     0.327963,  // 0.838 - 1.96·sqrt(0.856·0.144 + 0.82·0.18)/2
     1.0,
     2,
     {false, 2},
     "09-271-34568"},
};

bool SameRow(const Row& a, const Row& b) {
    return a.period == b.period && a.draw == b.draw && a.line == b.line && a.complete == b.complete &&
           a.next == b.next && a.kept == b.kept && a.chance_permille == b.chance_permille;
}

TEST(Run, WorksEachRowAndTheSummaryOfAHistory) {
    for (const WorkedHistory& worked : kWorkedHistories) {
        SCOPED_TRACE(worked.name);
        const backtest::Result result = backtest::Run(HistoryOf(worked.draws));
        ASSERT_EQ(result.rows.size(), worked.rows.size());
        for (std::size_t i = 0; i < worked.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(SameRow(result.rows[i], worked.rows[i])) << result.rows[i].line;
        }
        const Summary& summary = result.summary;
        const int tested = static_cast<int>(worked.rows.size());
        EXPECT_EQ(summary.tested, tested);
        EXPECT_EQ(summary.kept, worked.kept);
        EXPECT_NEAR(summary.expected, worked.expected, 1e-9);
        EXPECT_NEAR(summary.expected_low, worked.expected_low, 1e-6);
        EXPECT_NEAR(summary.expected_high, worked.expected_high, 1e-9);
        EXPECT_EQ(summary.last_30.rows, tested);  // fewer rows than 30: all of them
        EXPECT_EQ(summary.last_30.kept, worked.kept);
        EXPECT_EQ(summary.last_100.rows, tested);
        EXPECT_EQ(summary.last_100.kept, worked.kept);
        EXPECT_EQ(summary.longest_not_kept, worked.longest_not_kept);
        EXPECT_EQ(summary.at_end.kept, worked.at_end.kept);
        EXPECT_EQ(summary.at_end.length, worked.at_end.length);
        ASSERT_TRUE(result.coming.has_value());
        EXPECT_EQ(result.coming->line, worked.coming);
    }
}

TEST(Run, KeepsThePeriodOfEachRowsDraw) {
    history::History history = HistoryOf({{1, 2, 3}, {4, 5, 6}});
    history.draws[0].period = "2024001";
    history.draws[1].period = "2024002";
    const backtest::Result result = backtest::Run(history);
    ASSERT_EQ(result.rows.size(), 1U);
    EXPECT_EQ(result.rows[0].period, "2024001");
}

TEST(Run, NeedsTwoDrawsForARowAndOneForTheComingCut) {
    const backtest::Result none = backtest::Run(history::History{});
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.summary.tested, 0);
    EXPECT_FALSE(none.coming.has_value());

    const backtest::Result one = backtest::Run(HistoryOf({{2, 2, 2}}));
    EXPECT_TRUE(one.rows.empty());
    EXPECT_EQ(one.summary.tested, 0);
    EXPECT_EQ(one.summary.expected, 0.0);
    ASSERT_TRUE(one.coming.has_value());
    EXPECT_EQ(one.coming->line, "36-72-014589");
    EXPECT_FALSE(one.coming->complete);
}

// Rows with the outcomes of `pattern` ('K' kept, 'N' not) at one chance.
std::vector<Row> Rows(std::string_view pattern, int chance_permille) {
    std::vector<Row> rows;
    for (const char outcome : pattern) {
        Row row;
        row.kept = outcome == 'K';
        row.chance_permille = chance_permille;
        rows.push_back(row);
    }
    return rows;
}

std::string Times(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct SummaryRow {
    const char* name;
    std::vector<Row> rows;
    int kept;
    double expected;
    double low;
    double high;
    backtest::Recent last_30;
    backtest::Recent last_100;
    int longest_not_kept;
    backtest::Streak at_end;
};

const SummaryRow kSummaryRows[] = {
    {"no rows", {}, 0, 0, 0, 0, {0, 0}, {0, 0}, 0, {false, 0}},
    // 1.96·sqrt(100·0.25)/100 = 0.098
    {"100 rows at one half, alternating",
     Rows(Times("KN", 50), 500),
     50,
     0.5,
     0.402,
     0.598,
     {30, 15},
     {100, 50},
     1,
     {false, 1}},
    // 0.82 - 1.96·sqrt(9·0.82·0.18)/9 = 0.82 - 0.251002
    {"runs inside", Rows("KKNNNKNNK", 820), 4, 0.82, 0.568998, 1.0, {9, 4}, {9, 4}, 3, {true, 1}},
    {"150 rows: 50 kept, 70 not, 30 kept",
     Rows(Times("K", 50) + Times("N", 70) + Times("K", 30), 1000),
     80,
     1.0,
     1.0,
     1.0,
     {30, 30},
     {100, 30},
     70,
     {true, 30}},
    // 0.01 - 1.96·sqrt(0.0099) = -0.185, cut to 0
    {"range cut at 0", Rows("N", 10), 0, 0.01, 0.0, 0.205018, {1, 0}, {1, 0}, 1, {false, 1}},
};

TEST(Summarise, CountsRatesRangesAndRuns) {
    for (const SummaryRow& row : kSummaryRows) {
        SCOPED_TRACE(row.name);
        const Summary summary = backtest::Summarise(row.rows);
        EXPECT_EQ(summary.tested, static_cast<int>(row.rows.size()));
        EXPECT_EQ(summary.kept, row.kept);
        EXPECT_NEAR(summary.expected, row.expected, 1e-9);
        EXPECT_NEAR(summary.expected_low, row.low, 1e-6);
        EXPECT_NEAR(summary.expected_high, row.high, 1e-6);
        EXPECT_EQ(summary.last_30.rows, row.last_30.rows);
        EXPECT_EQ(summary.last_30.kept, row.last_30.kept);
        EXPECT_EQ(summary.last_100.rows, row.last_100.rows);
        EXPECT_EQ(summary.last_100.kept, row.last_100.kept);
        EXPECT_EQ(summary.longest_not_kept, row.longest_not_kept);
        EXPECT_EQ(summary.at_end.kept, row.at_end.kept);
        EXPECT_EQ(summary.at_end.length, row.at_end.length);
    }
}

// A digit 0..9, uniform: the generator's output is fixed by the standard, and values
// past the last whole ten are drawn again, so every platform gets the same draws.
std::uint8_t UniformDigit(std::mt19937& generator) {
    for (;;) {
        const std::uint32_t value = generator();
        if (value < 4294967290U) return static_cast<std::uint8_t>(value % 10);
    }
}

// With uniform random draws the cut holds as often as its chance says: the kept rate
// lies within the 95 % range. A fixed seed, so the test gives the same answer on
// every run.
TEST(Run, KeptRateOfUniformDrawsLiesInTheRange) {
    std::mt19937 generator(20240101U);
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        for (int d = 0; d < 3; ++d) text += static_cast<char>('0' + UniformDigit(generator));
        text += '\n';
    }
    auto imported = history::Import(text);
    ASSERT_TRUE(std::holds_alternative<history::History>(imported));
    const backtest::Result result = backtest::Run(std::get<history::History>(imported));
    const Summary& summary = result.summary;
    ASSERT_EQ(summary.tested, 99999);
    const double rate = static_cast<double>(summary.kept) / summary.tested;
    EXPECT_GE(rate, summary.expected_low);
    EXPECT_LE(rate, summary.expected_high);
    // The range is narrow for so many rows: every chance lies between 0.8 and 1, so
    // the half width is at most 1.96·sqrt(0.16·99999)/99999 < 0.0025.
    EXPECT_LT(summary.expected_high - summary.expected_low, 0.005);
    EXPECT_GT(summary.expected_high - summary.expected_low, 0.0);
}

}  // namespace
