// The command-line program duanzu-cli (duanzu-cli.exe on Windows): the cut-group
// line of a draw and the bet list of a line, with the engine and the words of the
// windows. Run takes the arguments and gives the output as UTF-8 text; only main, at
// the end, reads the platform's arguments and writes its streams.
#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/bets.h"
#include "engine/numbers.h"
#include "engine/windows_db.h"
#include "window/bet_words.h"
#include "window/error_report.h"
#include "window/excerpt.h"

namespace {

constexpr std::string_view kProgram = "duanzu-cli";
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;
constexpr std::size_t kBetsPerRow = 10;

// What one run prints and returns. Standard output is written only on success, so a
// failed run leaves nothing there.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

struct Options {
    bool json = false;
};

Outcome BadInput(std::string sentence) { return {kBadInput, {}, std::move(sentence) + "\n"}; }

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

// A JSON string: quotes, backslashes and control characters escaped (the texts here
// are digits and dashes, but the escapes cost nothing).
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (code < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            json += "\\u00";
            json += kHex[code >> 4];
            json += kHex[code & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonBets(const std::vector<Bets::Bet>& bets) {
    std::string json = "[";
    for (const Bets::Bet& bet : bets) {
        if (json.size() > 1) json += ", ";
        json += JsonString(BetText(bet));
    }
    return json + "]";
}

// The kept numbers out of 1000 as the shortest decimal: 0.82, 0.856, 1.0.
std::string JsonChance(const Bets::Split& split) {
    const int kept = 1000 - Bets::TouchingCount(split);
    std::string fraction = DecimalText(1000 + kept % 1000).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    return DecimalText(kept / 1000) + "." + fraction;
}

std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    std::string json = "{\"line\": " + JsonString(line) + ", \"groups\": [";
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        if (g > 0) json += ", ";
        json += JsonString(split.groups.at(g));
    }
    json += "], \"straight\": " + JsonBets(lists.straight) + ", \"group3\": " + JsonBets(lists.group3) +
            ", \"group6\": " + JsonBets(lists.group6) + ", \"chance\": " + JsonChance(split) + "}\n";
    return json;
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

// The subcommands. Each takes one operand or three.
struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name in the usage
    std::string_view summary;
    bool takes_json;
    Outcome (*run)(std::span<const std::string> operands, const Options& options);
};

constexpr Command kCommands[] = {
    {"line", "开奖号 开奖号 开奖号 | 开奖号", "由开奖号得出断组线，如 duanzu-cli line 1 2 3", false, RunLine},
    {"bets", "[--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线",
     "断组投注：三组、注数、金额、机会和直选、组三、组六投注单", true, RunBets},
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
    std::string text = std::string(kProgram) + "：段组的命令行程序，由开奖号得出断组线，列出断组投注。\n\n" +
                       UsageLines() + "\n命令：\n";
    for (const Command& command : kCommands) {
        text += "  " + std::string(command.name) + "  " + std::string(command.summary) + "\n";
    }
    text +=
        "\n开奖号：三个参数，如 1 2 3，和主窗口的三个框一样；或一个参数，如 123、\"1 2 3\"、1,2,3。\n"
        "断组线：如 36-874-01259。数字、逗号和“-”也可以是全角的。\n"
        "\n选项（可放在参数前后，-- 之后都是参数）：\n"
        "  --json      bets 输出一个 JSON 对象\n"
        "  -h, --help  显示本说明\n"
        "  --version   显示版本\n"
        "\n退出状态：0 成功（“无法段组！”也是成功，提示在标准错误），1 输入有误，2 用法有误。\n";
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
    const std::span<const std::string> operands = std::span(positional).subspan(1);
    if (operands.size() != 1 && operands.size() != 3) {
        return UsageError(std::string(command->name) + " 要三个开奖号或一个参数，这里有 " +
                          DecimalText(static_cast<long long>(operands.size())) + " 个。");
    }
    return command->run(operands, options);
}

// Run, with any error left (out of memory) reported in the windows' words.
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

}  // namespace

#ifdef _WIN32

namespace {

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

std::wstring Widen(std::string_view narrow) {
    if (narrow.empty()) return {};
    const int length = static_cast<int>(narrow.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, narrow.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, narrow.data(), length, wide.data(), units);
    return wide;
}

// To a console as UTF-16, whatever its code page; to a file or a pipe as the UTF-8
// bytes themselves. False when the text could not be written whole.
bool Write(DWORD which, const std::string& text) {
    if (text.empty()) return true;
    const HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        const std::wstring wide = Widen(text);
        // In pieces: old consoles refuse one large write. A piece never ends between
        // the two halves of a surrogate pair.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t length = std::min(kPiece, wide.size() - at);
            if (at + length < wide.size() && wide[at + length - 1] >= 0xD800 && wide[at + length - 1] <= 0xDBFF) {
                --length;
            }
            DWORD written = 0;
            if (!WriteConsoleW(stream, wide.data() + at, static_cast<DWORD>(length), &written, nullptr)) return false;
            at += length;
        }
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        if (!WriteFile(stream, text.data() + at, length, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace

int main() {
    // The arguments as Windows holds them, UTF-16, not in the ANSI code page that
    // main's argv would use.
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
        LocalFree(wide);
    }
    const Outcome outcome = RunReported(arguments);
    const bool written = Write(STD_OUTPUT_HANDLE, outcome.out);
    Write(STD_ERROR_HANDLE, outcome.err);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    return written ? outcome.status : kBadInput;
}

#else

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Outcome outcome = RunReported(arguments);
    const bool written = std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout) == outcome.out.size() &&
                         std::fflush(stdout) == 0;
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    return written ? outcome.status : kBadInput;
}

#endif
