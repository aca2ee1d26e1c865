// The back-test: the cut of each draw, whether the next draw kept it, and the
// summary against chance, worked by hand from the rules of the cut and the bet list.
#include "engine/backtest.h"

#include <gtest/gtest.h>

#include <cmath>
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
    double p_low;
    double p_high;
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
     // Three rows at 0.82: P(K = 0..3) = 0.005832, 0.079704, 0.363096, 0.551368;
     // P(K <= 0) < 2.5 % <= P(K <= 1), and only P(K <= 3) reaches 97.5 %.
     1.0 / 3,
     1.0,
     0.448632,  // P(K <= 2) = 1 - 0.551368
     0.914464,  // P(K >= 2) = 0.363096 + 0.551368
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
     0.838,  // (0.856 + 0.82) / 2
     // P(K = 0) = 0.144·0.18 = 0.02592, already past 2.5 %; P(K = 2) = 0.856·0.82
     // = 0.70192, so P(K <= 1) = 0.29808 and the range ends at 2 rows.
     0.0,
     1.0,
     0.02592,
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
        EXPECT_NEAR(summary.chance.expected, worked.expected, 1e-9);
        EXPECT_NEAR(summary.chance.low, worked.expected_low, 1e-12);
        EXPECT_NEAR(summary.chance.high, worked.expected_high, 1e-12);
        EXPECT_NEAR(summary.chance.p_low, worked.p_low, 1e-12);
        EXPECT_NEAR(summary.chance.p_high, worked.p_high, 1e-12);
        EXPECT_EQ(summary.chance.verdict, backtest::Verdict::TooFew);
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
    EXPECT_EQ(one.summary.chance.expected, 0.0);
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

// The rows and the kept ones among the last rows.
struct Counts {
    int rows;
    int kept;
};

struct SummaryRow {
    const char* name;
    std::vector<Row> rows;
    int kept;
    double expected;
    double low;
    double high;
    backtest::Verdict verdict;
    Counts last_30;
    Counts last_100;
    int longest_not_kept;
    backtest::Streak at_end;
};

const SummaryRow kSummaryRows[] = {
    {"no rows", {}, 0, 0, 0, 0, backtest::Verdict::TooFew, {0, 0}, {0, 0}, 0, {false, 0}},
    // Binomial(100, 1/2): P(K <= 39) = 0.0176 < 2.5 % <= P(K <= 40) = 0.0284, and by
    // symmetry P(K <= 59) < 97.5 % <= P(K <= 60).
    {"100 rows at one half, alternating",
     Rows(Times("KN", 50), 500),
     50,
     0.5,
     0.40,
     0.60,
     backtest::Verdict::Within,
     {30, 15},
     {100, 50},
     1,
     {false, 1}},
    // Binomial(9, 0.82): P(K <= 4) = 0.0125, P(K <= 5) = 0.0640; the range ends at 9.
    {"runs inside",
     Rows("KKNNNKNNK", 820),
     4,
     0.82,
     5.0 / 9,
     1.0,
     backtest::Verdict::TooFew,
     {9, 4},
     {9, 4},
     3,
     {true, 1}},
    // Every row certain: K = 150, so 80 kept lies below, with chance 0.
    {"150 rows: 50 kept, 70 not, 30 kept",
     Rows(Times("K", 50) + Times("N", 70) + Times("K", 30), 1000),
     80,
     1.0,
     1.0,
     1.0,
     backtest::Verdict::Below,
     {30, 30},
     {100, 30},
     70,
     {true, 30}},
    // P(K = 0) = 0.99 >= 97.5 %: the range is 0 to 0.
    {"a range of one count",
     Rows("N", 10),
     0,
     0.01,
     0.0,
     0.0,
     backtest::Verdict::TooFew,
     {1, 0},
     {1, 0},
     1,
     {false, 1}},
};

TEST(Summarise, CountsRatesRangesAndRuns) {
    for (const SummaryRow& row : kSummaryRows) {
        SCOPED_TRACE(row.name);
        const Summary summary = backtest::Summarise(row.rows);
        EXPECT_EQ(summary.tested, static_cast<int>(row.rows.size()));
        EXPECT_EQ(summary.kept, row.kept);
        EXPECT_NEAR(summary.chance.expected, row.expected, 1e-9);
        EXPECT_NEAR(summary.chance.low, row.low, 1e-12);
        EXPECT_NEAR(summary.chance.high, row.high, 1e-12);
        EXPECT_EQ(summary.chance.verdict, row.verdict);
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
    EXPECT_GE(rate, summary.chance.low);
    EXPECT_LE(rate, summary.chance.high);
    EXPECT_EQ(summary.chance.verdict, backtest::Verdict::Within);
    // The range is narrow for so many rows: every chance lies between 0.8 and 1, so
    // the half width is at most 1.96·sqrt(0.16·99999)/99999 < 0.0025.
    EXPECT_LT(summary.chance.high - summary.chance.low, 0.005);
    EXPECT_GT(summary.chance.high - summary.chance.low, 0.0);
}

// Rows of the given chances, each `kept` or not.
std::vector<Row> RowsOfChances(std::initializer_list<std::pair<int, int>> groups) {
    std::vector<Row> rows;
    for (const auto& [count, chance_permille] : groups) {
        for (int i = 0; i < count; ++i) rows.push_back(Rows("N", chance_permille).front());
    }
    return rows;
}

struct AgainstRow {
    const char* name;
    std::vector<Row> rows;
    int kept;
    double low;
    double high;
    double p_low;
    double p_high;
    backtest::Verdict verdict;
};

// The small cases worked by hand; the larger ones summed exactly in rational numbers
// from the binomial coefficients, a separate computation.
const AgainstRow kAgainstRows[] = {
    // P(K = 0) = 0.18: a single row not kept is as likely as that, no verdict.
    {"one row at 0.82, not kept", RowsOfChances({{1, 820}}), 0, 0.0, 1.0, 0.18, 1.0, backtest::Verdict::TooFew},
    {"one row at 0.82, kept", RowsOfChances({{1, 820}}), 1, 0.0, 1.0, 1.0, 0.82, backtest::Verdict::TooFew},
    // P(K = 0) = 0.18² = 0.0324 >= 2.5 %; P(K = 2) = 0.6724, so P(K <= 1) = 0.3276.
    {"two rows at 0.82, none kept", RowsOfChances({{2, 820}}), 0, 0.0, 1.0, 0.0324, 1.0, backtest::Verdict::TooFew},
    // Chances 0.82, 0.856, 0.82: P(K = 0) = 0.18·0.144·0.18 = 0.0046656;
    // P(K = 1) = 0.82·0.144·0.18 + 0.18·0.856·0.18 + 0.18·0.144·0.82 = 0.0702432;
    // P(K = 3) = 0.82·0.856·0.82 = 0.5755744, so P(K = 2) = 0.3495168. P(K <= 1)
    // = 0.0749088 is the first to reach 2.5 %; only P(K <= 3) reaches 97.5 %.
    {"three rows of mixed chances, one kept", RowsOfChances({{1, 820}, {1, 856}, {1, 820}}), 1, 1.0 / 3, 1.0, 0.0749088,
     0.9953344, backtest::Verdict::TooFew},
    {"three rows of mixed chances, none kept", RowsOfChances({{1, 820}, {1, 856}, {1, 820}}), 0, 1.0 / 3, 1.0,
     0.0046656, 1.0, backtest::Verdict::TooFew},
    {"twenty rows at 0.82, twelve kept", RowsOfChances({{20, 820}}), 12, 0.65, 0.95, 0.017706545504102156,
     0.9951230628440514, backtest::Verdict::Below},
    {"twenty rows at 0.82, thirteen kept", RowsOfChances({{20, 820}}), 13, 0.65, 0.95, 0.053673310787814614,
     0.9822934544958979, backtest::Verdict::Within},
    // P(K = 20) = 0.82^20.
    {"twenty rows at 0.82, all kept", RowsOfChances({{20, 820}}), 20, 0.65, 0.95, 1.0, 0.018891961318131204,
     backtest::Verdict::Above},
    {"a hundred rows at one half, forty kept", RowsOfChances({{100, 500}}), 40, 0.40, 0.60, 0.028443966820490395,
     0.9823998998911476, backtest::Verdict::Within},
    {"25 rows of three chances, 16 kept", RowsOfChances({{10, 820}, {10, 856}, {5, 892}}), 16, 0.68, 0.96,
     0.008212836217337195, 0.9977969519608059, backtest::Verdict::Below},
};

TEST(AgainstChance, GivesTheExactRangeTailsAndVerdict) {
    for (const AgainstRow& row : kAgainstRows) {
        SCOPED_TRACE(row.name);
        const backtest::Against against = backtest::AgainstChance(row.rows, row.kept);
        EXPECT_NEAR(against.low, row.low, 1e-12);
        EXPECT_NEAR(against.high, row.high, 1e-12);
        EXPECT_NEAR(against.p_low, row.p_low, 1e-12);
        EXPECT_NEAR(against.p_high, row.p_high, 1e-12);
        EXPECT_EQ(against.verdict, row.verdict);
    }
}

TEST(KeptDistribution, IsTheBinomialForOneChance) {
    const std::vector<double> three = backtest::KeptDistribution(RowsOfChances({{3, 820}}));
    const std::vector<double> expected = {0.005832, 0.079704, 0.363096, 0.551368};  // 0.18³, 3·0.82·0.18², ...
    ASSERT_EQ(three.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(three[k], expected[k], 1e-15) << k;
    EXPECT_EQ(backtest::KeptDistribution({}), std::vector<double>{1.0});
    EXPECT_EQ(backtest::KeptDistribution(RowsOfChances({{2, 1000}})), (std::vector<double>{0.0, 0.0, 1.0}));
    EXPECT_EQ(backtest::KeptDistribution(RowsOfChances({{2, 0}})), (std::vector<double>{1.0, 0.0, 0.0}));
}

// For many rows the exact distribution is close to the normal one with the same mean
// and variance: the range ends lie within a row or two of mean ± 1.96 standard
// deviations, and the count at the normal range's lower end has a low tail near
// 2.5 %.
TEST(AgainstChance, AgreesWithTheNormalApproximationForAHundredThousandRows) {
    const std::vector<Row> rows = RowsOfChances({{40000, 820}, {35000, 856}, {15000, 892}, {10000, 1000}});
    const double mean = 40000 * 0.82 + 35000 * 0.856 + 15000 * 0.892;  // + 10,000 certain rows
    const double spread = std::sqrt(40000 * 0.82 * 0.18 + 35000 * 0.856 * 0.144 + 15000 * 0.892 * 0.108);
    const double n = 100000;
    const backtest::Against against = backtest::AgainstChance(rows, static_cast<int>(std::lround(mean + 10000)));
    EXPECT_NEAR(against.expected, (mean + 10000) / n, 1e-12);
    EXPECT_NEAR(against.low, (mean + 10000 - 1.96 * spread) / n, 2 / n);
    EXPECT_NEAR(against.high, (mean + 10000 + 1.96 * spread) / n, 2 / n);
    EXPECT_NEAR(against.p_low, 0.5, 0.01);
    EXPECT_EQ(against.verdict, backtest::Verdict::Within);

    const int low_end = static_cast<int>(std::floor(mean + 10000 - 1.96 * spread));
    const backtest::Against at_low_end = backtest::AgainstChance(rows, low_end);
    EXPECT_NEAR(at_low_end.p_low, 0.025, 0.003);
    const backtest::Against far_below = backtest::AgainstChance(rows, low_end - 700);  // 8.4 standard deviations
    EXPECT_LT(far_below.p_low, 1e-9);
    EXPECT_EQ(far_below.verdict, backtest::Verdict::Below);

    const std::vector<double> distribution = backtest::KeptDistribution(rows);
    double total = 0;
    for (const double p : distribution) total += p;
    EXPECT_NEAR(total, 1.0, 1e-12);
}

}  // namespace
