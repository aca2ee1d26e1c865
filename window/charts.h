// The charts of the back-test window, drawn once through the drawing port
// (canvas.h) and shown by every window and written to files: the record of a
// back-test with its moving kept rate against chance, and the trend chart (走势图)
// of a history. What a screen reader reads of them is said here too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backtest.h"
#include "engine/history.h"
#include "window/canvas.h"

namespace charts {

// The newest rows a chart shows by default; older ones by scrolling.
inline constexpr std::size_t kDefaultRows = 100;
// The rows of a moving rate: always 30, and 100 once there are that many.
inline constexpr std::size_t kShortWindow = 30;
inline constexpr std::size_t kLongWindow = 100;

struct Size {
    double width = 0;
    double height = 0;
};

// The rows a chart shows, oldest first: `count` of them from `first`; and the row
// with the keyboard focus or under the pointer, if any.
struct View {
    std::size_t first = 0;
    std::size_t count = 0;
    std::optional<std::size_t> focus;
    bool operator==(const View&) const = default;
};

// The view of the newest `rows` that fit into `width` (0: not known yet), at most
// `wanted`.
View Newest(std::size_t rows, double width, std::size_t wanted = kDefaultRows);

// `view` moved so that `focus` is in it, keeping its size.
View Around(View view, std::size_t rows, std::size_t focus);

// The row under the point `x` of a chart of `width`, if any.
std::optional<std::size_t> RowAt(const View& view, double width, double x);

// The record (one mark per row: filled when the cut held, hollow when not, the
// longest runs not kept outlined) over the moving kept rate, with the rate chance
// gives and its exact 95 % band behind it. `result`'s rows in `view` only.
void DrawBacktest(canvas::Canvas& canvas, const backtest::Result& result, const View& view, Size size);

// The size of a file holding every row of `result`: the record and rate as above,
// a fixed width a row, never narrower than its legend.
Size WholeBacktestSize(std::size_t rows);

// For each position (百位, 十位, 个位) a grid of periods × digits with the drawn
// digit marked and joined. `draws` oldest first; those in `view` only.
void DrawTrend(canvas::Canvas& canvas, const history::History& history, const View& view, Size size);
Size WholeTrendSize(std::size_t draws);

// The name of row `index` (0 the oldest): its period, or "第 N 期" counted from the
// oldest as 1 when the history has none.
std::string RowName(const backtest::Row& row, std::size_t index);

// What a screen reader reads of the record chart: rows, kept rate, chance's rate
// and band, the longest run not kept, which rows are in view and how to move.
std::string DescribeBacktest(const backtest::Result& result, const View& view);
// The row with the focus: its name, draw, line, next draw and whether it held.
std::string DescribeRow(const backtest::Result& result, std::size_t index);

std::string DescribeTrend(const history::History& history, const View& view);
std::string DescribeDraw(const history::History& history, std::size_t index);

// The table under the trend chart: its columns, and a row for each position and
// digit (百位 0 … 个位 9) with the times it was drawn beside the times chance
// draws it, its current and longest miss (遗漏), and the chance of a miss that long
// ((1 - p)^k, p = 10 %).
inline constexpr std::string_view kTrendHeader =
    "位置\t数字\t出现次数\t期望次数\t当前遗漏\t最长遗漏\t当前遗漏的机会\t最长遗漏的机会";
std::vector<std::string> TrendRows(const history::History& history);

// The line under the trend chart: no digit is ever due.
inline constexpr std::string_view kIndependent =
    "每期开奖相互独立：一个数字遗漏再久，下期开出的机会仍是 10%，没有“该出了”的数字。";

// Both charts of every row, the record over the trend, as one SVG file.
std::string WholeChartsSvg(const backtest::Result& result, const history::History& history);

}  // namespace charts
