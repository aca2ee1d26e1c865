// The sentences and cells of the back-test view.
#include "window/backtest_words.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "window/bet_words.h"
#include "window/excerpt.h"

namespace {

// Ends the sentence of every fault in text the user gave or opened. FaultSentence adds it to each
// kind except the saved-history ones.
constexpr std::string_view kNothingChanged = "没有导入，文本框里的文字和原来的历史都没有改变。";
// The most characters quoted from a skipped line or a repeated period, so that one long line
// cannot fill the sentence.
constexpr std::size_t kExcerptChars = 30;
constexpr std::size_t kPathChars = 260;  // a file's path, as long as Windows' usual limit

// A line of a file quoted: a tab, which separates its fields, shows as a blank.
std::string Quoted(std::string_view text, std::size_t limit) {
    return "“" + Excerpt(text, limit, TabShown::AsBlank) + "”";
}

// A share in tenths of a per cent: "82.0%".
// Made in a buffer and turned into a string once: a table holds one a row, and on
// the page each call that may throw in a function with a string to clean up costs
// a trip through JavaScript.
std::string PercentOfTenths(long long tenths) {
    std::array<char, 24> text{};
    // The whole part is written first, leaving three bytes for the point, the tenth and the sign.
    // Twenty-four bytes hold any long long with those three. Example: 820 tenths writes "82", then
    // ".0%", giving "82.0%".
    char* end = std::to_chars(text.data(), text.data() + text.size() - 3, tenths / 10).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + tenths % 10);
    *end++ = '%';
    return {text.data(), end};
}

// The fraction is rounded to the nearest tenth of a per cent before printing. Example: 0.8204 ×
// 1000 = 820.4 rounds to 820, giving "82.0%".
std::string Percent(double fraction) { return PercentOfTenths(std::llround(fraction * 1000.0)); }

// A count over its rows as a percentage. Example: 3 kept of 4 rows is 0.75, which is 750 tenths,
// giving "75.0%".
std::string Rate(int kept, int rows) { return Percent(static_cast<double>(kept) / rows); }

std::string KeptAsSentence(std::string_view kept_as) {
    // Without a name for the kept file no sentence is added, so the fault's reason stands alone.
    if (kept_as.empty()) return {};
    return "原文件已原样保留为" + Quoted(kept_as, kPathChars) + "。";
}

constexpr std::string_view kTooFew = "期数太少（不到 20 期），不下结论。";

// The chance of a result at least as far out, in words: "1.2%", "不到 0.1%".
std::string ChanceText(double chance) { return chance < 0.0005 ? "不到 0.1%" : Percent(chance); }

std::string RangeText(const backtest::Against& chance) { return Percent(chance.low) + " 至 " + Percent(chance.high); }

// Where the measured rate lies against the range, and how likely chance makes it.
std::string VerdictText(const backtest::Against& chance) {
    // A low rate quotes p_low and a high one p_high. Within, and any value not listed, falls
    // through to the plain sentence after the switch.
    switch (chance.verdict) {
        case backtest::Verdict::TooFew: return std::string(kTooFew);
        case backtest::Verdict::Below:
            return "实测成立率低于随机范围：随机开奖达到这么低的机会 " + ChanceText(chance.p_low) + "。";
        case backtest::Verdict::Above:
            return "实测成立率高于随机范围：随机开奖达到这么高的机会 " + ChanceText(chance.p_high) + "。";
        case backtest::Verdict::Within: break;
    }
    return "实测成立率在随机范围内。";
}

std::string RecentLine(int asked, const backtest::Recent& recent) {
    std::string line = "最近 " + std::to_string(asked) + " 期";
    // When the history holds fewer rows than asked, both counts are shown. Example: asked 100 with
    // 42 rows gives "最近 100 期（现有 42 期）".
    if (recent.rows < asked) line += "（现有 " + std::to_string(recent.rows) + " 期）";
    return line + "成立 " + std::to_string(recent.kept) + " 期，成立率 " + Rate(recent.kept, recent.rows) +
           "，随机范围 " + RangeText(recent.chance) + "；" + VerdictText(recent.chance);
}

// Why a line is no draw of the history, before the line is quoted.
std::string_view SkipReasonText(history::SkipReason reason) {
    switch (reason) {
        case history::SkipReason::NoPeriod: return "没有期号（别的行有期号，排不进去）";
        case history::SkipReason::MoreNumbers: return "的数字比一期开奖号多（像翻页栏或一串号码）";
        case history::SkipReason::NotADraw: break;
    }
    // NotADraw, and any reason not listed, is worded as not recognised.
    return "无法识别";
}

// A cut-group line, marked when a draw digit found no candidate.
std::string LineText(const std::string& line, bool complete) {
    // An incomplete line keeps its text and gains kNoCutGroup in brackets, so the cell still shows
    // what was cut.
    return complete ? line : line + "（" + std::string(kNoCutGroup) + "）";
}

}  // namespace

std::string DigitsText(const history::Digits& digits) {
    // Each digit is turned into its character by adding '0', so all three must be 0 to 9. Five
    // characters with no terminator give "1 2 3".
    const std::array<char, 5> text = {static_cast<char>('0' + digits[0]), ' ', static_cast<char>('0' + digits[1]), ' ',
                                      static_cast<char>('0' + digits[2])};
    return {text.data(), text.size()};
}

std::string SkippedSentence(const history::Skipped& skipped) {
    // The reason reads on from the line number, before the colon and the quoted line. Example: "第
    // 7 行无法识别：“…”".
    return "第 " + std::to_string(skipped.line) + " 行" + std::string(SkipReasonText(skipped.reason)) + "：" +
           Quoted(skipped.text, kExcerptChars);
}

std::string FaultReason(const history::Fault& fault) {
    using history::FaultKind;
    switch (fault.kind) {
        case FaultKind::TooLong:
            // A size of zero means the length is unknown, so only the limit is named.
            if (fault.size == 0) {
                return "文字太长：超过 " + std::to_string(history::kMaxTextBytes) + " 字节（16 MiB）。";
            }
            return "文字太长：这里有 " + std::to_string(fault.size) + " 字节，最多 " +
                   std::to_string(history::kMaxTextBytes) + " 字节（16 MiB）。";
        case FaultKind::TooManyDraws: return "开奖太多：最多 " + std::to_string(history::kMaxDraws) + " 期。";
        case FaultKind::TooManySkipped:
            return "无法识别的行太多（超过 " + std::to_string(history::kMaxSkipped) + " 行），这段文字不像开奖历史。";
        case FaultKind::PeriodTwice:
            return "期号 " + Excerpt(fault.period, kExcerptChars) + " 出现了两次，开奖号不同：第 " +
                   std::to_string(fault.first_line) + " 行是 " + DigitsText(fault.first_digits) + "，第 " +
                   std::to_string(fault.second_line) + " 行是 " + DigitsText(fault.second_digits) +
                   "。请改正其中一行。";
        case FaultKind::SavedDamaged: return "保存的开奖历史已损坏（文件不完整或被改动过），没有载入。";
        case FaultKind::SavedVersion: return "保存的开奖历史来自更新的版本，这个版本读不了，没有载入。";
        case FaultKind::SavedTooLong:
            return "开奖历史保存下来有 " + std::to_string(fault.size) + " 字节，超过了 " +
                   std::to_string(history::kMaxTextBytes) + " 字节（16 MiB）的上限，没有保存。";
    }
    // Reached only for a kind not listed in the switch, which gets an empty reason.
    return {};
}

std::string FaultSentence(const history::Fault& fault, std::string_view kept_as) {
    using history::FaultKind;
    // Faults in the saved file say where the unread file was kept. Too long a save says the kept
    // history is unchanged. Every other fault concerns the user's text, so it ends with nothing
    // imported.
    if (fault.kind == FaultKind::SavedDamaged || fault.kind == FaultKind::SavedVersion) {
        return FaultReason(fault) + KeptAsSentence(kept_as);
    }
    if (fault.kind == FaultKind::SavedTooLong) return FaultReason(fault) + "保存的历史没有改变。";
    return FaultReason(fault) + std::string(kNothingChanged);
}

namespace {

// "另有 2 行无法识别，没有参加回测。", one sentence for each reason lines were left out.
std::vector<std::string> LeftOutLines(const std::vector<history::Skipped>& skipped) {
    std::vector<std::string> lines;
    // The fixed order keeps the sentences in the same order on every run. Reasons with no lines
    // are skipped, so a clean history gives an empty list.
    constexpr history::SkipReason kReasons[] = {history::SkipReason::NotADraw, history::SkipReason::NoPeriod,
                                                history::SkipReason::MoreNumbers};
    for (const history::SkipReason reason : kReasons) {
        const auto count = std::count_if(skipped.begin(), skipped.end(),
                                         [&](const history::Skipped& line) { return line.reason == reason; });
        if (count == 0) continue;
        lines.push_back("另有 " + std::to_string(count) + " 行" + std::string(SkipReasonText(reason)) +
                        "，没有参加回测。");
    }
    return lines;
}

// The left-out sentences follow the first line. The chance, recent and streak lines need at least
// one tested row. The coming line is added whenever there is one, even with nothing tested.
std::vector<std::string> Summary(const backtest::Result& result, std::vector<std::string> left_out) {
    const backtest::Summary& summary = result.summary;
    std::vector<std::string> lines;
    if (summary.tested == 0) {
        lines.emplace_back("没有可以回测的开奖：至少需要两期。");
    } else {
        lines.push_back("回测 " + std::to_string(summary.tested) + " 期：下期断组成立 " + std::to_string(summary.kept) +
                        " 期，成立率 " + Rate(summary.kept, summary.tested) + "。");
    }
    lines.insert(lines.end(), left_out.begin(), left_out.end());
    if (summary.tested > 0) {
        lines.push_back("随机开奖的期望成立率 " + Percent(summary.chance.expected) + "，95% 范围 " +
                        RangeText(summary.chance) + "；" + VerdictText(summary.chance));
        lines.push_back(RecentLine(30, summary.last_30));
        lines.push_back(RecentLine(100, summary.last_100));
        lines.push_back("最长连续不成立：" + std::to_string(summary.longest_not_kept) + " 期。");
        lines.push_back(std::string("末尾：连续") + (summary.at_end.kept ? "成立 " : "不成立 ") +
                        std::to_string(summary.at_end.length) + " 期。");
    }
    if (result.coming) lines.push_back("下期断组：" + LineText(result.coming->line, result.coming->complete));
    return lines;
}

}  // namespace

std::vector<std::string> SummaryLines(const backtest::Result& result, const std::vector<history::Skipped>& skipped) {
    return Summary(result, LeftOutLines(skipped));
}

// The left-out sentences again, plus the too-few sentence when the whole-run verdict is TooFew. It
// uses the same wording as the summary.
std::vector<std::string> Warnings(const backtest::Result& result, const std::vector<history::Skipped>& skipped) {
    std::vector<std::string> warnings = LeftOutLines(skipped);
    if (result.summary.chance.verdict == backtest::Verdict::TooFew) warnings.emplace_back(kTooFew);
    return warnings;
}

// Six cells in the table's order. chance_permille is already in tenths of a per cent, so it skips
// Percent's rounding.
std::array<std::string, 6> RowCells(const backtest::Row& row) {
    return {
        row.period,           DigitsText(row.draw),         LineText(row.line, row.complete),
        DigitsText(row.next), row.kept ? "成立" : "不成立", PercentOfTenths(row.chance_permille),
    };
}

std::string BrokenText(const std::vector<int>& broken) {
    // No broken lines leaves the plan cell empty. Several are joined with "、", e.g. "第 2、4 行".
    if (broken.empty()) return {};
    std::string text = "第 ";
    for (std::size_t i = 0; i < broken.size(); ++i) {
        if (i > 0) text += "、";
        text += std::to_string(broken[i]);
    }
    return text + " 行";
}

std::vector<std::string> RowLines(const backtest::Result& result, Columns columns) {
    std::vector<std::string> lines;
    lines.reserve(result.rows.size());
    // Each line made at its size with plain copies: a table holds thousands, and on
    // the page each call that may throw here costs a trip through JavaScript.
    for (std::size_t at = result.rows.size(); at-- > 0;) {
        const auto cells = RowCells(result.rows[at]);
        const std::string broken = columns == Columns::Plan ? BrokenText(result.rows[at].broken) : std::string();
        // Five tabs sit between the six cells. The plan columns add one more tab and the broken
        // text. Example: cells of 40 bytes give 45; with "第 2 行" (9 bytes) the size is 55.
        std::size_t size = cells.size() - 1 + (columns == Columns::Plan ? broken.size() + 1 : 0);
        for (const std::string& cell : cells) size += cell.size();
        // The line starts as all tabs, so stepping one byte past each copied cell leaves its
        // separator in place.
        std::string& line = lines.emplace_back(size, '\t');
        char* out = line.data();
        for (const std::string& cell : cells) out = std::copy(cell.begin(), cell.end(), out) + 1;
        if (columns == Columns::Plan) std::copy(broken.begin(), broken.end(), out);
    }
    return lines;
}

namespace {

std::string Copied(const backtest::Result& result, const std::vector<std::string>& summary, Columns columns) {
    std::string text;
    for (const std::string& line : summary) text += line + "\n";
    text += "\n";
    // The header matches the columns that RowLines writes, so the pasted table lines up.
    text.append(columns == Columns::Plan ? kPlanRowsHeader : kRowsHeader).append("\n");
    for (const std::string& line : RowLines(result, columns)) text += line + "\n";
    return text;
}

}  // namespace

std::string CopyText(const backtest::Result& result, const std::vector<history::Skipped>& skipped, Columns columns) {
    return Copied(result, SummaryLines(result, skipped), columns);
}

// With a known count the sentence gives the new total. Otherwise the caller's standing text
// follows.
std::string ChangedElsewhereSentence(std::optional<std::size_t> kept_draws, std::string_view standing) {
    std::string sentence = "另一个窗口或程序改动了保存的历史";
    if (kept_draws) return sentence + "：现在共 " + std::to_string(*kept_draws) + " 期。";
    return sentence + "。" + std::string(standing);
}

std::string ExportedAsideSentence(std::string_view name, std::size_t others, std::string_view where) {
    // Earlier set-aside files are mentioned only when there are any, with where naming their
    // place.
    std::string sentence = "已导出另存的" + Quoted(name, kPathChars) + "。";
    if (others > 0) sentence += "另有 " + std::to_string(others) + " 个更早另存的文件在" + std::string(where) + "。";
    return sentence;
}

std::string UnreadPlanSentence(std::string_view fault) {
    // The fault's words sit between the opening and the closing, so the fault is read as part of
    // the sentence.
    return "回测的条件" + std::string(fault) + "没有回测，什么都没有改变。";
}
