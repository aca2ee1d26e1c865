// The words of the back-test view: the lines not read, the faults, the summary, the
// table's cells and the copied text, for histories worked by hand.
#include "window/backtest_words.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using history::Fault;
using history::FaultKind;

// Imports the text and runs the back-test on it. An import that yields a fault fails the current
// test and returns an empty Result, so std::get is never reached on the wrong alternative.
backtest::Result BacktestOf(std::string_view text) {
    auto imported = history::Import(text);
    EXPECT_TRUE(std::holds_alternative<history::History>(imported));
    if (!std::holds_alternative<history::History>(imported)) return {};
    return backtest::Run(std::get<history::History>(imported));
}

// Builds the long inputs of the tables, and returns an empty string when times is zero or less.
// For example, Repeat("000\n", 31) gives 31 draws and so 30 rows, since each row pairs a draw with
// the one after it.
std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// One case of a line not read. name labels the case in SCOPED_TRACE, line and text make up the
// history::Skipped passed in, and sentence holds the exact words expected.
struct SkippedRow {
    const char* name;
    int line;
    std::string text;
    std::string sentence;
};

const SkippedRow kSkippedRows[] = {
    {"a header", 3, "期号 开奖号码", "第 3 行无法识别：“期号 开奖号码”"},
    {"a tab shows as a blank", 1, "期号\t开奖号码", "第 1 行无法识别：“期号 开奖号码”"},
    {"a long line is cut after 30 characters", 12, Repeat("期", 35), "第 12 行无法识别：“" + Repeat("期", 30) + "…”"},
    {"exactly 30 characters stay whole", 2, Repeat("x", 30), "第 2 行无法识别：“" + Repeat("x", 30) + "”"},
    {"control characters as escapes, bytes that are no UTF-8 as U+FFFD", 100000,
     "a\x01\xFF"
     "b\xE6\x9C",
     "第 100000 行无法识别：“a\\u0001\uFFFDb\uFFFD\uFFFD”"},
    {"a right-to-left override shows as an escape", 7,
     "12\xE2\x80\xAE"
     "34",
     "第 7 行无法识别：“12\\u202E34”"},
    {"invisible characters show as escapes", 4, "2024001\u200B 12\u00AD3\uFEFF\U000E0041",
     "第 4 行无法识别：“2024001\\u200B 12\\u00AD3\\uFEFF\\U000E0041”"},
};

// A Skipped built from two fields keeps its default reason, which gives the plain "无法识别" wording.
TEST(SkippedSentence, NamesTheLineAndQuotesItSafely) {
    for (const SkippedRow& row : kSkippedRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SkippedSentence({row.line, row.text}), row.sentence);
    }
}

// Each other SkipReason puts its own explanation between the line number and the quoted text.
TEST(SkippedSentence, SaysWhyALineIsNoDrawOfTheHistory) {
    using history::SkipReason;
    EXPECT_EQ(SkippedSentence({1, "509", SkipReason::NoPeriod}), "第 1 行没有期号（别的行有期号，排不进去）：“509”");
    EXPECT_EQ(SkippedSentence({3, "1 2 3 4 5 ... 56 下一页", SkipReason::MoreNumbers}),
              "第 3 行的数字比一期开奖号多（像翻页栏或一串号码）：“1 2 3 4 5 ... 56 下一页”");
}

// Two draws that share a period. The sentence quotes both line numbers and both sets of digits.
Fault PeriodTwice() {
    Fault fault{FaultKind::PeriodTwice};
    fault.period = "2024001";
    fault.first_line = 2;
    fault.second_line = 4;
    fault.first_digits = {1, 2, 3};
    fault.second_digits = {1, 2, 4};
    return fault;
}

// A period of 1 << 20 characters, which the reason must quote cut to 30 characters followed by
// "…".
Fault LongPeriodTwice() {
    Fault fault = PeriodTwice();
    fault.period = std::string(1 << 20, '1');
    fault.first_line = 1;
    fault.second_line = 2;
    return fault;
}

// 16777217 is one byte past the limit named in the sentence: 16 × 1024 × 1024 = 16777216.
Fault TooLong() {
    Fault fault{FaultKind::TooLong};
    fault.size = 16777217;
    return fault;
}

// The same size, for a history that is too large to save rather than too large to import.
Fault SavedTooLong() {
    Fault fault{FaultKind::SavedTooLong};
    fault.size = 16777217;
    return fault;
}

// kept_as is the path where a saved file was set aside. When it is empty, the sentence naming the
// kept file is left out.
struct FaultRow {
    const char* name;
    Fault fault;
    std::string kept_as;
    std::string sentence;
};

// Import faults end by saying that neither the text box nor the history changed. Faults of the
// saved history say instead that the file was not loaded or not saved, and name the kept file only
// when kept_as is not empty.
const FaultRow kFaultRows[] = {
    {"too long", TooLong(), "",
     "文字太长：这里有 16777217 字节，最多 16777216 字节（16 MiB）。没有导入，文本框里的文字和原来的历史都没有改变。"},
    {"too many draws", Fault{FaultKind::TooManyDraws}, "",
     "开奖太多：最多 100000 期。没有导入，文本框里的文字和原来的历史都没有改变。"},
    {"too many lines that are no draw", Fault{FaultKind::TooManySkipped}, "",
     "无法识别的行太多（超过 100000 行），这段文字不像开奖历史。没有导入，文本框里的文字和原来的历史都没有改变。"},
    {"a period twice", PeriodTwice(), "",
     "期号 2024001 出现了两次，开奖号不同：第 2 行是 1 2 3，第 4 行是 1 2 4。请改正其中一行。"
     "没有导入，文本框里的文字和原来的历史都没有改变。"},
    {"a damaged saved history", Fault{FaultKind::SavedDamaged}, "/home/user/.local/share/DuanZu/history.damaged",
     "保存的开奖历史已损坏（文件不完整或被改动过），没有载入。"
     "原文件已原样保留为“/home/user/.local/share/DuanZu/history.damaged”。"},
    {"a damaged saved history not put aside", Fault{FaultKind::SavedDamaged}, "",
     "保存的开奖历史已损坏（文件不完整或被改动过），没有载入。"},
    {"a history too long to save", SavedTooLong(), "",
     "开奖历史保存下来有 16777217 字节，超过了 16777216 字节（16 MiB）的上限，没有保存。保存的历史没有改变。"},
    {"a saved history of a later version", Fault{FaultKind::SavedVersion}, "C:\\Users\\用户\\history.txt",
     "保存的开奖历史来自更新的版本，这个版本读不了，没有载入。原文件已原样保留为“C:\\Users\\用户\\history.txt”。"},
};

// FaultSentence takes both the fault and the path of the kept file.
TEST(FaultSentence, SaysWhatWentWrongAndThatNothingChanged) {
    for (const FaultRow& row : kFaultRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FaultSentence(row.fault, row.kept_as), row.sentence);
    }
}

// The reason alone, without the closing sentence about the text box.
struct ReasonRow {
    const char* name;
    Fault fault;
    std::string reason;
};

// A TooLong fault with no size set stands for a stream of unknown length, so its reason says only
// that the limit was passed.
const ReasonRow kReasonRows[] = {
    {"too long", TooLong(), "文字太长：这里有 16777217 字节，最多 16777216 字节（16 MiB）。"},
    {"too long, a stream of unknown length", Fault{FaultKind::TooLong}, "文字太长：超过 16777216 字节（16 MiB）。"},
    {"too many draws", Fault{FaultKind::TooManyDraws}, "开奖太多：最多 100000 期。"},
    {"a period twice", PeriodTwice(),
     "期号 2024001 出现了两次，开奖号不同：第 2 行是 1 2 3，第 4 行是 1 2 4。请改正其中一行。"},
    {"a period of a megabyte twice, quoted short", LongPeriodTwice(),
     "期号 " + Repeat("1", 30) + "… 出现了两次，开奖号不同：第 1 行是 1 2 3，第 2 行是 1 2 4。请改正其中一行。"},
};

// The command line's words: the reason alone, with no text box to speak of.
TEST(FaultReason, SaysWhatWentWrongAndNothingMore) {
    // Each expected reason is the matching FaultSentence with its closing sentence removed.
    for (const ReasonRow& row : kReasonRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FaultReason(row.fault), row.reason);
    }
}

// skipped is a count. The test expands it into that many identical Skipped lines, because the
// summary only counts them.
struct SummaryRow {
    const char* name;
    std::string history;
    std::size_t skipped;
    std::vector<std::string> lines;
};

// Lines come in this order: count and rate, lines skipped (only when there are any), the 95 %
// range of random draws, the 30-row and 100-row windows, the longest run not kept, the run at the
// end, and the coming split. A window shorter than its size shows "现有 N 期", and under 20 rows no
// verdict is given. With fewer than two draws only the notice, the skipped count and, if there is
// a draw, the coming split remain.
const SummaryRow kSummaryRows[] = {
    // Rows: 4 5 6 breaks the cut of 1 2 3; 0 0 0 and 9 9 8 keep theirs. Chances 0.82:
    // P(K = 0..3) = 0.005832, 0.079704, 0.363096, 0.551368, so the range runs from 1
    // row (P(K <= 1) is the first to reach 2.5 %) to 3.
    {"1 2 3, 4 5 6, 0 0 0, 9 9 8, one line skipped",
     "123\n456\n000\n998\n",
     1,
     {"回测 3 期：下期断组成立 2 期，成立率 66.7%。", "另有 1 行无法识别，没有参加回测。",
      "随机开奖的期望成立率 82.0%，95% 范围 33.3% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最近 30 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最近 100 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最长连续不成立：1 期。", "末尾：连续成立 2 期。", "下期断组：36-051-24789"}},
    // Chances 0.856 and 0.82: P(K = 0) = 0.144·0.18 = 0.02592 already reaches 2.5 %.
    {"无法段组！ and two rows not kept",
     "222\n370\n720\n",
     0,
     {"回测 2 期：下期断组成立 0 期，成立率 0.0%。",
      "随机开奖的期望成立率 83.8%，95% 范围 0.0% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最近 30 期（现有 2 期）成立 0 期，成立率 0.0%，随机范围 0.0% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最近 100 期（现有 2 期）成立 0 期，成立率 0.0%，随机范围 0.0% 至 100.0%；期数太少（不到 20 期），不下结论。",
      "最长连续不成立：2 期。", "末尾：连续不成立 2 期。", "下期断组：09-271-34568"}},
    // 0 0 0 keeps its own cut: 30 rows kept, as often as 0.82^30 = 0.26 %. Binomial(30,
    // 0.82) reaches 2.5 % at 20 rows and 97.5 % at 28: 66.7 % to 93.3 %.
    {"thirty rows, all kept",
     Repeat("000\n", 31),
     0,
     {"回测 30 期：下期断组成立 30 期，成立率 100.0%。",
      "随机开奖的期望成立率 82.0%，95% 范围 66.7% 至 93.3%；实测成立率高于随机范围：随机开奖达到这么高的机会 0.3%。",
      "最近 30 期成立 30 期，成立率 100.0%，随机范围 66.7% 至 93.3%；实测成立率高于随机范围：随机开奖达到这么高的机会 "
      "0.3%。",
      "最近 100 期（现有 30 期）成立 30 期，成立率 100.0%，随机范围 66.7% 至 93.3%；实测成立率高于随机范围：随机开奖达"
      "到这么高的机会 0.3%。",
      "最长连续不成立：0 期。", "末尾：连续成立 30 期。", "下期断组：09-145-23678"}},
    {"one draw: no row, but the coming cut",
     "222\n",
     2,
     {"没有可以回测的开奖：至少需要两期。", "另有 2 行无法识别，没有参加回测。",
      "下期断组：36-72-014589（无法段组！）"}},
    {"nothing", "", 0, {"没有可以回测的开奖：至少需要两期。"}},
};

TEST(SummaryLines, TellTheBackTestInSentences) {
    for (const SummaryRow& row : kSummaryRows) {
        SCOPED_TRACE(row.name);
        const std::vector<history::Skipped> skipped(row.skipped, history::Skipped{1, "期号"});
        EXPECT_EQ(SummaryLines(BacktestOf(row.history), skipped), row.lines);
    }
}

// Rows at 0.82 with the outcomes of `pattern` ('K' kept, 'N' not), summed up.
backtest::Result ResultOf(std::string_view pattern) {
    // Builds a Result by hand, with no history, so the verdict can be steered by the pattern
    // alone.
    backtest::Result result;
    for (const char outcome : pattern) {
        backtest::Row row;
        row.kept = outcome == 'K';
        row.chance_permille = 820;
        result.rows.push_back(row);
    }
    // Summarise has to run after every row is pushed, so that the counts, runs and ranges in the
    // summary match the pattern.
    result.summary = backtest::Summarise(result.rows);
    return result;
}

// range_line is the second summary line, which places the rate against the 95 % range of random
// draws.
struct VerdictRow {
    const char* name;
    std::string pattern;
    std::string range_line;
};

// Twenty rows at 0.82: Binomial(20, 0.82) reaches 2.5 % at 13 rows and 97.5 % at 19;
// P(K <= 12) = 1.77 %, P(K <= 13) = 5.37 %, P(K = 20) = 0.82^20 = 1.89 %.
const VerdictRow kVerdictRows[] = {
    {"below, with the chance of so low a result", Repeat("K", 12) + Repeat("N", 8),
     "随机开奖的期望成立率 82.0%，95% 范围 65.0% 至 95.0%；实测成立率低于随机范围：随机开奖达到这么低的机会 1.8%。"},
    {"within", Repeat("K", 13) + Repeat("N", 7),
     "随机开奖的期望成立率 82.0%，95% 范围 65.0% 至 95.0%；实测成立率在随机范围内。"},
    {"above, with the chance of so high a result", Repeat("K", 20),
     "随机开奖的期望成立率 82.0%，95% 范围 65.0% 至 95.0%；实测成立率高于随机范围：随机开奖达到这么高的机会 1.9%。"},
    // Binomial(100, 0.82), summed exactly in rational numbers: 2.5 % at 74 rows, 97.5 %
    // at 89; P(K = 0) = 0.18^100, far below 0.1 %.
    {"a chance below 0.1 %", Repeat("N", 100),
     "随机开奖的期望成立率 82.0%，95% 范围 74.0% 至 89.0%；实测成立率低于随机范围：随机开奖达到这么低的机会 不到 "
     "0.1%。"},
};

TEST(SummaryLines, SayWhereTheRateLiesAndHowLikelyChanceMakesIt) {
    for (const VerdictRow& row : kVerdictRows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines = SummaryLines(ResultOf(row.pattern), {});
        // This assertion comes before lines[1] is read, so a short result fails the test instead
        // of indexing past the end.
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[1], row.range_line);
    }
    // The last 30 of 40 rows: 10 kept then 30 not.
    const std::vector<std::string> lines = SummaryLines(ResultOf(Repeat("K", 10) + Repeat("N", 30)), {});
    // With nothing skipped, lines[2] is the 30-row window. It holds the last 30 rows, all not
    // kept, which fall below the 66.7 % to 93.3 % band for 30 rows at 0.82; 0.18^30 is far under
    // 0.1 %.
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(
        lines[2],
        "最近 30 期成立 0 期，成立率 0.0%，随机范围 66.7% 至 93.3%；实测成立率低于随机范围：随机开奖达到这么低的机会 "
        "不到 0.1%。");
}

TEST(SummaryLines, CountTheLinesLeftOutByReason) {
    using history::SkipReason;
    const std::vector<history::Skipped> skipped = {{1, "509", SkipReason::NoPeriod}, {2, "期号"}};
    const std::vector<std::string> lines = SummaryLines(ResultOf("KKN"), skipped);
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[1], "另有 1 行无法识别，没有参加回测。");
    EXPECT_EQ(lines[2], "另有 1 行没有期号（别的行有期号，排不进去），没有参加回测。");
    // The copied text starts with the same first summary line followed by a newline.
    EXPECT_EQ(CopyText(ResultOf("KKN"), skipped).substr(0, lines[0].size() + 1), lines[0] + "\n");
}

// The two unreadable lines, 2 and 9, give one sentence that counts 2. The last warning appears
// because 3 rows are fewer than 20.
TEST(Warnings, CountTheLinesLeftOutByReasonAndSayWhenRowsAreTooFew) {
    using history::SkipReason;
    const std::vector<history::Skipped> skipped = {
        {1, "509", SkipReason::NoPeriod}, {2, "期号"}, {5, "1 2 3 4 5", SkipReason::MoreNumbers}, {9, "x"}};
    EXPECT_EQ(Warnings(ResultOf("KKN"), skipped),
              (std::vector<std::string>{"另有 2 行无法识别，没有参加回测。",
                                        "另有 1 行没有期号（别的行有期号，排不进去），没有参加回测。",
                                        "另有 1 行的数字比一期开奖号多（像翻页栏或一串号码），没有参加回测。",
                                        "期数太少（不到 20 期），不下结论。"}));
    // Twenty rows with a rate inside the range and nothing skipped leave no warning at all.
    EXPECT_TRUE(Warnings(ResultOf(Repeat("K", 13) + Repeat("N", 7)), {}).empty());
}

// Three draws give two rows. The cells are period, draw, split, next draw, whether the split held,
// and its chance.
TEST(RowCells, GiveEachColumnOfARow) {
    const backtest::Result result = BacktestOf("2024001 222\n2024002 370\n2024003 720\n");
    ASSERT_EQ(result.rows.size(), 2U);
    EXPECT_EQ(RowCells(result.rows[0]), (std::array<std::string, 6>{"2024001", "2 2 2", "36-72-014589（无法段组！）",
                                                                    "3 7 0", "不成立", "85.6%"}));
    EXPECT_EQ(RowCells(result.rows[1]),
              (std::array<std::string, 6>{"2024002", "3 7 0", "09-621-34578", "7 2 0", "不成立", "82.0%"}));
}

// The periods are given out of order but the rows run from 2024001 to 2024003. The copy is the
// summary, a blank line, a tab-separated header, and then the rows newest first.
TEST(CopyText, IsTheSummaryThenTheTableNewestFirstWithTabs) {
    const backtest::Result result = BacktestOf("2024004 998\n2024001 123\n2024002 456\n2024003 000\n");
    EXPECT_EQ(
        CopyText(result, {}),
        "回测 3 期：下期断组成立 2 期，成立率 66.7%。\n"
        "随机开奖的期望成立率 82.0%，95% 范围 33.3% 至 100.0%；期数太少（不到 20 期），不下结论。\n"
        "最近 30 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；期数太少（不到 20 期），不下结论。\n"
        "最近 100 期（现有 3 期）成立 2 期，成立率 66.7%，随机范围 33.3% 至 100.0%；期数太少（不到 20 "
        "期），不下结论。\n"
        "最长连续不成立：1 期。\n"
        "末尾：连续成立 2 期。\n"
        "下期断组：36-051-24789\n"
        "\n"
        "期号\t开奖号\t断组\t下期开奖号\t断组成立\t成立机会\n"
        "2024003\t0 0 0\t09-145-23678\t9 9 8\t成立\t82.0%\n"
        "2024002\t4 5 6\t45-063-12789\t0 0 0\t成立\t82.0%\n"
        "2024001\t1 2 3\t36-874-01259\t4 5 6\t不成立\t82.0%\n");
}

}  // namespace
