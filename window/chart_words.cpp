// What a screen reader and the notes read of the charts (declared in charts.h): the
// descriptions, the name of a row and the table under the trend chart.
#include "window/charts.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/backtest.h"
#include "engine/history.h"
#include "engine/trend.h"
#include "window/backtest_words.h"
#include "window/chart_names.h"

namespace charts {
namespace {

// Rounds to tenths of a percent, then splits them: 0.729 gives 729, that is "72.9%".
std::string Percent(double fraction) {
    const long long tenths = std::llround(fraction * 1000.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// A chance as a percentage readable at any size: "72.9%", "0.27%", "0.0000027%".
std::string SmallPercent(double fraction) {
    // At or above 1 %, or exactly 0, one decimal is enough. Below that, decimals grow from 2 until
    // the scaled value reaches 0.1, at most 12, which keeps two significant digits. For 0.0027
    // (0.27 %): decimals 2, units 27, padded to "027", point inserted: "0.27%". For 0.27 % of a
    // millionth: decimals 7, units 27, padded to "00000027", giving "0.0000027%".
    const double percent = fraction * 100;
    if (percent >= 1 || percent == 0) return Percent(fraction);
    int decimals = 2;
    for (double scaled = percent; scaled < 0.1 && decimals < 12; scaled *= 10) ++decimals;
    const long long units = std::llround(percent * std::pow(10.0, decimals));
    std::string digits = std::to_string(units);
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return digits + "%";
}

}  // namespace

// Index 0 gives "第 1 期".
std::string names::PeriodName(const std::string& period, std::size_t index) {
    return period.empty() ? "第 " + std::to_string(index + 1) + " 期" : period;
}

std::string RowName(const backtest::Row& row, std::size_t index) { return names::PeriodName(row.period, index); }

// Returning when nothing was tested also keeps the rate below from dividing by zero.
std::string DescribeBacktest(const backtest::Result& result, const View& view) {
    const backtest::Summary& summary = result.summary;
    if (summary.tested == 0) return "回测记录图：还没有回测。";
    std::string text =
        "回测记录图：共 " + std::to_string(summary.tested) + " 期，成立 " + std::to_string(summary.kept) +
        " 期，成立率 " + Percent(static_cast<double>(summary.kept) / summary.tested) + "；随机开奖的期望成立率 " +
        Percent(summary.chance.expected) + "，95% 范围 " + Percent(summary.chance.low) + " 至 " +
        Percent(summary.chance.high) + "；最长连续不成立 " + std::to_string(summary.longest_not_kept) + " 期。";
    // The view's range is written 1-based and inclusive: first 10 and count 30 give "第 11 至第 40
    // 期".
    if (view.count > 0) {
        text += "图中是第 " + std::to_string(view.first + 1) + " 至第 " + std::to_string(view.first + view.count) +
                " 期（从最早一期数起），实心圆点表示成立，空心表示不成立；线是最近 30 期的成立率，"
                "底色是随机开奖的 95% 范围。用左右方向键逐期查看。";
    }
    return text;
}

// An index past the rows gives an empty description, as DescribeDraw does.
std::string DescribeRow(const backtest::Result& result, std::size_t index) {
    if (index >= result.rows.size()) return {};
    const backtest::Row& row = result.rows[index];
    return RowName(row, index) + "：开奖 " + DigitsText(row.draw) + "，断组 " + row.line + "，下期 " +
           DigitsText(row.next) + "，" + (row.kept ? "成立" : "不成立") + "。";
}

std::string DescribeTrend(const history::History& history, const View& view) {
    if (history.draws.empty()) return "走势图：还没有开奖。";
    std::string text = "走势图：共 " + std::to_string(history.draws.size()) + " 期开奖，百位、十位、个位各一格图，" +
                       "每期开出的数字用圆点标出并连成线。";
    if (view.count > 0) {
        text += "图中是第 " + std::to_string(view.first + 1) + " 至第 " + std::to_string(view.first + view.count) +
                " 期；用左右方向键逐期查看。";
    }
    return text;
}

std::string DescribeDraw(const history::History& history, std::size_t index) {
    if (index >= history.draws.size()) return {};
    const history::Draw& draw = history.draws[index];
    // Each digit becomes one character by adding it to '0', so 0 to 9 give "0" to "9".
    return names::PeriodName(draw.period, index) + "：百位 " + std::string(1, static_cast<char>('0' + draw.digits[0])) +
           "，十位 " + std::string(1, static_cast<char>('0' + draw.digits[1])) + "，个位 " +
           std::string(1, static_cast<char>('0' + draw.digits[2])) + "。";
}

// Thirty rows, all ten digits of 百位, then of 十位, then of 个位. Each holds, tab-separated, the
// position, the digit, how often it was drawn, the count chance expects, its current and longest
// miss, and the chance of a miss that long.
std::vector<std::string> TrendRows(const history::History& history) {
    const trend::Figures figures = trend::FiguresOf(history);
    const double expected = static_cast<double>(history.draws.size()) * trend::kDigitChance;
    // The expected count is the same for every row, so it is formatted once to one decimal: 12.34
    // gives 123 tenths, that is "12.3".
    const long long expected_tenths = std::llround(expected * 10);
    const std::string expected_text = std::to_string(expected_tenths / 10) + "." + std::to_string(expected_tenths % 10);
    std::vector<std::string> rows;
    rows.reserve(30);
    for (std::size_t position = 0; position < 3; ++position) {
        for (std::size_t digit = 0; digit < 10; ++digit) {
            const trend::DigitFigures& cell = figures.at(position).at(digit);
            rows.push_back(std::string(names::kPositions.at(position)) + "\t" + std::to_string(digit) + "\t" +
                           std::to_string(cell.drawn) + "\t" + expected_text + "\t" +
                           std::to_string(cell.current_miss) + "\t" + std::to_string(cell.longest_miss) + "\t" +
                           SmallPercent(trend::MissChance(cell.current_miss)) + "\t" +
                           SmallPercent(trend::MissChance(cell.longest_miss)));
        }
    }
    return rows;
}

}  // namespace charts
