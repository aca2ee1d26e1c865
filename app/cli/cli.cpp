// duanzu-cli's table of commands and the reading of its arguments.
#include "app/cli/cli.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/cli_kept.h"
#include "app/cli/cli_runs.h"
#include "engine/numbers.h"
#include "window/error_report.h"
#include "window/excerpt.h"

namespace {

constexpr std::string_view kProgram = "duanzu-cli";

// The options, one bit each: what a command takes, and what a run was given.
namespace opt {
// Misused checks these bits by doubling from 1 up to Trend, so a new bit placed after Trend goes
// unchecked unless that bound moves with it.
enum Bit : unsigned {
    Json = 1U << 0,
    NewestFirst = 1U << 1,
    Kept = 1U << 2,
    Draw = 1U << 3,
    Plan = 1U << 4,
    Svg = 1U << 5,
    Trend = 1U << 6,
};
}  // namespace opt

// An option that takes a value: "--plan FILE" or "--plan=FILE".
struct ValuedOption {
    std::string_view name;
    opt::Bit bit;
    // A pointer to the member of Options that takes the value, so one loop in Run fills draw,
    // plan, svg or trend.
    std::optional<std::string> Options::*value;
    std::string_view noun;  // what the value is, for "--plan 后面要…"
};

// Run looks an option up here by its name before any "="; each bit of opt is in this table or in
// kFlagOptions, so OptionName finds every bit.
constexpr ValuedOption kValuedOptions[] = {
    {"--draw", opt::Draw, &Options::draw, "上一期的开奖号"},
    {"--plan", opt::Plan, &Options::plan, "方案文件名"},
    {"--svg", opt::Svg, &Options::svg, "图的文件名"},
    {"--trend", opt::Trend, &Options::trend, "图的文件名"},
};

struct FlagOption {
    std::string_view name;
    opt::Bit bit;
};

// Flags take no value: Run sets their Options fields by name and then marks their bit from this
// table, so a new flag needs both.
constexpr FlagOption kFlagOptions[] = {
    {"--json", opt::Json}, {"--newest-first", opt::NewestFirst}, {"--kept", opt::Kept}};

// The name of a given option that the command does not take, for Misused's error; empty for a bit
// in neither table.
std::string_view OptionName(opt::Bit bit) {
    for (const FlagOption& flag : kFlagOptions) {
        if (flag.bit == bit) return flag.name;
    }
    for (const ValuedOption& valued : kValuedOptions) {
        if (valued.bit == bit) return valued.name;
    }
    return {};
}

// What a command takes after its name.
enum class Operands {
    None,
    One,
    OneOrThree,  // three draw digits or one operand
    OneOrKept,   // one file, or none with --kept
};

// The subcommands.
struct Command {
    std::string_view name;      // "bets", or a command and what it does: "history add"
    std::string_view synopsis;  // what follows the name in the usage
    std::string_view summary;
    Operands operands;
    std::string_view wanted;  // what it takes, for a wrong count: "要…"
    unsigned options;         // the opt::Bit values it takes
    // Gets only the operands after the command's one or two words, and options already checked by
    // Misused.
    Outcome (*run)(std::span<const std::string> operands, const Options& options);
};

// The order here is the order of the usage lines and of the help's command list; a two-word name
// is reached through its first word ("history").
constexpr Command kCommands[] = {
    {"line", "开奖号 开奖号 开奖号 | 开奖号", "由开奖号得出断组线，如 duanzu-cli line 1 2 3", Operands::OneOrThree,
     "要三个开奖号或一个参数", 0, RunLine},
    {"bets", "[--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线",
     "断组投注：三组、注数、金额、机会和直选、组三、组六投注单", Operands::OneOrThree, "要三个开奖号或一个参数",
     opt::Json, RunBets},
    {"plan", "[--json] [--draw 开奖号] 方案文件 | -",
     "方案：几个条件一起缩水，投注单、注数、金额、机会，每个条件单独保留和去掉的号码", Operands::One,
     "要一个方案文件名（- 表示标准输入）", opt::Json | opt::Draw, RunPlan},
    {"backtest", "[--json] [--newest-first] [--plan 方案文件] [--svg 图.svg] [--trend 图.svg] 文件 | - | --kept",
     "回测：历史开奖中下期断组（或方案）成立多少次，和随机开奖相比", Operands::OneOrKept,
     "要一个文件名（- 表示标准输入）或 --kept",
     opt::Json | opt::NewestFirst | opt::Kept | opt::Plan | opt::Svg | opt::Trend, RunBacktest},
    {"history add", "[--newest-first] 文件 | -", "把文件里的开奖按期号合并进保存的历史（和窗口共用）", Operands::One,
     "要一个文件名（- 表示标准输入）", opt::NewestFirst, RunHistoryAdd},
    {"history show", "[--json]", "保存的历史在哪里，有多少期", Operands::None, "不要参数", opt::Json, RunHistoryShow},
    {"history export", "", "输出保存的历史，从旧到新一行一期", Operands::None, "不要参数", 0, RunHistoryExport},
    {"history forget", "", "删除保存的历史（它成为上一版）", Operands::None, "不要参数", 0, RunHistoryForget},
    {"history restore", "", "恢复上一版（现在的历史成为上一版）", Operands::None, "不要参数", 0, RunHistoryRestore},
};

// "history" of "history add": the word a command's name starts with.
std::string_view FirstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

// The first line carries the label and each later one is indented by six spaces to line up under
// it, so nine commands give nine lines.
std::string UsageLines() {
    std::string text;
    for (const Command& command : kCommands) {
        text += text.empty() ? "用法：" : "      ";
        text += std::string(kProgram) + " " + std::string(command.name);
        if (!command.synopsis.empty()) text += " " + std::string(command.synopsis);
        text += "\n";
    }
    return text;
}

std::string HelpText() {
    std::string text = std::string(kProgram) +
                       "：段组的命令行程序，由开奖号得出断组线，列出断组投注和方案的投注，回测历史开奖，"
                       "管理和窗口共用的保存的历史。\n\n" +
                       UsageLines() + "\n命令：\n";
    // The longest name, "history restore", is 15 characters, so "line" is followed by 15 + 2 - 4 =
    // 13 spaces and every summary starts in the same column.
    std::size_t width = 0;
    for (const Command& command : kCommands) width = std::max(width, command.name.size());
    for (const Command& command : kCommands) {
        text += "  " + std::string(command.name) + std::string(width + 2 - command.name.size(), ' ') +
                std::string(command.summary) + "\n";
    }
    text +=
        "\n开奖号：三个参数，如 1 2 3，和主窗口的三个框一样；或一个参数，如 123、\"1 2 3\"、1,2,3。\n"
        "断组线：如 36-874-01259。数字、逗号和“-”也可以是全角的。\n"
        "文件：历史开奖，一行一期，如“2024001 123”“2024001,1,2,3”“1 2 3”，或 JSON；有期号时按\n"
        "      期号排序，没有期号的行不参加；没有期号时从旧到新；没有参加的行、行号和原因写到标准错误。\n"
        "方案文件：一行一个条件，如“断组 36-874-01259”“断组 上期”“和值 10-18”“跨度 2-7”“奇偶 2:1,1:2”\n"
        "      “大小 1:2”“012路 1:1:1”“胆 37”“杀 47”“百位 0-4”“形态 组六”，和“容错 1”（号码最多\n"
        "      不满足 1 个条件）；空行和 # 开头的行不算。回测时“断组 上期”是每一期自己的开奖号。\n"
        "保存的历史：和窗口共用的文件（Linux：$XDG_DATA_HOME/duanzu 或 ~/.local/share/duanzu；\n"
        "      Windows：%APPDATA%\\DuanZu）。history add 按期号合并，期号相同而开奖号不同时什么都不改；\n"
        "      保存的历史有开奖时，没有期号的开奖无法合并，也不改。forget 和 restore 之前的历史成为上一版，\n"
        "      用 history restore 可以换回来。\n"
        "\n选项（可放在参数前后，-- 之后都是参数）：\n"
        "  --json            bets、plan、backtest、history show 输出一个 JSON 对象\n"
        "  --newest-first    backtest、history add：没有期号的历史是从新到旧排列的\n"
        "  --draw 开奖号     plan：“断组 上期”用的上一期开奖号\n"
        "  --plan 方案文件   backtest：回测这个方案（默认“断组 上期”）\n"
        "  --kept            backtest：回测保存的历史\n"
        "  --svg 图.svg      backtest：把每一期的成立记录和成立率图写成 SVG 文件\n"
        "  --trend 图.svg    backtest：把走势图写成 SVG 文件\n"
        "  -h, --help        显示本说明\n"
        "  --version         显示版本\n"
        "\n退出状态：0 成功（“无法段组！”和无法识别的行也是成功，提示在标准错误），1 输入有误，\n"
        "或保存的历史因为冲突没有改变，或文件无法写出，2 用法有误。\n";
    return text;
}

// "--json", "-h": a dash and a letter, or two dashes and more. "-3" is an operand.
bool IsOption(std::string_view argument) {
    // A lone "-" is shorter than two characters and stays an operand, as do "-3" and "-,".
    if (argument.size() < 2 || argument[0] != '-') return false;
    const char second = argument[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

std::string CountText(std::size_t count) { return "这里有 " + DecimalText(static_cast<long long>(count)) + " 个。"; }

// Whether `command` takes what the run gave; the usage error when not.
std::optional<Outcome> Misused(const Command& command, unsigned given, const Options& options,
                               std::span<const std::string> operands) {
    // Any option given that the command does not take is a usage error, as with "line --json":
    // Json is given and line takes no options.
    for (unsigned bit = 1; bit <= opt::Trend; bit <<= 1) {
        if ((given & bit) != 0 && (command.options & bit) == 0) {
            return UsageError(std::string(command.name) + " 没有 " +
                              std::string(OptionName(static_cast<opt::Bit>(bit))) + " 选项。");
        }
    }
    const std::string name(command.name);
    switch (command.operands) {
        case Operands::None:
            if (!operands.empty())
                return UsageError(name + " " + std::string(command.wanted) + "，" + CountText(operands.size()));
            break;
        case Operands::OneOrKept:
            // With --kept the saved history is the input, so a file name or --newest-first is
            // refused; without it the count is checked as for One.
            if (options.kept) {
                if (!operands.empty()) return UsageError(name + " --kept 不要文件名，" + CountText(operands.size()));
                if ((given & opt::NewestFirst) != 0) {
                    return UsageError("--kept 不能和 --newest-first 一起用：保存的历史已经按从旧到新排好。");
                }
                break;
            }
            [[fallthrough]];
        case Operands::One:
        case Operands::OneOrThree:
            // Exactly one operand, or three only for OneOrThree: "bets 1 2 3" passes, "plan a b c"
            // does not.
            if (operands.size() != 1 && (operands.size() != 3 || command.operands != Operands::OneOrThree)) {
                return UsageError(name + " " + std::string(command.wanted) + "，" + CountText(operands.size()));
            }
            break;
    }
    // Only one of the history and the plan can come from "-"; with --kept the history is not read
    // from an operand, so then both may not clash.
    if (!options.kept && options.plan == "-" && !operands.empty() && operands[0] == "-") {
        return UsageError("历史和方案不能都从标准输入读。");
    }
    // Both optionals must hold the same name to be equal, and svg is checked to hold one; svg
    // "a.svg" and trend "a.svg" are refused.
    if (options.svg && options.svg == options.trend) return UsageError("--svg 和 --trend 不能写同一个文件。");
    return std::nullopt;
}

// One run on the arguments after the program's name, all UTF-8.
Outcome Run(std::span<const std::string> arguments) {
    Options options;
    unsigned given = 0;
    bool help = false;
    bool version = false;
    bool operands_only = false;
    std::vector<std::string> positional;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // After "--" every argument is an operand, even one that looks like an option.
        if (operands_only || !IsOption(argument)) {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            operands_only = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            help = true;
            continue;
        }
        if (argument == "--version") {
            version = true;
            continue;
        }
        // A flag given twice is accepted, unlike a valued option (checked below); its bit is only
        // OR-ed in again.
        if (argument == "--json") options.json = true;
        if (argument == "--newest-first") options.order = history::Order::NewestFirst;
        if (argument == "--kept") options.kept = true;
        const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                       [&](const FlagOption& option) { return option.name == argument; });
        if (flag != std::end(kFlagOptions)) {
            given |= flag->bit;
            continue;
        }
        // "--plan=a.txt" gives the name "--plan"; without "=" find returns npos and the name is
        // the whole argument.
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        const auto valued = std::find_if(std::begin(kValuedOptions), std::end(kValuedOptions),
                                         [&](const ValuedOption& option) { return option.name == name; });
        // A misspelled long option or any single-letter option other than -h ends the run here.
        if (valued == std::end(kValuedOptions)) return UsageError("没有选项" + QuotedExcerpt(argument) + "。");
        if ((given & valued->bit) != 0) return UsageError(std::string(valued->name) + " 只能给一次。");
        given |= valued->bit;
        // A name shorter than the argument means an "=" followed: "--plan=" gives an empty value.
        // Otherwise the next argument is taken whatever it is, so "--plan --json" sets plan to
        // "--json".
        if (name.size() < argument.size()) {
            options.*(valued->value) = argument.substr(name.size() + 1);
        } else if (at + 1 < arguments.size()) {
            options.*(valued->value) = arguments[++at];
        } else {
            return UsageError(std::string(valued->name) + " 后面要" + std::string(valued->noun) + "。");
        }
    }
    // Help and version come before any command check, but option errors above have already ended
    // the run.
    if (help) return {0, HelpText(), {}};
    if (version) return {0, std::string(kProgram) + " " + DUANZU_VERSION + "\n", {}};
    if (positional.empty()) return UsageError("缺少命令。");

    const std::string& name = positional.front();
    const Command* command = nullptr;
    std::size_t words = 1;
    bool has_subcommands = false;
    // An exact match sets the command; a longer name starting with this word marks it as a group,
    // as "history" is for the history commands.
    for (const Command& candidate : kCommands) {
        if (candidate.name == name) command = &candidate;
        if (candidate.name.size() > name.size() && FirstWord(candidate.name) == name) has_subcommands = true;
    }
    // For a group the second word picks the command, and a one-word match found above is replaced
    // by the two-word one.
    if (has_subcommands) {
        if (positional.size() < 2) {
            return UsageError(name + " 后面要说做什么：add、show、export、forget 或 restore。");
        }
        const std::string both = name + " " + positional[1];
        for (const Command& candidate : kCommands) {
            if (candidate.name == both) command = &candidate;
        }
        if (command == nullptr) return UsageError("没有命令" + QuotedExcerpt(both) + "。");
        words = 2;
    }
    if (command == nullptr) return UsageError("没有命令" + QuotedExcerpt(name) + "。");
    // What follows the one or two command words is passed on as the operands.
    const std::span<const std::string> operands = std::span(positional).subspan(words);
    if (auto misused = Misused(*command, given, options, operands)) return std::move(*misused);
    return command->run(operands, options);
}

}  // namespace

// Nothing on standard output; standard error gets the problem, all usage lines and the pointer to
// --help.
Outcome UsageError(std::string_view problem) {
    return {kUsageError,
            {},
            std::string(kProgram) + "：" + std::string(problem) + "\n" + UsageLines() + "说明：" +
                std::string(kProgram) + " --help\n"};
}

// Any exception from Run or a command becomes kBadInput with its report as the error text; if
// building that text throws too, err stays empty and only the status tells.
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

// The sentence is given its line end and goes to standard error with nothing on standard output.
Outcome BadInput(std::string sentence) { return {kBadInput, {}, std::move(sentence) + "\n"}; }
