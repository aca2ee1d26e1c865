// duanzu-cli's subcommands and the reading of its arguments.
#include "app/cli/cli.h"

#include <array>
#include <exception>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/cli/cli_files.h"
#include "app/cli/cli_json.h"
#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"
#include "engine/numbers.h"
#include "engine/windows_db.h"
#include "window/backtest_words.h"
#include "window/bet_words.h"
#include "window/error_report.h"
#include "window/excerpt.h"

namespace {

constexpr std::string_view kProgram = "duanzu-cli";
constexpr std::size_t kBetsPerRow = 10;

struct Options {
    bool json = false;
    history::Order order = history::Order::OldestFirst;
};

// The line the operands give: three draw digits, one per operand, worked out as the
// window's "段  组" works out its three boxes (any 16-bit integer, each box named in
// a report); or one operand that Bets::Read takes, a draw or a line.
struct Worked {
    std::string line;
    std::array<bool, 3> without_candidate{};
    std::variant<Bets::Split, Bets::Fault> split;
};

std::variant<Worked, Outcome> WorkOut(std::span<const std::string> operands) {
    if (operands.size() == 3) {
        WindowsDB::CutGroup cut;
        try {
            cut = WindowsDB::CutGroupOf({operands[0], operands[1], operands[2]});
        } catch (const std::exception&) {
            return BadInput(ReportFor(std::current_exception()).text);
        }
        auto split = Bets::ParseLine(cut.line);
        return Worked{std::move(cut.line), cut.without_candidate, std::move(split)};
    }
    auto read = Bets::Read(operands[0]);
    if (const auto* fault = std::get_if<Bets::Fault>(&read)) return BadInput(FaultText(*fault));
    auto& reading = std::get<Bets::Reading>(read);
    return Worked{std::move(reading.line), reading.without_candidate, std::move(reading.split)};
}

// "无法段组！…" and a line end, or nothing.
std::string NoGroupNotice(const Worked& worked) {
    std::string notice = NoGroupText(worked.without_candidate);
    if (!notice.empty()) notice += "\n";
    return notice;
}

Outcome RunLine(std::span<const std::string> operands, const Options&) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    return {0, line.line + "\n", NoGroupNotice(line)};
}

// A list under its count and cost, kBetsPerRow bets a row.
std::string ListText(std::string_view kind, const std::vector<Bets::Bet>& bets) {
    std::string text = "\n" + CountText(kind, bets.size()) + "：\n";
    for (std::size_t i = 0; i < bets.size(); ++i) {
        text += BetText(bets[i]);
        text += (i + 1) % kBetsPerRow == 0 || i + 1 == bets.size() ? '\n' : ' ';
    }
    return text;
}

std::string BetsText(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    return "断组：" + line + "\n" + GroupsText(split) + "\n" + CountsText(lists) + "\n" + ChanceText(split) + "\n" +
           ListText("直选", lists.straight) + ListText("组三", lists.group3) + ListText("组六", lists.group6);
}

Outcome RunBets(std::span<const std::string> operands, const Options& options) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    if (const auto* fault = std::get_if<Bets::Fault>(&line.split)) {
        return {kBadInput, {}, NoGroupNotice(line) + FaultText(*fault) + "\n"};
    }
    const auto& split = std::get<Bets::Split>(line.split);
    const Bets::BetLists lists = Bets::ListBets(split);
    return {0, options.json ? BetsJson(line.line, split, lists) : BetsText(line.line, split, lists),
            NoGroupNotice(line)};
}

Outcome RunBacktest(std::span<const std::string> operands, const Options& options) {
    auto read = ReadHistoryBytes(operands[0]);
    if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
    auto imported = history::Import(std::get<std::string>(read), options.order);
    if (const auto* fault = std::get_if<history::Fault>(&imported)) return BadInput(FaultReason(*fault));
    const history::History& history = std::get<history::History>(imported);
    const backtest::Result result = backtest::Run(history);
    std::string err;
    for (const history::Skipped& line : history.skipped) err += SkippedSentence(line) + "\n";
    if (result.summary.tested == 0) {
        // "至少需要两期": the summary's first line says it.
        return {kBadInput, {}, err + SummaryLines(result, history.skipped).front() + "\n"};
    }
    return {0, options.json ? BacktestJson(result, history.skipped) : CopyText(result, history.skipped),
            std::move(err)};
}

// The subcommands.
struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name in the usage
    std::string_view summary;
    bool takes_three;           // three operands as well as one
    std::string_view operands;  // what it takes, for a wrong count: "要…"
    bool takes_json;
    bool takes_order;
    Outcome (*run)(std::span<const std::string> operands, const Options& options);
};

constexpr Command kCommands[] = {
    {"line", "开奖号 开奖号 开奖号 | 开奖号", "由开奖号得出断组线，如 duanzu-cli line 1 2 3", true,
     "要三个开奖号或一个参数", false, false, RunLine},
    {"bets", "[--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线",
     "断组投注：三组、注数、金额、机会和直选、组三、组六投注单", true, "要三个开奖号或一个参数", true, false, RunBets},
    {"backtest", "[--json] [--newest-first] 文件 | -", "回测：历史开奖中下期断组成立多少次，和随机开奖相比", false,
     "要一个文件名（- 表示标准输入）", true, true, RunBacktest},
};

std::string UsageLines() {
    std::string text;
    for (const Command& command : kCommands) {
        text += text.empty() ? "用法：" : "      ";
        text += std::string(kProgram) + " " + std::string(command.name) + " " + std::string(command.synopsis) + "\n";
    }
    return text;
}

std::string HelpText() {
    std::string text = std::string(kProgram) +
                       "：段组的命令行程序，由开奖号得出断组线，列出断组投注，回测历史开奖。\n\n" + UsageLines() +
                       "\n命令：\n";
    for (const Command& command : kCommands) {
        constexpr std::size_t kNameColumn = 10;  // "backtest" and two blanks
        text += "  " + std::string(command.name) + std::string(kNameColumn - command.name.size(), ' ') +
                std::string(command.summary) + "\n";
    }
    text +=
        "\n开奖号：三个参数，如 1 2 3，和主窗口的三个框一样；或一个参数，如 123、\"1 2 3\"、1,2,3。\n"
        "断组线：如 36-874-01259。数字、逗号和“-”也可以是全角的。\n"
        "文件：历史开奖，一行一期，如“2024001 123”“2024001,1,2,3”“1 2 3”，或 JSON；有期号时按\n"
        "      期号排序，没有期号的行不参加；没有期号时从旧到新；没有参加的行、行号和原因写到标准错误。\n"
        "\n选项（可放在参数前后，-- 之后都是参数）：\n"
        "  --json          bets、backtest 输出一个 JSON 对象\n"
        "  --newest-first  backtest：没有期号的历史是从新到旧排列的\n"
        "  -h, --help      显示本说明\n"
        "  --version       显示版本\n"
        "\n退出状态：0 成功（“无法段组！”和无法识别的行也是成功，提示在标准错误），1 输入有误，\n"
        "2 用法有误。\n";
    return text;
}

Outcome UsageError(const std::string& problem) {
    return {
        kUsageError,
        {},
        std::string(kProgram) + "：" + problem + "\n" + UsageLines() + "说明：" + std::string(kProgram) + " --help\n"};
}

// "--json", "-h": a dash and a letter, or two dashes and more. "-3" is an operand.
bool IsOption(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    const char second = argument[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

// One run on the arguments after the program's name, all UTF-8.
Outcome Run(std::span<const std::string> arguments) {
    Options options;
    bool help = false;
    bool version = false;
    bool operands_only = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (operands_only || !IsOption(argument)) {
            positional.push_back(argument);
        } else if (argument == "--") {
            operands_only = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--newest-first") {
            options.order = history::Order::NewestFirst;
        } else {
            return UsageError("没有选项" + QuotedExcerpt(argument) + "。");
        }
    }
    if (help) return {0, HelpText(), {}};
    if (version) return {0, std::string(kProgram) + " " + DUANZU_VERSION + "\n", {}};
    if (positional.empty()) return UsageError("缺少命令。");

    const std::string& name = positional.front();
    const Command* command = nullptr;
    for (const Command& candidate : kCommands) {
        if (candidate.name == name) command = &candidate;
    }
    if (command == nullptr) return UsageError("没有命令" + QuotedExcerpt(name) + "。");
    if (options.json && !command->takes_json) return UsageError(std::string(command->name) + " 没有 --json 选项。");
    if (options.order != history::Order::OldestFirst && !command->takes_order) {
        return UsageError(std::string(command->name) + " 没有 --newest-first 选项。");
    }
    const std::span<const std::string> operands = std::span(positional).subspan(1);
    if (operands.size() != 1 && (operands.size() != 3 || !command->takes_three)) {
        return UsageError(std::string(command->name) + " " + std::string(command->operands) + "，这里有 " +
                          DecimalText(static_cast<long long>(operands.size())) + " 个。");
    }
    return command->run(operands, options);
}

}  // namespace

Outcome RunReported(std::span<const std::string> arguments) noexcept {
    try {
        return Run(arguments);
    } catch (...) {
        Outcome failed;
        failed.status = kBadInput;
        try {
            failed.err = ReportFor(std::current_exception()).text + "\n";
        } catch (...) {
            // Not even the words fit: the status says it.
        }
        return failed;
    }
}

Outcome BadInput(std::string sentence) { return {kBadInput, {}, std::move(sentence) + "\n"}; }
