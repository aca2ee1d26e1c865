// The charts' drawing calls for hand-worked histories, their views and what a
// screen reader reads of them; and the SVG they are written out as.
#include "window/charts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/memory/recording_canvas.h"
#include "engine/backtest.h"
#include "window/svg_canvas.h"

namespace {

// The history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8: its three rows are not kept, kept,
// kept (tests/window/form_backtest_test.cpp works them out), each at 82 %.
backtest::Result FourDraws() {
    history::History draws;
    for (const history::Digits& digits :
         {history::Digits{1, 2, 3}, history::Digits{4, 5, 6}, history::Digits{0, 0, 0}, history::Digits{9, 9, 8}}) {
        draws.draws.push_back({"", digits, 0});
    }
    return backtest::Run(draws);
}

history::History FourDrawHistory() {
    history::History draws;
    for (const history::Digits& digits :
         {history::Digits{1, 2, 3}, history::Digits{4, 5, 6}, history::Digits{0, 0, 0}, history::Digits{9, 9, 8}}) {
        draws.draws.push_back({"", digits, 0});
    }
    return draws;
}

// 100 rows at 82 %, all kept but rows 10 and 20 and the runs 40-44 and 70-74: the
// longest run not kept is 5 rows long, twice.
backtest::Result HundredRows() {
    backtest::Result result;
    for (int i = 0; i < 100; ++i) {
        backtest::Row row;
        row.period = std::to_string(2024001 + i);
        row.kept = !(i == 10 || i == 20 || (i >= 40 && i <= 44) || (i >= 70 && i <= 74));
        row.chance_permille = 820;
        result.rows.push_back(row);
    }
    result.summary = backtest::Summarise(result.rows);
    return result;
}

std::vector<std::string> Between(const std::vector<std::string>& calls, std::string_view first, std::size_t count) {
    for (std::size_t at = 0; at < calls.size(); ++at) {
        if (calls[at] == first)
            return {calls.begin() + static_cast<long>(at), calls.begin() + static_cast<long>(at + count)};
    }
    return {};
}

// A plot 540 px wide (48 px of labels on the left, 12 on the right) holds three
// rows 180 px apart, their marks at x = 138, 318, 498 on the record's middle line
// y = 40, 5 px wide; a hollow mark's line runs inside that.
TEST(Charts, TheRecordOfFourDraws) {
    RecordingCanvas canvas;
    const backtest::Result result = FourDraws();
    charts::DrawBacktest(canvas, result, charts::Newest(3, 600), {600, 260});
    EXPECT_EQ(Between(canvas.calls, "mark 第 1 期：不成立", 9),
              (std::vector<std::string>{"mark 第 1 期：不成立", "stroke-circle not-kept 138,40 r4.25 w1.5", "end-mark",
                                        "mark 第 2 期：成立", "fill-circle kept 318,40 r5", "end-mark",
                                        "mark 第 3 期：成立", "fill-circle kept 498,40 r5", "end-mark"}));
    // The longest run not kept, one row, outlined.
    EXPECT_EQ(canvas.Calls("stroke-rect not-kept 48,"),
              std::vector<std::string>{"stroke-rect not-kept 48,29 180x22 w1.5"});
    EXPECT_TRUE(canvas.polygons.empty()) << "no band before 31 rows";
    EXPECT_EQ(canvas.Calls("text muted 48,254"), std::vector<std::string>{"text muted 48,254 s11 第 1 期"});
}

// 100 rows 8 px apart from x = 52. The band of the 30-row window: of 30 rows at
// 82 %, chance keeps from 20 to 28 in the central 95 % (the binomial (30, 0.82)
// distribution: P(K <= 19) = 0.0186, P(K <= 20) = 0.0505; P(K <= 27) = 0.9565,
// P(K <= 28) = 0.9898). The rate panel runs from y = 76 (100 %) to 238 (0 %).
TEST(Charts, TheRateAndBandOfAHundredRows) {
    RecordingCanvas canvas;
    const backtest::Result result = HundredRows();
    const charts::View view = charts::Newest(100, 860);
    EXPECT_EQ(view, (charts::View{0, 100, std::nullopt}));
    charts::DrawBacktest(canvas, result, view, {860, 260});

    EXPECT_EQ(canvas.Calls("stroke-rect not-kept 368,29 40x22 w1.5").size(), 1u) << "rows 40-44";
    EXPECT_EQ(canvas.Calls("stroke-rect not-kept 608,29 40x22 w1.5").size(), 1u) << "rows 70-74";
    EXPECT_EQ(canvas.Calls("stroke-rect not-kept").size(), 3u) << "the two runs and the legend's sample";
    EXPECT_EQ(canvas.Calls("fill-circle kept").size() + canvas.Calls("stroke-circle not-kept").size(), 100u + 1u + 1u)
        << "a mark a row, and one of each in the legend";
    ASSERT_EQ(canvas.polygons.size(), 1u);
    const std::vector<canvas::Point>& band = canvas.polygons[0];
    ASSERT_EQ(band.size(), 2u * 71u) << "rows 29 to 99 have a whole window";
    EXPECT_EQ(band.front().x, 284);
    EXPECT_NEAR(band[70].y, 238 - 28.0 / 30 * 162, 1e-9);  // row 99, upper
    EXPECT_NEAR(band[71].y, 238 - 20.0 / 30 * 162, 1e-9);  // row 99, lower
    // The rate at row 99: rows 70-99 hold 25 kept.
    const std::vector<std::string> rate = canvas.Calls("polyline rate ");
    ASSERT_EQ(rate.size(), 1u);
    EXPECT_TRUE(rate[0].ends_with(" 844,103 w2")) << rate[0];
    EXPECT_TRUE(canvas.Calls("polyline rate100").empty()) << "one 100-row window is no line";
}

// Only the rows in view are drawn: a view of 10 of 10,000 rows draws 10 marks.
TEST(Charts, OnlyTheRowsInViewAreDrawn) {
    backtest::Result result;
    result.rows.resize(10000);
    for (backtest::Row& row : result.rows) row.chance_permille = 820;
    result.summary = backtest::Summarise(result.rows);
    RecordingCanvas canvas;
    charts::DrawBacktest(canvas, result, {5000, 10, 5004}, {600, 260});
    EXPECT_EQ(canvas.Calls("mark ").size(), 10u);
    EXPECT_EQ(canvas.Calls("mark 第 5001 期").size(), 1u);
    EXPECT_EQ(canvas.Calls("fill-rect focus").size(), 1u);
}

TEST(Charts, Views) {
    EXPECT_EQ(charts::Newest(3, 600), (charts::View{0, 3, std::nullopt}));
    EXPECT_EQ(charts::Newest(5000, 860), (charts::View{4900, 100, std::nullopt}));
    EXPECT_EQ(charts::Newest(5000, 260), (charts::View{4950, 50, std::nullopt})) << "200 px hold 50 rows of 4 px";
    EXPECT_EQ(charts::Around({4900, 100, std::nullopt}, 5000, 4899), (charts::View{4899, 100, 4899}));
    EXPECT_EQ(charts::Around({4900, 100, std::nullopt}, 5000, 6000), (charts::View{4900, 100, 4999}));
    EXPECT_EQ(charts::Around({0, 100, std::nullopt}, 20, 3), (charts::View{0, 20, 3}));
    EXPECT_EQ(charts::RowAt({4900, 100, std::nullopt}, 860, 52), 4900u);
    EXPECT_EQ(charts::RowAt({4900, 100, std::nullopt}, 860, 847.9), 4999u);
    EXPECT_EQ(charts::RowAt({4900, 100, std::nullopt}, 860, 848), std::nullopt);
    EXPECT_EQ(charts::RowAt({4900, 100, std::nullopt}, 860, 20), std::nullopt);
}

// Three panels 125.33 px high of ten digit rows each, four draws 135 px apart from
// x = 115.5; the hundreds 1, 4, 0, 9 at y = 6 + (digit + 0.5) · 12.533, the ones
// panel 2 · (125.33 + 8) lower: its 8 at 272.67 + 8.5 · 12.533 = 379.2.
TEST(Charts, TheTrendOfFourDraws) {
    RecordingCanvas canvas;
    charts::DrawTrend(canvas, FourDrawHistory(), charts::Newest(4, 600), {600, 420});
    ASSERT_EQ(canvas.Calls("polyline drawn").size(), 3u);
    EXPECT_EQ(canvas.Calls("polyline drawn")[0], "polyline drawn 115.5,24.8 250.5,62.4 385.5,12.27 520.5,125.07 w1");
    EXPECT_EQ(canvas.Calls("mark ").size(), 12u);
    EXPECT_EQ(Between(canvas.calls, "mark 第 4 期 个位 8", 4),
              (std::vector<std::string>{"mark 第 4 期 个位 8", "fill-circle drawn 520.5,379.2 r5.26",
                                        "text paper 520.5,379.2 s7.37 8", "end-mark"}));
}

TEST(Charts, WhatAScreenReaderReads) {
    const backtest::Result result = FourDraws();
    EXPECT_EQ(charts::DescribeRow(result, 0), "第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。");
    EXPECT_EQ(charts::DescribeDraw(FourDrawHistory(), 3), "第 4 期：百位 9，十位 9，个位 8。");
    const std::string described = charts::DescribeBacktest(result, charts::Newest(3, 600));
    EXPECT_NE(described.find("共 3 期，成立 2 期，成立率 66.7%"), std::string::npos) << described;
    EXPECT_NE(described.find("最长连续不成立 1 期"), std::string::npos) << described;
}

TEST(SvgCanvas, WritesWellFormedSvgWithTitles) {
    SvgCanvas svg(100, 50, "回测 <记录> & 成立率");
    svg.FillRect({0, 0, 100, 50}, canvas::Ink::Paper);
    svg.BeginMark("2024001：成立");
    svg.FillCircle({10.125, 20}, 4, canvas::Ink::Kept);
    svg.EndMark();
    svg.Clip({0, 0, 50, 50});
    const std::vector<canvas::Point> points = {{0, 0}, {10, 5.5}};
    svg.Polyline(points, canvas::Ink::Rate, 2);
    svg.Text({1, 2}, "a<b", 11, canvas::Align::End, canvas::Baseline::Middle, canvas::Ink::Text);
    const std::string file = svg.Finish();
    EXPECT_TRUE(
        file.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "viewBox=\"0 0 100 50\""))
        << file;
    EXPECT_NE(file.find("<title>回测 &lt;记录&gt; &amp; 成立率</title>"), std::string::npos);
    EXPECT_NE(
        file.find("<g><title>2024001：成立</title>\n<circle cx=\"10.13\" cy=\"20\" r=\"4\" fill=\"#0072b2\"/>\n</g>"),
        std::string::npos)
        << file;
    EXPECT_NE(file.find("<polyline points=\"0,0 10,5.5\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\""),
              std::string::npos);
    EXPECT_NE(file.find("text-anchor=\"end\" dominant-baseline=\"central\" fill=\"#202020\">a&lt;b</text>"),
              std::string::npos);
    EXPECT_TRUE(file.ends_with("</g>\n</svg>\n")) << "the clip's group is closed";
}

}  // namespace
