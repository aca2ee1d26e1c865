// The words of the back-test view: the lines of a history it could not read, why an
// import or the kept history failed, the summary, the cells of the table and the
// text its copy button copies.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backtest.h"
#include "engine/history.h"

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

// The table's columns, separated by tabs: the back-test window's table and the
// copied text name them alike.
inline constexpr std::string_view kRowsHeader = "期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会";

// The cells of a row in the order of kRowsHeader: "2024001", "1 2 3", "36-874-01259",
// "4 5 6", "不成立", "82.0%". Draws are written with blanks between the digits, so
// a spreadsheet keeps "0 1 2" as it is and a screen reader says the digits one by one.
std::array<std::string, 6> RowCells(const backtest::Row& row);

// Every row's cells joined by tabs, newest first: the lines of the table.
std::vector<std::string> RowLines(const backtest::Result& result);

// What the copy button copies: the summary lines, a blank line, the header and the
// rows newest first, cells separated by tabs, every line ending in "\n".
std::string CopyText(const backtest::Result& result, const std::vector<history::Skipped>& skipped);
