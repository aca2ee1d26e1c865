// The words of the back-test view: the lines of a history it could not read, why an
// import or the kept history failed, the summary, the cells of the table and the
// text its copy button copies.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backtest.h"
#include "engine/history.h"

// A draw as "1 2 3": blanks between the digits, so that a spreadsheet keeps "0 1 2"
// as it is and a screen reader says the digits one by one.
std::string DigitsText(const history::Digits& digits);

// "第 3 行无法识别：“期号 开奖号码”": the line's number, why it is no draw ("无法识别",
// "没有期号…", "的数字比一期开奖号多…") and at most 30 characters of it (Excerpt: a
// tab shown as a blank, controls and invisible characters escaped, bytes that are no
// UTF-8 as U+FFFD).
std::string SkippedSentence(const history::Skipped& skipped);

// Why a text gave no history, or a saved one was not read, and nothing more: the
// command line, which has no text box and keeps no history, says just this. A
// TooLong fault of size 0 is a stream that went on past the limit, its length
// unknown.
std::string FaultReason(const history::Fault& fault);

// Why a history was not taken, and that nothing changed. For a saved history that
// could not be read, `kept_as` names the file it was put aside as, if any.
std::string FaultSentence(const history::Fault& fault, std::string_view kept_as = {});

// The summary, one sentence a line: rows tested, how many kept the cut and the rate;
// the lines not read, if any; the expected rate with its exact 95 % range and where
// the measured rate lies ("低于随机范围" with the chance of so low a result, "高于…",
// "在随机范围内", or too few rows for a verdict); the same for the last 30 and 100
// rows; the longest run not kept; the run at the end; the cut for the coming draw.
// `skipped`: the lines that were no draw, counted by their reason.
std::vector<std::string> SummaryLines(const backtest::Result& result, const std::vector<history::Skipped>& skipped);

// What a reader of the figures must know, one sentence each: how many lines took no
// part, for each reason; that the rows are too few for a verdict.
std::vector<std::string> Warnings(const backtest::Result& result, const std::vector<history::Skipped>& skipped);

// The back-test window's other words: the title and cancel button of its questions,
// the names it proposes for files it saves, the order button's captions, and what
// its notes say of the kept history, the plan and the charts.
inline constexpr std::string_view kKeptQuestionTitle = "保存的历史";
inline constexpr std::string_view kCancel = "取消";
inline constexpr std::string_view kExportName = "开奖历史.txt";
inline constexpr std::string_view kChartsName = "回测记录和走势图.svg";
constexpr std::string_view OrderCaption(history::Order order) {
    return order == history::Order::OldestFirst ? "顺序：旧的在前" : "顺序：新的在前";
}
inline constexpr std::string_view kCancelled = "已取消，保存的历史没有改变。";
inline constexpr std::string_view kNothingToExport = "还没有保存的历史可以导出。";
inline constexpr std::string_view kExported = "已导出保存的历史。";
inline constexpr std::string_view kNothingSetAside = "没有读不出而另存的历史文件。";
inline constexpr std::string_view kNoBetsPlan = "断组投注窗口里还没有条件：先打开它，写好条件。";
inline constexpr std::string_view kNoChartYet = "还没有可以保存的图：先回测。";
inline constexpr std::string_view kChartSaved = "已保存图片。";
// "另一个窗口或程序改动了保存的历史：现在共 7 期。" while draws are kept (`kept_draws`);
// else the first half and how it stands now (`standing`, empty when nothing is kept).
std::string ChangedElsewhereSentence(std::optional<std::size_t> kept_draws, std::string_view standing);
// "已导出另存的“history.damaged-2.txt”。" and where `others` earlier ones are.
std::string ExportedAsideSentence(std::string_view name, std::size_t others, std::string_view where);
// A plan in the plan box that does not read: its fault, and that nothing changed.
std::string UnreadPlanSentence(std::string_view fault);

// The table's columns, separated by tabs: the back-test window's table and the
// copied text name them alike.
inline constexpr std::string_view kRowsHeader = "期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会";
// The columns of a plan's back-test: what the window always shows, with the
// conditions each next draw failed.
inline constexpr std::string_view kPlanRowsHeader = "期号\t开奖号\t断组\t下期开奖号\t成立\t成立机会\t不满足的条件";

// The cells of a row in the order of kRowsHeader: "2024001", "1 2 3", "36-874-01259",
// "4 5 6", "不成立", "82.0%". Draws are written with blanks between the digits, so
// a spreadsheet keeps "0 1 2" as it is and a screen reader says the digits one by one.
std::array<std::string, 6> RowCells(const backtest::Row& row);

// The conditions a row's next draw failed: "第 2 行", "第 1、3 行", "" for none.
std::string BrokenText(const std::vector<int>& broken);

// Which columns the rows have: those of kRowsHeader, or of kPlanRowsHeader.
enum class Columns { Cut, Plan };

// Every row's cells joined by tabs, newest first: the lines of the table.
std::vector<std::string> RowLines(const backtest::Result& result, Columns columns = Columns::Cut);

// What the copy button copies: the summary lines, a blank line, the header and the
// rows newest first, cells separated by tabs, every line ending in "\n".
std::string CopyText(const backtest::Result& result, const std::vector<history::Skipped>& skipped,
                     Columns columns = Columns::Cut);
