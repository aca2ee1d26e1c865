// Drawing the back-test's record and rate chart and the trend chart through the
// drawing port, and placing their rows across the width.
#include "window/charts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/moving_rate.h"
#include "window/chart_names.h"
#include "window/svg_canvas.h"

namespace charts {
namespace {

using canvas::Align;
using canvas::Baseline;
using canvas::Ink;
using canvas::Point;
using canvas::Rect;

// The margins of the plot: the left one holds the axis labels.
constexpr double kLeft = 48;
constexpr double kRight = 12;
constexpr double kTop = 6;
constexpr double kBottom = 22;  // the row names under the plot
// Every label, and the width LegendEntry estimates for its words, is of this size in pixels.
constexpr double kLabelSize = 11;
// Rows are never drawn narrower than this, so a mark stays a mark.
constexpr double kMinPitch = 4;
// The record strip and the rate panel of the back-test chart.
constexpr double kLegendHeight = 18;
// The record strip starts 4 px below the legend (6 + 18 + 4 = 28). The rate panel starts at 76,
// leaving a 24 px gap in which BacktestLegend writes the rate legend at kRateTop − 12.
constexpr double kRecordTop = kTop + kLegendHeight + 4;
constexpr double kRecordHeight = 24;
constexpr double kRateTop = kRecordTop + kRecordHeight + 24;
// A file's chart: this wide a row, this high, and at least this wide, so that the
// legends of a short history fit.
constexpr double kFilePitch = 8;
// Rows of a file's chart are kFilePitch wide, but a short history is still drawn this wide.
constexpr double kMinFileWidth = 480;
constexpr double kBacktestHeight = 260;
constexpr double kTrendHeight = 420;

// Where the rows of a view stand across a plot of `width`.
struct Columns {
    // The rows shown and the width each one takes.
    View view;
    double pitch = 0;
    // The centre of a row's column. The row must be at or after view.first, or the subtraction
    // wraps: pitch 8, first 0, row 2 gives 48 + 2.5 × 8 = 68.
    double X(std::size_t row) const { return kLeft + (static_cast<double>(row - view.first) + 0.5) * pitch; }
};

Columns ColumnsOf(const View& view, double width) {
    Columns columns{view, 0};
    // A plot narrower than its margins gets pitch 0; an empty view keeps pitch 0.
    if (view.count > 0) columns.pitch = std::max(0.0, width - kLeft - kRight) / static_cast<double>(view.count);
    return columns;
}

// `view` cut to the rows there are.
View Within(View view, std::size_t rows) {
    // Clamping first to rows first keeps rows − first from wrapping: with 5 rows, first 7 and
    // count 3 become first 5 and count 0.
    view.first = std::min(view.first, rows);
    view.count = std::min(view.count, rows - view.first);
    return view;
}

void Background(canvas::Canvas& canvas, Size size) { canvas.FillRect({0, 0, size.width, size.height}, Ink::Paper); }

void FocusColumn(canvas::Canvas& canvas, const Columns& columns, double top, double bottom) {
    const std::optional<std::size_t> focus = columns.view.focus;
    // The focus is shaded only when it lies in the view; the band spans the focused row's whole
    // column.
    if (!focus || *focus < columns.view.first || *focus >= columns.view.first + columns.view.count) return;
    canvas.FillRect({columns.X(*focus) - columns.pitch / 2, top, columns.pitch, bottom - top}, Ink::Focus);
}

// The names of the first and last rows in view under the plot.
void RowNames(canvas::Canvas& canvas, const Columns& columns, Size size, const std::string& first,
              const std::string& last) {
    // The names sit 6 px above the bottom, in the kBottom margin. The last is written only when
    // more than one row is shown, so a single row is not named twice.
    const double y = size.height - 6;
    canvas.Text({kLeft, y}, first, kLabelSize, Align::Start, Baseline::Alphabetic, Ink::Muted);
    if (columns.view.count > 1) {
        canvas.Text({size.width - kRight, y}, last, kLabelSize, Align::End, Baseline::Alphabetic, Ink::Muted);
    }
}

// A legend entry: a small sample drawn by `sample` at `x`, then its words; returns
// where the next entry goes.
template <typename Sample>
double LegendEntry(canvas::Canvas& canvas, double x, double y, std::string_view words, Sample sample) {
    // The sample is centred 5 px right of x and the words start 14 px right of it. Width is
    // estimated from each UTF-8 lead byte, read as a 1-, 2-, 3- or 4-byte character. "最近 30 期成立率"
    // has six Chinese characters (66 px) and four ASCII ones (24.2 px), so the next entry starts
    // 118.2 px further on.
    sample(Point{x + 5, y});
    canvas.Text({x + 14, y}, words, kLabelSize, Align::Start, Baseline::Middle, Ink::Text);
    // A Chinese character is about as wide as the label is high; ASCII about half.
    double width = 0;
    for (std::size_t at = 0; at < words.size();) {
        const auto byte = static_cast<unsigned char>(words[at]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        width += length == 1 ? kLabelSize * 0.55 : kLabelSize;
        at += length;
    }
    return x + 14 + width + 14;
}

// The runs of rows not kept that are as long as the longest, as [begin, end).
std::vector<std::pair<std::size_t, std::size_t>> LongestRuns(const std::vector<backtest::Row>& rows, int longest) {
    // The pass past the last row closes a run that reaches the end. begin moves past each kept
    // row. With K N N K N N and longest 2, the runs are [1, 3) and [4, 6). A longest of 0 returns
    // at once, or every kept row after a kept row would count as an empty run.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (longest == 0) return runs;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= rows.size(); ++at) {
        if (at < rows.size() && !rows[at].kept) continue;
        if (at - begin == static_cast<std::size_t>(longest)) runs.emplace_back(begin, at);
        begin = at + 1;
    }
    return runs;
}

void Record(canvas::Canvas& canvas, const backtest::Result& result, const Columns& columns) {
    const double middle = kRecordTop + kRecordHeight / 2;
    // Pitch 8 gives radius 3.04; narrow or wide pitches stay between 1.5 and 5.
    const double radius = std::clamp(columns.pitch * 0.38, 1.5, 5.0);
    for (const auto& [begin, end] : LongestRuns(result.rows, result.summary.longest_not_kept)) {
        // Runs wholly outside the view are skipped. The rest are cut to the view and boxed from
        // the left edge of their first column to the right edge of their last.
        if (end <= columns.view.first || begin >= columns.view.first + columns.view.count) continue;
        const std::size_t from = std::max(begin, columns.view.first);
        const std::size_t to = std::min(end, columns.view.first + columns.view.count);
        const double left = columns.X(from) - columns.pitch / 2;
        canvas.StrokeRect({left, kRecordTop + 1, columns.X(to - 1) + columns.pitch / 2 - left, kRecordHeight - 2},
                          Ink::NotKept, 1.5);
    }
    for (std::size_t at = columns.view.first; at < columns.view.first + columns.view.count; ++at) {
        const backtest::Row& row = result.rows[at];
        // Each dot is one named mark, so an SVG shows its row and outcome on hover.
        canvas.BeginMark(RowName(row, at) + "：" + (row.kept ? "成立" : "不成立"));
        if (row.kept) {
            canvas.FillCircle({columns.X(at), middle}, radius, Ink::Kept);
        } else {
            // The radius is smaller by half the 1.5 stroke, so a hollow dot's outer edge matches a
            // filled one.
            canvas.StrokeCircle({columns.X(at), middle}, radius - 0.75, Ink::NotKept, 1.5);
        }
        canvas.EndMark();
    }
}

void Rate(canvas::Canvas& canvas, const backtest::Result& result, const Columns& columns, double bottom) {
    const double top = kRateTop;
    // Rate 0 lies on bottom and rate 1 on the panel's top.
    const auto y = [&](double rate) { return bottom - rate * (bottom - top); };
    // Grid lines at 0, 50 and 100 %, each labelled 4 px left of the plot and right-aligned.
    for (const double rate : {0.0, 0.5, 1.0}) {
        canvas.Line({kLeft, y(rate)}, {kLeft + columns.pitch * static_cast<double>(columns.view.count), y(rate)},
                    Ink::Grid, 1);
        canvas.Text({kLeft - 4, y(rate)}, std::to_string(std::lround(rate * 100)) + "%", kLabelSize, Align::End,
                    Baseline::Middle, Ink::Muted);
    }
    // Rows with no value in the moving rates are skipped, so the lines and band join only the rows
    // that have one.
    const auto short_rates = backtest::MovingRates(result.rows, kShortWindow, columns.view.first, columns.view.count);
    std::vector<Point> upper;
    std::vector<Point> lower;
    std::vector<Point> expected;
    std::vector<Point> rate;
    for (std::size_t i = 0; i < short_rates.size(); ++i) {
        if (!short_rates[i]) continue;
        const double x = columns.X(columns.view.first + i);
        upper.push_back({x, y(short_rates[i]->high)});
        lower.push_back({x, y(short_rates[i]->low)});
        expected.push_back({x, y(short_rates[i]->expected)});
        rate.push_back({x, y(short_rates[i]->rate)});
    }
    // Two rows give a band of four points, enough for Polygon's three and Polyline's two.
    if (upper.size() >= 2) {
        // The upper edge runs left to right and the lower edge back right to left, so the outline
        // goes round the range once.
        std::vector<Point> band = upper;
        band.insert(band.end(), lower.rbegin(), lower.rend());
        canvas.Polygon(band, Ink::Band);
        canvas.Polyline(expected, Ink::Expected, 1);
        canvas.Polyline(rate, Ink::Rate, 2);
    }
    // The 100-row rate, and its legend entry, appear only when there are at least kLongWindow
    // rows.
    if (result.rows.size() >= kLongWindow) {
        std::vector<Point> long_rate;
        const auto long_rates = backtest::MovingRates(result.rows, kLongWindow, columns.view.first, columns.view.count);
        for (std::size_t i = 0; i < long_rates.size(); ++i) {
            if (long_rates[i]) long_rate.push_back({columns.X(columns.view.first + i), y(long_rates[i]->rate)});
        }
        if (long_rate.size() >= 2) canvas.Polyline(long_rate, Ink::Rate100, 1.5);
    }
}

void BacktestLegend(canvas::Canvas& canvas, const backtest::Result& result) {
    // The first legend row is centred in the strip above the record; the second row starts again
    // at kLeft in the gap above the rate panel.
    const double y = kTop + kLegendHeight / 2;
    double x = kLeft;
    x = LegendEntry(canvas, x, y, "成立", [&](Point at) { canvas.FillCircle(at, 4, Ink::Kept); });
    x = LegendEntry(canvas, x, y, "不成立", [&](Point at) { canvas.StrokeCircle(at, 3.25, Ink::NotKept, 1.5); });
    if (result.summary.longest_not_kept > 0) {
        x = LegendEntry(canvas, x, y, "最长连续不成立 " + std::to_string(result.summary.longest_not_kept) + " 期",
                        [&](Point at) {
                            canvas.StrokeRect({at.x - 5, at.y - 5, 10, 10}, Ink::NotKept, 1.5);
                        });
    }
    const double rate_y = kRateTop - 12;
    x = kLeft;
    x = LegendEntry(canvas, x, rate_y, "最近 30 期成立率", [&](Point at) {
        canvas.Line({at.x - 5, at.y}, {at.x + 5, at.y}, Ink::Rate, 2);
    });
    if (result.rows.size() >= kLongWindow) {
        x = LegendEntry(canvas, x, rate_y, "最近 100 期", [&](Point at) {
            canvas.Line({at.x - 5, at.y}, {at.x + 5, at.y}, Ink::Rate100, 1.5);
        });
    }
    x = LegendEntry(canvas, x, rate_y, "随机期望", [&](Point at) {
        canvas.Line({at.x - 5, at.y}, {at.x + 5, at.y}, Ink::Expected, 1);
    });
    LegendEntry(canvas, x, rate_y, "95% 范围", [&](Point at) {
        canvas.FillRect({at.x - 5, at.y - 4, 10, 8}, Ink::Band);
    });
}

}  // namespace

// A width of 0 or less sets no limit from width. Otherwise as many rows fit as at kMinPitch each,
// at least one: width 448 gives (448 − 60) / 4 = 97. The view ends at the last row; no rows give
// an empty view.
View Newest(std::size_t rows, double width, std::size_t wanted) {
    const auto fit =
        width <= 0 ? wanted : static_cast<std::size_t>(std::max(1.0, std::floor((width - kLeft - kRight) / kMinPitch)));
    View view;
    view.count = std::min({rows, wanted, fit});
    view.first = rows - view.count;
    return view;
}

// The focus is clamped to the last row and count to between 1 and rows. The view moves only as far
// as needed to hold the focus: with 100 rows, first 0, count 30 and focus 45, first becomes 16,
// showing rows 16 to 45.
View Around(View view, std::size_t rows, std::size_t focus) {
    if (rows == 0) return {};
    focus = std::min(focus, rows - 1);
    view.count = std::min(std::max<std::size_t>(view.count, 1), rows);
    if (focus < view.first) view.first = focus;
    if (focus >= view.first + view.count) view.first = focus + 1 - view.count;
    view.first = std::min(view.first, rows - view.count);
    view.focus = focus;
    return view;
}

// The column is the integer part of (x − kLeft) / pitch: pitch 8 and x 70 give column 2, row first
// + 2. Points left of the plot or past the last column give no row.
std::optional<std::size_t> RowAt(const View& view, double width, double x) {
    const Columns columns = ColumnsOf(view, width);
    if (view.count == 0 || columns.pitch <= 0 || x < kLeft) return std::nullopt;
    const auto column = static_cast<std::size_t>((x - kLeft) / columns.pitch);
    if (column >= view.count) return std::nullopt;
    return view.first + column;
}

// The focus band goes first so that the marks cover it. Record and rate are clipped to the plot;
// the row names are drawn after Unclip, under the plot.
void DrawBacktest(canvas::Canvas& canvas, const backtest::Result& result, const View& view, Size size) {
    Background(canvas, size);
    const View shown = Within(view, result.rows.size());
    const Columns columns = ColumnsOf(shown, size.width);
    const double bottom = size.height - kBottom;
    // An empty view, or a height that leaves no rate panel, shows a note instead. This also keeps
    // rows[shown.first] below from indexing an empty list.
    if (shown.count == 0 || bottom <= kRateTop) {
        canvas.Text({size.width / 2, size.height / 2}, "回测以后这里显示每期是否成立和成立率。", kLabelSize + 1,
                    Align::Centre, Baseline::Middle, Ink::Muted);
        return;
    }
    FocusColumn(canvas, columns, kRecordTop, bottom);
    BacktestLegend(canvas, result);
    canvas.Clip({kLeft, kTop, size.width - kLeft - kRight + 1, size.height - kTop});
    Record(canvas, result, columns);
    Rate(canvas, result, columns, bottom);
    canvas.Unclip();
    RowNames(canvas, columns, size, RowName(result.rows[shown.first], shown.first),
             RowName(result.rows[shown.first + shown.count - 1], shown.first + shown.count - 1));
}

// 100 rows give 60 + 800 = 860 px; 20 rows give 220, raised to 480.
Size WholeBacktestSize(std::size_t rows) {
    return {std::max(kMinFileWidth, kLeft + kRight + kFilePitch * static_cast<double>(rows)), kBacktestHeight};
}

void DrawTrend(canvas::Canvas& canvas, const history::History& history, const View& view, Size size) {
    Background(canvas, size);
    const View shown = Within(view, history.draws.size());
    const Columns columns = ColumnsOf(shown, size.width);
    const double bottom = size.height - kBottom;
    constexpr double kGap = 8;
    // Three equal panels separated by two 8 px gaps, each split into ten cells with digit 0 at the
    // top.
    const double panel = (bottom - kTop - 2 * kGap) / 3;
    // Panels under 30 px, about 3 px a digit, show the note instead; an empty view does too, which
    // guards draws[shown.first].
    if (shown.count == 0 || panel < 30) {
        canvas.Text({size.width / 2, size.height / 2}, "回测以后这里显示每期开奖号的走势。", kLabelSize + 1,
                    Align::Centre, Baseline::Middle, Ink::Muted);
        return;
    }
    FocusColumn(canvas, columns, kTop, bottom);
    const double cell = panel / 10;
    // The dot fits both its column and its digit's cell, between 1.5 and 8 px.
    const double radius = std::clamp(std::min(columns.pitch, cell) * 0.42, 1.5, 8.0);
    const double plot_width = columns.pitch * static_cast<double>(shown.count);
    for (std::size_t position = 0; position < 3; ++position) {
        const double top = kTop + static_cast<double>(position) * (panel + kGap);
        const auto y = [&](std::uint8_t digit) { return top + (digit + 0.5) * cell; };
        canvas.StrokeRect({kLeft, top, plot_width, panel}, Ink::Grid, 1);
        for (std::uint8_t digit = 0; digit < 10; ++digit) {
            canvas.Line({kLeft, y(digit)}, {kLeft + plot_width, y(digit)}, Ink::Grid, 0.5);
            // Digit labels appear only when a cell is at least 9 px high, in a size no larger than
            // the cell allows.
            if (cell >= 9) {
                canvas.Text({kLeft - 4, y(digit)}, std::string(1, static_cast<char>('0' + digit)),
                            std::min(kLabelSize, cell - 1), Align::End, Baseline::Middle, Ink::Muted);
            }
        }
        canvas.Text({4, top + panel / 2}, names::kPositions.at(position), kLabelSize, Align::Start, Baseline::Middle,
                    Ink::Text);
        std::vector<Point> path;
        path.reserve(shown.count);
        for (std::size_t at = shown.first; at < shown.first + shown.count; ++at) {
            path.push_back({columns.X(at), y(history.draws[at].digits.at(position))});
        }
        // Each panel is clipped to itself, so dots near its edge do not spill into the gap or the
        // next panel.
        canvas.Clip({kLeft, top, plot_width, panel});
        if (path.size() >= 2) canvas.Polyline(path, Ink::Drawn, 1);
        for (std::size_t at = shown.first; at < shown.first + shown.count; ++at) {
            const std::uint8_t digit = history.draws[at].digits.at(position);
            canvas.BeginMark(names::PeriodName(history.draws[at].period, at) + " " +
                             std::string(names::kPositions.at(position)) + " " +
                             std::string(1, static_cast<char>('0' + digit)));
            canvas.FillCircle(path[at - shown.first], radius, Ink::Drawn);
            // A dot of radius 5 or more also shows its digit, in paper ink.
            if (radius >= 5) {
                canvas.Text(path[at - shown.first], std::string(1, static_cast<char>('0' + digit)), radius * 1.4,
                            Align::Centre, Baseline::Middle, Ink::Paper);
            }
            canvas.EndMark();
        }
        canvas.Unclip();
    }
    RowNames(canvas, columns, size, names::PeriodName(history.draws[shown.first].period, shown.first),
             names::PeriodName(history.draws[shown.first + shown.count - 1].period, shown.first + shown.count - 1));
}

// Twice kFilePitch a draw, with the same 480 px least width.
Size WholeTrendSize(std::size_t draws) {
    return {std::max(kMinFileWidth, kLeft + kRight + kFilePitch * 2 * static_cast<double>(draws)), kTrendHeight};
}

namespace {

// The calls of a chart moved down by `dy`, for two charts in one file.
class Shifted : public canvas::Canvas {
  public:
    // Forwards every call to inner with its y moved down by dy; titles, sizes and Unclip pass
    // through unchanged.
    Shifted(canvas::Canvas& inner, double dy) : inner_(inner), dy_(dy) {}
    void FillRect(Rect rect, Ink fill) override { inner_.FillRect(Move(rect), fill); }
    void StrokeRect(Rect rect, Ink ink, double width) override { inner_.StrokeRect(Move(rect), ink, width); }
    void Line(Point from, Point to, Ink ink, double width) override { inner_.Line(Move(from), Move(to), ink, width); }
    void Polyline(std::span<const Point> points, Ink ink, double width) override {
        inner_.Polyline(Move(points), ink, width);
    }
    void Polygon(std::span<const Point> points, Ink fill) override { inner_.Polygon(Move(points), fill); }
    void FillCircle(Point centre, double radius, Ink fill) override { inner_.FillCircle(Move(centre), radius, fill); }
    void StrokeCircle(Point centre, double radius, Ink ink, double width) override {
        inner_.StrokeCircle(Move(centre), radius, ink, width);
    }
    void Text(Point at, std::string_view text, double size, Align align, Baseline baseline, Ink ink) override {
        inner_.Text(Move(at), text, size, align, baseline, ink);
    }
    void Clip(Rect rect) override { inner_.Clip(Move(rect)); }
    void Unclip() override { inner_.Unclip(); }
    void BeginMark(std::string_view title) override { inner_.BeginMark(title); }
    void EndMark() override { inner_.EndMark(); }

  private:
    Point Move(Point point) const { return {point.x, point.y + dy_}; }
    Rect Move(Rect rect) const { return {rect.x, rect.y + dy_, rect.width, rect.height}; }
    // Builds a moved copy of the points for the inner call.
    std::vector<Point> Move(std::span<const Point> points) const {
        std::vector<Point> moved;
        moved.reserve(points.size());
        for (const Point& point : points) moved.push_back(Move(point));
        return moved;
    }
    canvas::Canvas& inner_;
    double dy_;
};

}  // namespace

// The file is as wide as the wider chart and as high as both together. The back-test chart is on
// top and the trend chart is shifted below it by its height. Both views cover every row, with no
// focus.
std::string WholeChartsSvg(const backtest::Result& result, const history::History& history) {
    const Size record = WholeBacktestSize(result.rows.size());
    const Size trend_size = WholeTrendSize(history.draws.size());
    SvgCanvas svg(std::max(record.width, trend_size.width), record.height + trend_size.height, "回测记录和走势图");
    DrawBacktest(svg, result, {0, result.rows.size(), std::nullopt}, record);
    Shifted below(svg, record.height);
    DrawTrend(below, history, {0, history.draws.size(), std::nullopt}, trend_size);
    return svg.Finish();
}

}  // namespace charts
