// duanzu-cli's line, bets, plan and backtest.
#include "app/cli/cli_runs.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/cli/cli_files.h"
#include "app/cli/cli_json.h"
#include "app/cli/cli_kept.h"
#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"
#include "engine/plan.h"
#include "engine/text.h"
#include "engine/windows_db.h"
#include "window/backtest_words.h"
#include "window/bet_words.h"
#include "window/charts.h"
#include "window/error_report.h"
#include "window/excerpt.h"
#include "window/plan_words.h"
#include "window/svg_canvas.h"

namespace {

// ListText ends a row after every tenth bet, so 23 bets give rows of 10, 10 and 3.
constexpr std::size_t kBetsPerRow = 10;

// The line the operands give: three draw digits, one per operand, worked out as the
// window's "段  组" works out its three boxes (any 16-bit integer, each box named in
// a report); or one operand that Bets::Read takes, a draw or a line.
struct Worked {
    // The line as the window shows it, which `line` prints even when it does not split.
    std::string line;
    // One flag per box; NoGroupText turns them into the notice on standard error.
    std::array<bool, 3> without_candidate{};
    // A line that does not split is kept here rather than failing WorkOut, so `line` still
    // succeeds and only `bets` fails on it.
    std::variant<Bets::Split, Bets::Fault> split;
};

// With exactly three operands the digits go through the window's cut-group work; with any other
// count only operands[0] is read, so at least one operand is needed.
std::variant<Worked, Outcome> WorkOut(std::span<const std::string> operands) {
    if (operands.size() == 3) {
        WindowsDB::CutGroup cut;
        try {
            cut = WindowsDB::CutGroupOf({operands[0], operands[1], operands[2]});
        } catch (const std::exception&) {
            // Any exception from the cut is turned into a bad-input run carrying the window's
            // report text.
            return BadInput(ReportFor(std::current_exception()).text);
        }
        auto split = Bets::ParseLine(cut.line);
        return Worked{std::move(cut.line), cut.without_candidate, std::move(split)};
    }
    auto read = Bets::Read(operands[0]);
    // A draw or line that Bets::Read refuses fails here, before anything is printed.
    if (const auto* fault = std::get_if<Bets::Fault>(&read)) return BadInput(FaultText(*fault));
    auto& reading = std::get<Bets::Reading>(read);
    return Worked{std::move(reading.line), reading.without_candidate, std::move(reading.split)};
}

// "无法段组！…" and a line end, or nothing.
std::string NoGroupNotice(const Worked& worked) {
    std::string notice = NoGroupText(worked.without_candidate);
    // The line end is added only to a notice, so a draw with a candidate in every box adds nothing
    // to standard error.
    if (!notice.empty()) notice += "\n";
    return notice;
}

// A list under its count and cost, kBetsPerRow bets a row.
std::string ListText(std::string_view kind, const std::vector<Bets::Bet>& bets) {
    // Each list starts on a blank line under its count; an empty list gives only that header,
    // since the loop never runs.
    std::string text = "\n" + CountText(kind, bets.size()) + "：\n";
    for (std::size_t i = 0; i < bets.size(); ++i) {
        text += BetText(bets[i]);
        // The last bet always ends its row, so a list never ends on a trailing space.
        text += (i + 1) % kBetsPerRow == 0 || i + 1 == bets.size() ? '\n' : ' ';
    }
    return text;
}

std::string ListsText(const Bets::BetLists& lists) {
    return ListText("直选", lists.straight) + ListText("组三", lists.group3) + ListText("组六", lists.group6);
}

// The same text `bets` prints: the line, its groups, the counts, the chance, then the three lists.
std::string BetsText(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    return "断组：" + line + "\n" + GroupsText(split) + "\n" + CountsText(lists) + "\n" + ChanceText(split) + "\n" +
           ListsText(lists);
}

// The plan in the file `name` ("-": standard input), or the failed run: a file that
// cannot be read, or a plan that does not read (its sentence after `where`).
std::variant<plan::Plan, Outcome> ReadPlan(const std::string& name, std::string_view where = {}) {
    auto read = ReadInputBytes(name);
    // A file that cannot be read fails with ReadInputBytes' own message, without the `where`
    // prefix.
    if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
    auto planned = plan::Read(text::FileText(std::get<std::string>(read)));
    if (const auto* fault = std::get_if<plan::Fault>(&planned))
        return BadInput(std::string(where) + PlanFaultText(*fault));
    return std::move(std::get<plan::Plan>(planned));
}

// The status lines, what each condition keeps and costs, then the lists as `bets`
// prints them.
std::string PlanText(const plan::Plan& plan, const plan::Sieve& sieve, const plan::Figures& figures) {
    std::string text;
    // A plan with no conditions prints no summary line.
    if (!plan.conditions.empty()) text += PlanSummaryText(plan) + "\n";
    text += PlanStatusText(sieve, figures) + "\n";
    for (const std::string& line : ConditionTexts(plan, sieve, figures)) text += line + "\n";
    return text + ListsText(figures.lists);
}

// The SVG file of a chart `size` large, drawn by `draw`, written whole to `name`;
// the sentence that says why not.
template <typename Draw>
std::optional<std::string> WriteChart(const std::string& name, std::string_view title, charts::Size size, Draw draw) {
    SvgCanvas svg(size.width, size.height, title);
    // The chart is drawn fully before anything is written, and the file is written in one call.
    draw(svg, size);
    return WriteWhole(name, svg.Finish());
}

}  // namespace

Outcome RunLine(std::span<const std::string> operands, const Options&) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    // Status 0 even when the line does not split; the notice goes to standard error.
    return {0, line.line + "\n", NoGroupNotice(line)};
}

Outcome RunBets(std::span<const std::string> operands, const Options& options) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    if (const auto* fault = std::get_if<Bets::Fault>(&line.split)) {
        // The notice comes before the fault, and nothing goes to standard output.
        return {kBadInput, {}, NoGroupNotice(line) + FaultText(*fault) + "\n"};
    }
    const auto& split = std::get<Bets::Split>(line.split);
    const Bets::BetLists lists = Bets::ListBets(split);
    // Text or JSON differ only on standard output; the no-group notice goes to standard error
    // either way.
    return {0, options.json ? BetsJson(line.line, split, lists) : BetsText(line.line, split, lists),
            NoGroupNotice(line)};
}

Outcome RunPlan(std::span<const std::string> operands, const Options& options) {
    // The plan file is operands[0], or standard input for "-".
    auto read = ReadPlan(operands[0]);
    if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
    const plan::Plan& plan = std::get<plan::Plan>(read);
    std::optional<Bets::Reading> last;
    if (options.draw) {
        auto reading = Bets::Read(*options.draw);
        if (const auto* fault = std::get_if<Bets::Fault>(&reading)) return BadInput(FaultText(*fault));
        last = std::move(std::get<Bets::Reading>(reading));
    } else if (plan.last_draw_line != 0) {
        return UsageError("第 " + std::to_string(plan.last_draw_line) +
                          " 行的“断组 上期”要用上一期的开奖号，请用 --draw 给出（如 --draw 123）。");
    }
    // No draw is passed as a null pointer.
    auto sifted = plan::Sift(plan, last ? &*last : nullptr);
    if (const auto* fault = std::get_if<plan::Fault>(&sifted)) return BadInput(PlanFaultText(*fault));
    const plan::Sieve& sieve = std::get<plan::Sieve>(sifted);
    const plan::Figures figures = plan::Tally(sieve);
    return {0, options.json ? PlanJson(plan, figures) : PlanText(plan, sieve, figures), {}};
}

Outcome RunBacktest(std::span<const std::string> operands, const Options& options) {
    // The plan first: a plan that does not read stops the run before the kept
    // history is looked at.
    std::optional<plan::Plan> plan;
    if (options.plan) {
        // Names the plan's source in fault sentences, quoting at most 40 characters of the file
        // name.
        const std::string where =
            *options.plan == "-" ? std::string("方案（标准输入）") : "方案文件“" + Excerpt(*options.plan, 40) + "”";
        auto read = ReadPlan(*options.plan, where);
        if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
        plan = std::move(std::get<plan::Plan>(read));
    }
    history::History history;
    std::string err;
    if (options.kept) {
        // --kept ignores the operands and reads the shared kept history; its notice about a
        // set-aside file starts standard error.
        auto kept = ReadKeptDraws();
        if (auto* failed = std::get_if<Outcome>(&kept)) return std::move(*failed);
        history = std::move(std::get<KeptDraws>(kept).history);
        err = std::move(std::get<KeptDraws>(kept).err);
    } else {
        auto read = ReadInputBytes(operands[0]);
        if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
        // The order option tells the import whether the file lists draws newest or oldest first.
        auto imported = history::Import(std::get<std::string>(read), options.order);
        if (const auto* fault = std::get_if<history::Fault>(&imported)) return BadInput(FaultReason(*fault));
        history = std::move(std::get<history::History>(imported));
    }
    // Without a plan the back-test is of the cut alone.
    const backtest::Result result = plan ? backtest::Run(history, *plan) : backtest::Run(history);
    // Skipped lines are listed after any kept-file notice, whether the run then succeeds or fails.
    for (const history::Skipped& line : history.skipped) err += SkippedSentence(line) + "\n";
    if (result.summary.tested == 0) {
        // "至少需要两期": the summary's first line says it.
        return {kBadInput, {}, err + SummaryLines(result, history.skipped).front() + "\n"};
    }
    // Every later failure keeps the notices gathered so far ahead of its own sentence.
    const auto fail = [&](const std::string& sentence) { return Outcome{kBadInput, {}, err + sentence + "\n"}; };
    if (options.svg) {
        const auto problem = WriteChart(*options.svg, "回测记录", charts::WholeBacktestSize(result.rows.size()),
                                        [&](canvas::Canvas& canvas, charts::Size size) {
                                            // The whole record is drawn, rows 0 to the end, not
                                            // only the newest that fit a window.
                                            charts::DrawBacktest(canvas, result, {0, result.rows.size(), {}}, size);
                                        });
        // A chart that cannot be written stops the run with nothing on standard output, and the
        // trend chart is then not written either.
        if (problem) return fail(*problem);
    }
    if (options.trend) {
        const auto problem = WriteChart(*options.trend, "走势图", charts::WholeTrendSize(history.draws.size()),
                                        [&](canvas::Canvas& canvas, charts::Size size) {
                                            charts::DrawTrend(canvas, history, {0, history.draws.size(), {}}, size);
                                        });
        if (problem) return fail(*problem);
    }
    // The copied text has plan columns when a plan was tested, else the cut's.
    const auto columns = plan ? Columns::Plan : Columns::Cut;
    return {0,
            options.json ? BacktestJson(result, history.skipped, plan.has_value())
                         : CopyText(result, history.skipped, columns),
            std::move(err)};
}
